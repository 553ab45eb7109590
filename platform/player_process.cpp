/*
 * Starts a player with a pipe on its standard input, keeps it in a list of children and sends keys
 * down that pipe. Only the newest child is current and has its pipe held open here; older ones
 * stay in the list just to be waited for. Starting, asking about the player and sending keys all
 * reap first, so they act on which children have already ended. Where the system gives a process
 * descriptor, a notifier on it triggers the same reaping from the event loop.
 */
#include "player_process.h"

#include "process.h"
#include "process_fds.h"
#include "temp_file.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The output file, opened without blocking (a named pipe with no reader fails instead of
// hanging); the player then gets an ordinary blocking descriptor.
int OpenOutput(const std::string& outputFile) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. Mode 0600
    // counts only for a file created here; an existing one is emptied and keeps its mode.
    const int fd =
        outputFile.empty()
            ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
            : ::open(outputFile.c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) {
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    return fd;
}

// Writes all of data to a pipe whose reader may be gone, without the SIGPIPE that would end
// this program: the signal is blocked for the write and a pending one taken away.
bool WriteWhole(int fd, const std::string& data) {
    sigset_t pipeSignal;
    sigset_t oldMask;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    // Remembered so that a SIGPIPE that was already waiting before this write is left pending and
    // not swallowed below.
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &oldMask);

    bool whole = true;
    bool brokenPipe = false;
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A full non-blocking pipe also ends up here, with EAGAIN: the result is false, though
            // the first bytes may already have reached the reader.
            brokenPipe = n < 0 && errno == EPIPE;
            whole = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (brokenPipe && !wasPending) {
        // The zero timeout only collects a signal that is already pending. It must be taken before
        // the old mask returns, as unblocking would deliver it.
        const timespec noWait{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    return whole;
}

}  // namespace

PlayerProcess::PlayerProcess() = default;

PlayerProcess::~PlayerProcess() {
    // The players keep running; they only lose their pipe.
    CloseInput();
    // Each notifier goes before its descriptor is closed, so none is left watching a number that
    // the system may hand out again.
    for (Child& child : children_) {
        delete child.notifier;
        CloseFd(child.pidFd);
    }
}

bool PlayerProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& outputFile) {
    Reap();
    if (program.empty()) {
        return false;
    }
    int output = OpenOutput(outputFile);
    if (output < 0) {
        return false;
    }
    int pipeFds[2];
    // Close-on-exec keeps the write end out of the started programs. A player holding a copy of it
    // would never see the end of its own input.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        CloseFd(output);
        return false;
    }
    int readEnd = pipeFds[0];
    int writeEnd = pipeFds[1];
    // A player that stops reading must not freeze the window when keys are sent.
    ::fcntl(writeEnd, F_SETFL, ::fcntl(writeEnd, F_GETFL) | O_NONBLOCK);

    const pid_t pid = SpawnChild(program, arguments, readEnd, output);
    // The child has its own copies by now. With the read end still open here, writing to a player
    // that has ended would not fail with EPIPE.
    CloseFd(readEnd);
    CloseFd(output);
    // A failed start returns before the older player's pipe is touched, so that one stays current
    // and still takes keys.
    if (pid == 0) {
        CloseFd(writeEnd);
        return false;
    }

    // A player already running keeps running, without its pipe.
    CloseInput();
    current_ = pid;
    inputFd_ = writeEnd;

    Child child;
    child.pid = pid;
    child.pidFd = OpenPidFd(pid);
    // Without a process descriptor or an application object there is no notifier; the child is
    // then reaped by the next call that reaps.
    if (child.pidFd >= 0 && QCoreApplication::instance() != nullptr) {
        child.notifier = new QSocketNotifier(child.pidFd, QSocketNotifier::Read, &notifierOwner_);
        QObject::connect(child.notifier, &QSocketNotifier::activated, &notifierOwner_,
                         [this] { Reap(); });
    }
    children_.push_back(child);
    return true;
}

std::string PlayerProcess::StartCaptured(const std::string& program,
                                         const std::vector<std::string>& arguments) {
    const std::string outputFile = CreateTempOutputFile();
    if (outputFile.empty()) {
        return "";
    }
    if (!Start(program, arguments, outputFile)) {
        ::unlink(outputFile.c_str());
        return "";
    }
    return outputFile;
}

bool PlayerProcess::IsRunning() {
    Reap();
    return current_ != 0;
}

pid_t PlayerProcess::ProcessId() {
    Reap();
    return current_;
}

bool PlayerProcess::SendKeys(const std::string& keys) {
    Reap();
    if (current_ == 0 || inputFd_ < 0) {
        return false;
    }
    std::string bytes = keys;
    // There is no escape for it, so a tilde itself cannot be sent.
    std::replace(bytes.begin(), bytes.end(), '~', '\n');
    return WriteWhole(inputFd_, bytes);
}

void PlayerProcess::Reap() {
    for (Child& child : children_) {
        int status = 0;
        const pid_t result = ::waitpid(child.pid, &status, WNOHANG);
        // A result of 0 means still running, and the child stays listed. ECHILD means that there
        // is nothing left to wait for: the status is unknown, so the child is forgotten as not
        // having ended well.
        if (result == child.pid || (result < 0 && errno == ECHILD)) {
            const bool endedWell =
                result == child.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            ForgetChild(child, endedWell);
        }
    }
    // ForgetChild marks an entry with pid 0; erasing waits until the loop is done, as it would
    // invalidate the iteration.
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](const Child& child) { return child.pid == 0; }),
                    children_.end());
}

void PlayerProcess::ForgetChild(Child& child, bool endedWell) {
    if (child.pid == current_) {
        CloseInput();
        current_ = 0;
        // The queued call carries copies of the handler and the process id, because the child's
        // entry is erased before it runs. With notifierOwner_ as its context, it is dropped if
        // this object goes first.
        if (onEnded_ && QCoreApplication::instance() != nullptr) {
            QMetaObject::invokeMethod(
                &notifierOwner_,
                [handler = onEnded_, pid = child.pid, endedWell] { handler(pid, endedWell); },
                Qt::QueuedConnection);
        }
    }
    if (child.notifier != nullptr) {
        // Possibly inside its own signal: deleted once control is back in the event loop.
        child.notifier->setEnabled(false);
        child.notifier->deleteLater();
        child.notifier = nullptr;
    }
    CloseFd(child.pidFd);
    child.pid = 0;
}

void PlayerProcess::CloseInput() {
    CloseFd(inputFd_);
}
