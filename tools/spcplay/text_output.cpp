#include "text_output.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace spcplay {

namespace {

// Small pieces: a pipe or terminal with room for one takes it without blocking.
constexpr std::size_t kPieceBytes = 256;

struct Stream {
    int fd;
    bool givenUp = false;
};

Stream standardOutput{STDOUT_FILENO};
Stream standardError{STDERR_FILENO};

// Waits at most kOutputWaitMs for the stream to take the text; false when it did not. The
// descriptor's flags are shared with other programs and stay as they are.
bool WriteBounded(Stream& stream, const std::string& text) {
    if (stream.givenUp) {
        return false;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kOutputWaitMs);
    std::size_t done = 0;
    while (done < text.size()) {
        pollfd ready{stream.fd, POLLOUT, 0};
        int result;
        do {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            result = ::poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
        } while (result < 0 && errno == EINTR);
        if (result <= 0 || (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            stream.givenUp = true;
            return false;
        }
        const ssize_t n =
            ::write(stream.fd, text.data() + done, std::min(kPieceBytes, text.size() - done));
        if (n < 0 && (errno == EINTR || errno == EAGAIN) &&
            std::chrono::steady_clock::now() < deadline) {
            continue;
        }
        if (n <= 0) {
            stream.givenUp = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void PrintOut(const std::string& text) {
    if (standardOutput.givenUp) {
        return;
    }
    if (!WriteBounded(standardOutput, text)) {
        PrintError("standard output takes no text (nobody reads it?): the rest of it is dropped");
    }
}

void PrintError(const std::string& message) {
    WriteBounded(standardError, "spcplay: " + message + "\n");
}

}  // namespace spcplay
