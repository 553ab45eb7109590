/*
 * Turns termination signals into an event-loop request through a socket pair. OnSignal writes a
 * byte to one end, and the notifier on the other end calls Received in ordinary code, where Qt may
 * be used.
 */
#include "quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int signalSockets[2] = {-1, -1};

// Only async-signal-safe calls: one byte into the socket that the event loop watches.
void OnSignal(int) {
    // The handler can interrupt code that is about to check errno, so its value is put back.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalSockets[0], &byte, 1);
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    // Non-blocking at both ends: a full socket cannot stall the handler, and the read loop in
    // Received ends once it is drained.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::Received);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        sigaction(number, &action, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    // Default actions come back before the sockets close, so OnSignal cannot write to a closed
    // descriptor.
    for (const int number : kSignals) {
        std::signal(number, SIG_DFL);
    }
    if (signalSockets[0] >= 0) {
        close(signalSockets[0]);
        close(signalSockets[1]);
        signalSockets[0] = signalSockets[1] = -1;
    }
}

void QuitSignals::Received() {
    char bytes[16];
    // Taken before the loop, which counts reads rather than signals: bytes drained together form
    // one request.
    const bool first = requests_ == 0;
    while (read(signalSockets[1], bytes, sizeof bytes) > 0) {
        ++requests_;
    }
    if (!first) {
        QCoreApplication::exit(0);
        return;
    }
    emit QuitRequested();
}
