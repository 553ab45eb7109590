/*
 * Starts a program with its output on a pipe and follows it from the Qt event loop until it is
 * reaped. One notifier drains the pipe into the messages; a process descriptor, or a timer where
 * there is none, prompts the check for the end, and so does the end of the output. The first check
 * that finds the program gone does the finishing work once: it keeps the exit code, drains the
 * pipe, gives up the run's hold on itself and calls the handler.
 */
#include "companion_run.h"

#include "process.h"
#include "process_fds.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

std::shared_ptr<CompanionRun> CompanionRun::Start(const std::string& program,
                                                  const std::vector<std::string>& arguments) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return nullptr;
    }
    int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing < 0) {
        CloseFd(pipeFds[0]);
        CloseFd(pipeFds[1]);
        return nullptr;  // else it would read this program's own input
    }
    const pid_t pid = SpawnChild(program, arguments, nothing, pipeFds[1], pipeFds[1]);
    CloseFd(nothing);
    // This copy of the write end must go, or the pipe would stay open after the program's exit and
    // read would never report the end of the output.
    CloseFd(pipeFds[1]);
    if (pid == 0) {
        CloseFd(pipeFds[0]);
        return nullptr;
    }
    std::shared_ptr<CompanionRun> run(new CompanionRun);
    // This deliberate cycle keeps the run alive when the caller drops its pointer; CheckEnded
    // breaks it.
    run->self_ = run;
    run->pid_ = pid;
    run->messagesFd_ = pipeFds[0];
    ::fcntl(run->messagesFd_, F_SETFL, ::fcntl(run->messagesFd_, F_GETFL) | O_NONBLOCK);
    run->Watch();
    return run;
}

CompanionRun::~CompanionRun() {
    CloseMessages();
    CloseFd(pidFd_);
}

void CompanionRun::Watch() {
    messagesNotifier_ = new QSocketNotifier(messagesFd_, QSocketNotifier::Read, &owner_);
    QObject::connect(messagesNotifier_, &QSocketNotifier::activated, &owner_,
                     [this] { ReadMessages(); });
    pidFd_ = OpenPidFd(pid_);
    if (pidFd_ >= 0) {
        endNotifier_ = new QSocketNotifier(pidFd_, QSocketNotifier::Read, &owner_);
        QObject::connect(endNotifier_, &QSocketNotifier::activated, &owner_,
                         [this] { CheckEnded(); });
        return;
    }
    // No process descriptor on this system: look now and then.
    endPoll_ = new QTimer(&owner_);
    QObject::connect(endPoll_, &QTimer::timeout, &owner_, [this] { CheckEnded(); });
    endPoll_->start(100);
}

void CompanionRun::ReadMessages() {
    char buffer[4096];
    // Reads until the pipe is empty, not one buffer per signal, because CheckEnded closes the pipe
    // right after its last call. The descriptor is non-blocking, so an empty pipe ends the loop
    // instead of stalling the event loop.
    while (messagesFd_ >= 0) {
        const ssize_t got = ::read(messagesFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return;  // nothing more for now
        }
        if (got == 0) {
            CloseMessages();
            CheckEnded();
            return;
        }
        // With 16000 bytes kept and 4096 read, room is 384 and the rest is dropped. Reading goes
        // on at the limit so that the program does not block on a full pipe.
        const std::size_t room = kMessageLimit - std::min(kMessageLimit, messages_.size());
        messages_.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    }
}

void CompanionRun::CloseMessages() {
    if (messagesFd_ < 0) {
        return;
    }
    if (messagesNotifier_ != nullptr) {
        // Possibly inside its own signal: deleted once control is back in the event loop.
        messagesNotifier_->setEnabled(false);
        messagesNotifier_->deleteLater();
        messagesNotifier_ = nullptr;
    }
    CloseFd(messagesFd_);
}

void CompanionRun::CheckEnded() {
    if (ended_) {
        return;
    }
    int status = 0;
    const pid_t result = ::waitpid(pid_, &status, WNOHANG);
    // Zero means still running. ECHILD means the child was already reaped elsewhere: the run
    // counts as ended, but its exit code stays -1.
    if (result == 0 || (result < 0 && errno != ECHILD)) {
        return;
    }
    // Set before the pipe is drained, because ReadMessages calls back here at the end of the
    // output and that inner call must return at once.
    ended_ = true;
    if (result == pid_ && WIFEXITED(status)) {
        exitCode_ = WEXITSTATUS(status);
    }
    // All it wrote is in the pipe by now (unless it handed the pipe on).
    ReadMessages();
    CloseMessages();
    if (endNotifier_ != nullptr) {
        // A process descriptor stays readable after the exit, so the notifier would otherwise fire
        // again and again.
        endNotifier_->setEnabled(false);
    }
    if (endPoll_ != nullptr) {
        endPoll_->stop();
    }
    // Let go of itself only once back in the event loop, outside the notifier's signal.
    if (QCoreApplication::instance() != nullptr) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [keep = std::move(self_)] {}, Qt::QueuedConnection);
    }
    if (onEnd_) {
        // Moved to a local first, so the handler can call OnEnd without destroying the function
        // that is running.
        const std::function<void()> handler = std::move(onEnd_);
        onEnd_ = nullptr;
        handler();
    }
}
