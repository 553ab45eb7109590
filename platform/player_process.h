#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;

// The sound player started by this program, with a pipe on its standard input through which
// keys reach it. Never through a shell. The player lives on its own: it is never killed, not
// even when this object or the program goes; it only loses the pipe then. Players that end
// are reaped without blocking, as soon as the event loop sees them end (or at the next call).
class PlayerProcess final {
public:
    PlayerProcess();
    ~PlayerProcess();
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    // Starts program with arguments (argument 0 is the program path itself). Its standard
    // output goes to outputFile, or to the null device for "". False when it could not be
    // started: a path that names no program, an output file that cannot be opened. The
    // caller checks IsRunning() first: a start while a player runs leaves the older one
    // running without its pipe.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputFile);

    // Start with the standard output captured in a new temporary output file: its path, or
    // "" when the file could not be made or the start failed (the file is then removed).
    std::string StartCaptured(const std::string& program,
                              const std::vector<std::string>& arguments);

    // A player started here whose process is still alive.
    bool IsRunning();

    // Writes keys to the player's standard input, "~" as a newline (Enter). False when no
    // player runs or the keys could not be written whole (the player no longer reads).
    bool SendKeys(const std::string& keys);

    // The running player's process id, 0 when none.
    pid_t ProcessId();

    // Told, from the event loop and never inside a call of this class, when the running player
    // ends: its process id, and whether it ended by itself with status 0.
    void OnEnded(std::function<void(pid_t, bool)> handler) { onEnded_ = std::move(handler); }

private:
    struct Child {
        pid_t pid = 0;
        int pidFd = -1;
        QSocketNotifier* notifier = nullptr;
    };

    void Reap();
    void ForgetChild(Child& child, bool endedWell);
    void CloseInput();

    QObject notifierOwner_;  // parent of the exit notifiers
    std::vector<Child> children_;
    pid_t current_ = 0;
    int inputFd_ = -1;
    std::function<void(pid_t, bool)> onEnded_;
};
