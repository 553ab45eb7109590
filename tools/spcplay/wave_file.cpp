/*
 * Writes sound to a file whose header needs sizes that are known only at the end. Open puts down a
 * header for zero bytes, Write appends samples and counts them, and Finish goes back to overwrite
 * the header with the count. Write and Finish use the stream without checking it, so they need a
 * successful Open first.
 */
#include "wave_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spcplay {

namespace {

// Lowest byte first whatever the machine's byte order: 0x12345678 becomes 78 56 34 12.
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

void Put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

// Reads errno, so call it before any cleanup that could change it.
std::string Failure(const std::string& what, const std::string& path) {
    return what + " \"" + path + "\": " + std::strerror(errno);
}

// A RIFF chunk size is 32 bits; longer sound keeps the largest size the header can hold.
constexpr std::uint64_t kLargestData = 0xFFFFFFFFull - 36;

}  // namespace

std::string WaveHeader(const RenderFormat& format, std::uint32_t dataBytes) {
    std::string h = "RIFF";
    // Counts what follows this field: 36 more header bytes, then the samples.
    Put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    Put32(h, 16);
    Put16(h, 1);  // PCM
    Put16(h, static_cast<std::uint16_t>(format.Channels()));
    Put32(h, static_cast<std::uint32_t>(format.sampleRate));
    // Bytes per second: 32000 frames of 4 bytes give 128000.
    Put32(h, static_cast<std::uint32_t>(format.sampleRate * format.BytesPerFrame()));
    Put16(h, static_cast<std::uint16_t>(format.BytesPerFrame()));
    Put16(h, static_cast<std::uint16_t>(format.BitsPerSample()));
    h += "data";
    Put32(h, dataBytes);
    return h;
}

WaveFile::~WaveFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool WaveFile::Open(const std::string& path, const RenderFormat& format, std::string& error) {
    path_ = path;
    format_ = format;
    // Without a reader, O_NONBLOCK makes opening a FIFO fail instead of wait. O_TRUNC is left out
    // because emptying waits until the file type is known.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Failure("cannot write the WAVE file", path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "cannot write the WAVE file \"" + path + "\": it is not a regular file";
        return false;
    }
    if (::ftruncate(fd, 0) != 0) {
        error = Failure("cannot write the WAVE file", path);
        ::close(fd);
        return false;
    }
    // On success the stream owns the descriptor, and fclose closes both.
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        error = Failure("cannot write the WAVE file", path);
        ::close(fd);
        return false;
    }
    const std::string header = WaveHeader(format, 0);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        error = Failure("cannot write the WAVE file", path);
        return false;
    }
    return true;
}

bool WaveFile::Write(const unsigned char* data, std::size_t size, std::string& error) {
    if (std::fwrite(data, 1, size, file_) != size) {
        error = Failure("writing the WAVE file failed:", path_);
        return false;
    }
    dataBytes_ += size;
    return true;
}

bool WaveFile::Finish(std::string& error) {
    // At this cap the RIFF size, 36 more, is exactly 0xFFFFFFFF and does not wrap.
    const auto dataBytes = static_cast<std::uint32_t>(std::min(dataBytes_, kLargestData));
    const std::string header = WaveHeader(format_, dataBytes);
    bool ok = std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), file_) == header.size();
    // fclose stands first so that it runs even after an earlier failure.
    ok = (std::fclose(file_) == 0) && ok;
    // Keeps the destructor from closing the stream again.
    file_ = nullptr;
    if (!ok) {
        error = Failure("writing the WAVE file failed:", path_);
    }
    return ok;
}

}  // namespace spcplay
