#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// A companion program started for one job (the unpacker): never through a shell, its
// standard input the null device, its standard output and error kept as its messages. The
// caller goes on at once; the event loop notices the end. A run keeps itself alive until its
// program has ended and been reaped, whoever lets go of it, and never kills the program: a
// stuck companion costs a process, never the window.
class CompanionRun final {
public:
    // Messages beyond this many bytes are read and dropped.
    static constexpr std::size_t kMessageLimit = 16384;

    // nullptr when the program could not be started (argument 0 is the program path).
    static std::shared_ptr<CompanionRun> Start(const std::string& program,
                                               const std::vector<std::string>& arguments);
    ~CompanionRun();
    CompanionRun(const CompanionRun&) = delete;
    CompanionRun& operator=(const CompanionRun&) = delete;

    bool Ended() const { return ended_; }
    // Once ended: the program's exit code, -1 when a signal ended it.
    int ExitCode() const { return exitCode_; }
    const std::string& Messages() const { return messages_; }
    pid_t ProcessId() const { return pid_; }

    // Called once from the event loop when the program has ended; an empty handler stops it.
    void OnEnd(std::function<void()> handler) { onEnd_ = std::move(handler); }

private:
    CompanionRun() = default;
    void Watch();
    void ReadMessages();
    void CheckEnded();
    void CloseMessages();

    QObject owner_;  // parent of the notifiers and the fallback timer
    QSocketNotifier* messagesNotifier_ = nullptr;
    QSocketNotifier* endNotifier_ = nullptr;  // on the process descriptor, where there is one
    QTimer* endPoll_ = nullptr;               // else this
    std::shared_ptr<CompanionRun> self_;
    std::function<void()> onEnd_;
    std::string messages_;
    pid_t pid_ = 0;
    int pidFd_ = -1;
    int messagesFd_ = -1;
    int exitCode_ = -1;
    bool ended_ = false;
};
