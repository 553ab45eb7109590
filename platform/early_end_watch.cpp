/*
 * Starts a detached program with its output in a log and signals when it ends within a set time.
 * The log and end descriptors pass to the watch, which closes them when destroyed. Whichever comes
 * first, the end or the timer, calls Stop, which turns off both and schedules the deletion.
 */
#include "early_end_watch.h"

#include "process.h"
#include "process_fds.h"
#include "user_folders.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenFreshLog(const std::string& path) {
    ::unlink(path.c_str());
    // O_EXCL and O_NOFOLLOW make the open fail if the name still exists or is a link; the output
    // then goes to the null device.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd >= 0 ? fd : ::open("/dev/null", O_RDWR | O_CLOEXEC);
}

EarlyEndWatch* StartDetachedWithWatch(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::string& logPath, std::chrono::milliseconds time,
                                      QObject* parent, bool* started) {
    // The settings folder of a new user is made only by the first save.
    if (const std::size_t slash = logPath.rfind('/'); slash != std::string::npos && slash > 0) {
        MakeFolderWithParents(logPath.substr(0, slash));
    }
    int logFd = OpenFreshLog(logPath);
    if (logFd < 0) {
        *started = false;
        return nullptr;  // else it would write to this program's own output
    }
    const DetachedStart start = StartDetachedWatched(program, arguments, logFd);
    *started = start.started;
    // Without a watch nobody takes over the log descriptor, so it is closed here. *started may
    // still be true.
    if (!start.started || start.endFd < 0) {
        CloseFd(logFd);
        return nullptr;
    }
    return new EarlyEndWatch(start.endFd, logFd, time, parent);
}

EarlyEndWatch::EarlyEndWatch(int endFd, int logFd, std::chrono::milliseconds time, QObject* parent)
    : QObject(parent), endFd_(endFd), logFd_(logFd) {
    notifier_ = new QSocketNotifier(endFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EarlyEndWatch::Ended);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &EarlyEndWatch::TimeUp);
    timer_->start(time);
}

EarlyEndWatch::~EarlyEndWatch() {
    CloseFd(endFd_);
    CloseFd(logFd_);
}

// The disabled notifier doubles as the mark that the watch is done. Deletion is deferred because
// this runs inside a signal of a child object.
void EarlyEndWatch::Stop() {
    notifier_->setEnabled(false);
    timer_->stop();
    deleteLater();
}

void EarlyEndWatch::TimeUp() {
    if (notifier_->isEnabled()) {
        Stop();
    }
}

void EarlyEndWatch::Ended() {
    if (!notifier_->isEnabled()) {
        return;
    }
    // Stopping first makes a TimeUp call from a receiver harmless; a directly connected one can
    // still call LogText, as the object lives on until the event loop deletes it.
    Stop();
    emit EndedEarly();
}

namespace {

// Loops over short reads and returns what it got at end of file or on an error. pread leaves alone
// the file offset, which a program that inherited the descriptor shares.
std::string ReadAt(int fd, off_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t have = 0;
    while (have < size) {
        const ssize_t got =
            ::pread(fd, bytes.data() + have, size - have, offset + static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return bytes;
}

}  // namespace

std::string EarlyEndWatch::LogText() const {
    struct stat status {};
    if (logFd_ < 0 || ::fstat(logFd_, &status) != 0) {
        return "";
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    // Up to 65536 bytes are read whole. Of 100000 bytes, the first 32768 and those from offset
    // 67232 are kept; a cut may split a UTF-8 character.
    if (size <= 2 * kLogPart) {
        return ReadAt(logFd_, 0, size);
    }
    return ReadAt(logFd_, 0, kLogPart) + "\n...\n" +
           ReadAt(logFd_, static_cast<off_t>(size - kLogPart), kLogPart);
}
