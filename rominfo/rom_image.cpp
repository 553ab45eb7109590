/*
 * Serves reads of an image from a file descriptor or from a vector in memory, both through Read,
 * on which ByteAt and WordAt are built. Read zeroes the caller's buffer before anything else, so
 * whatever the image cannot supply is already 0. A failed pread turns readable_ off and closes the
 * descriptor; callers may therefore make several reads in a row and look at readable() once after
 * them.
 */
#include "rom_image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

RomImage::RomImage(const std::string& path) {
    // A NUL inside the text would silently name another file.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return;
    }
    // Look before opening, so that no device or pipe is ever opened; check again on the
    // descriptor, since the name may have changed in between.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) {
        return;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return;
    }
    // O_NONBLOCK only kept the open from waiting; reads of a regular file need no such flag.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    // Set last: each early return above leaves an image that is unreadable, has size 0 and holds
    // no descriptor.
    readable_ = true;
}

RomImage RomImage::FromBytes(std::vector<std::uint8_t> bytes) {
    RomImage image;
    // Taken before the move, which empties bytes.
    image.size_ = bytes.size();
    image.memory_ = std::move(bytes);
    image.inMemory_ = true;
    image.readable_ = true;
    return image;
}

RomImage::~RomImage() {
    Close();
}

// The source gives up its descriptor, so that only one image closes it, and turns unreadable, so
// that later reads from it give zeros.
RomImage::RomImage(RomImage&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      memory_(std::move(other.memory_)),
      inMemory_(other.inMemory_),
      readable_(std::exchange(other.readable_, false)),
      size_(other.size_),
      bytesRead_(other.bytesRead_),
      readCalls_(other.readCalls_) {}

RomImage& RomImage::operator=(RomImage&& other) noexcept {
    if (this != &other) {
        // Without this the descriptor held so far would leak when fd_ is overwritten.
        Close();
        fd_ = std::exchange(other.fd_, -1);
        memory_ = std::move(other.memory_);
        inMemory_ = other.inMemory_;
        readable_ = std::exchange(other.readable_, false);
        size_ = other.size_;
        bytesRead_ = other.bytesRead_;
        readCalls_ = other.readCalls_;
    }
    return *this;
}

void RomImage::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void RomImage::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    if (!readable_ || out.empty()) {
        return;
    }
    if (inMemory_) {
        // The subtraction below would wrap for an offset beyond the end.
        if (offset < memory_.size()) {
            const auto count = std::min<std::uint64_t>(out.size(), memory_.size() - offset);
            std::memcpy(out.data(), memory_.data() + offset, count);
            bytesRead_ += count;
        }
        ++readCalls_;
        return;
    }
    constexpr auto kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    std::size_t done = 0;
    // pread may deliver less than asked, so the loop runs until out is full or the file ends.
    while (done < out.size()) {
        // Comparing by subtraction keeps offset + done from wrapping and the cast to off_t in
        // range.
        if (offset > kMaxOffset - done) {
            break;  // past any possible end of file: the rest stays 0
        }
        ++readCalls_;
        const ssize_t n =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            // An interrupted call delivered nothing and is repeated, though it counts in
            // readCalls_.
            if (errno == EINTR) {
                continue;
            }
            readable_ = false;
            // Bytes from earlier rounds are wiped too, so the caller never gets half a result.
            std::fill(out.begin(), out.end(), std::uint8_t{0});
            Close();
            return;
        }
        if (n == 0) {
            break;  // end of file
        }
        done += static_cast<std::size_t>(n);
        bytesRead_ += static_cast<std::uint64_t>(n);
    }
}

std::uint8_t RomImage::ByteAt(std::uint64_t offset) {
    std::uint8_t byte = 0;
    Read(offset, std::span(&byte, 1));
    return byte;
}

std::uint16_t RomImage::WordAt(std::uint64_t offset) {
    std::uint8_t bytes[2] = {0, 0};
    Read(offset, bytes);
    // The bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
