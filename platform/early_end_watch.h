#pragma once

#include <QObject>

#include <chrono>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

// Opens a new log file for a started program's output, 0600, for reading and writing. An old
// file of that name is removed first, so that a program still writing to it keeps writing to
// its own. The null device when the file cannot be made; -1 when not even that opens.
int OpenFreshLog(const std::string& path);

class EarlyEndWatch;

// Starts a program detached (StartDetached) with its standard output and error in a fresh
// log file at logPath (its folder made when missing), and watches it for `time` after its start. The watch, owned by
// parent until it deletes itself; nullptr when the system gives no way to watch. *started
// tells whether the program was started.
EarlyEndWatch* StartDetachedWithWatch(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::string& logPath, std::chrono::milliseconds time,
                                      QObject* parent, bool* started);

// Watches a started program for a while after its start and tells when it ends within that
// time; it never waits for the program and never stops it. It owns the program's end
// descriptor and a descriptor of its log, and deletes itself when it is done.
class EarlyEndWatch final : public QObject {
    Q_OBJECT

public:
    // Bytes of the log read from its start, and as many from its end.
    static constexpr std::size_t kLogPart = 32768;

    EarlyEndWatch(int endFd, int logFd, std::chrono::milliseconds time, QObject* parent);
    ~EarlyEndWatch() override;
    EarlyEndWatch(const EarlyEndWatch&) = delete;
    EarlyEndWatch& operator=(const EarlyEndWatch&) = delete;

    // The time is up: the program, running or not, is no longer watched (the timer's tick).
    void TimeUp();
    // What the program wrote to its log so far.
    std::string LogText() const;

signals:
    // The program ended within the time; sent once.
    void EndedEarly();

private:
    void Ended();
    void Stop();

    QSocketNotifier* notifier_ = nullptr;
    QTimer* timer_ = nullptr;
    int endFd_ = -1;
    int logFd_ = -1;
};
