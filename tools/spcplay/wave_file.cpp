/*
 * Writes PCM sound to a temporary file beside its destination and moves it into place with a
 * rename. Open settles the destination, creates the temporary file and writes a header with a data
 * size of zero; Write appends samples and counts their bytes; Finish rewrites the header with that
 * count and renames. Write and Finish need an Open that succeeded, since both use the stream it
 * opened. Discard, which the destructor also calls, closes and removes whatever is unfinished.
 */
#include "wave_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spcplay {

namespace {

// Least significant byte first, whatever the host's order: 0x00010203 is appended as 03 02 01 00.
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

void Put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

std::string Failure(const std::string& what, const std::string& path) {
    return what + " \"" + path + "\": " + std::strerror(errno);
}

// A RIFF chunk size is 32 bits; longer sound keeps the largest size the header can hold.
constexpr std::uint64_t kLargestData = 0xFFFFFFFFull - 36;

}  // namespace

std::string WaveHeader(const RenderFormat& format, std::uint32_t dataBytes) {
    std::string h = "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data chunk
    // header make the 36.
    Put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    Put32(h, 16);
    Put16(h, 1);  // PCM
    Put16(h, static_cast<std::uint16_t>(format.Channels()));
    Put32(h, static_cast<std::uint32_t>(format.sampleRate));
    Put32(h, static_cast<std::uint32_t>(format.sampleRate * format.BytesPerFrame()));
    Put16(h, static_cast<std::uint16_t>(format.BytesPerFrame()));
    Put16(h, static_cast<std::uint16_t>(format.BitsPerSample()));
    h += "data";
    Put32(h, dataBytes);
    return h;
}

std::string WaveOverSoundFile(const std::string& soundPath, const std::string& wavePath) {
    struct stat sound {};
    struct stat wave {};
    // Both calls follow symbolic links, and device plus inode identify a file under any name. A
    // WAVE file that does not exist yet fails stat, so nothing is objected to.
    if (::stat(soundPath.c_str(), &sound) != 0 || ::stat(wavePath.c_str(), &wave) != 0 ||
        sound.st_dev != wave.st_dev || sound.st_ino != wave.st_ino) {
        return {};
    }
    return "will not write the WAVE file \"" + wavePath + "\" over the sound file \"" +
           soundPath + "\" (it is the same file): name another WAVE file";
}

WaveFile::~WaveFile() {
    Discard();
}

bool WaveFile::Open(const std::string& path, const RenderFormat& format, std::string& error) {
    path_ = path;
    format_ = format;
    dataBytes_ = 0;
    target_ = path;
    auto refuse = [&](const std::string& why) {
        error = "cannot write the WAVE file \"" + path + "\": " + why;
        return false;
    };
    mode_t mode = 0;
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) {
            if (char* real = ::realpath(path.c_str(), nullptr)) {
                target_ = real;
                std::free(real);
            }
        }
        if (::stat(target_.c_str(), &old) == 0) {
            if (!S_ISREG(old.st_mode)) {
                return refuse("it is not a regular file");
            }
            mode = old.st_mode & 07777;  // a file that is replaced keeps its permissions
        }
    }
    if (mode == 0) {
        // The umask can only be read by setting it, so it is put back at once. fchmod ignores it,
        // hence the masking here: 077 turns 0644 into 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0644 & ~mask;
    }
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Staying in the same folder keeps the rename within one file system. The cut holds the name
    // to 1 + 200 + 15 = 216 bytes; mkostemp replaces the X's in place.
    temporary_ = folder + "." + name.substr(0, 200) + ".spcplay-XXXXXX";
    const int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd < 0) {
        temporary_.clear();
        return refuse(std::strerror(errno));
    }
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        ::close(fd);
        Discard();
        return refuse(std::strerror(errno));
    }
    const std::string header = WaveHeader(format, 0);
    if (::fchmod(fd, mode) != 0 ||
        std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        // Taken before Discard, whose calls may change errno.
        const std::string why = std::strerror(errno);
        Discard();
        return refuse(why);
    }
    return true;
}

void WaveFile::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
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
    // With this cap, 36 + dataBytes is at most 0xFFFFFFFF and cannot wrap.
    const auto dataBytes = static_cast<std::uint32_t>(std::min(dataBytes_, kLargestData));
    const std::string header = WaveHeader(format_, dataBytes);
    bool ok = std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), file_) == header.size() &&
              std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    // fclose stands first so that it runs even after an earlier step failed.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    ok = ok && ::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        error = Failure("writing the WAVE file failed:", path_);
        Discard();
        return false;
    }
    // With the name cleared, the destructor's Discard has nothing to unlink.
    temporary_.clear();
    return true;
}

}  // namespace spcplay
