/*
 * Reads a file into memory and decides from its first bytes and its length whether it can be
 * played. LoadSoundFile rejects by file type and size before reading, then hands the bytes to
 * IdentifyFile and turns a refusal into a message that names the file. The descriptor is closed on
 * each way out, and bytes are returned only on success.
 */
#include "sound_file.h"

#include "spc_tags.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spcplay {

namespace {

constexpr char kZsnesSignature[] = "ZSNES Save State File";

bool StartsWith(const std::string& bytes, const char* prefix) {
    // A string shorter than the prefix compares unequal, so short and empty files need no separate
    // check.
    return bytes.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

FileKind IdentifyFile(const std::string& bytes) {
    // A file with the right signature but fewer than 65920 bytes falls through to Other, where
    // LoadSoundFile reports it as cut short.
    if (spctags::StartsAsSoundFile(bytes) && bytes.size() >= kSpcMinimumSize) {
        return FileKind::SoundFile;
    }
    if (StartsWith(bytes, kZsnesSignature)) {
        return FileKind::SaveState;
    }
    return FileKind::Other;
}

LoadedFile LoadSoundFile(const std::string& path) {
    LoadedFile result;
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, so the type check below
    // can refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = "cannot open " + Quoted(path) + ": " + std::strerror(errno);
        return result;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks apply to the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        // The message is built before close, which may change errno.
        result.error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
        ::close(fd);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = Quoted(path) + " is a folder, not a playable sound file";
    } else if (!S_ISREG(info.st_mode)) {
        result.error = Quoted(path) + " is not a regular file, not a playable sound file";
    } else if (info.st_size > static_cast<off_t>(kLargestFileRead)) {
        result.error = Quoted(path) + " is too large to be a sound file";
    }
    if (!result.error.empty()) {
        ::close(fd);
        return result;
    }

    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The size is checked again because a file can grow after fstat. Exactly 16 MiB is still
        // accepted, and memory use goes past the limit by one 64 KiB read at most.
        if (bytes.size() > kLargestFileRead) {
            ::close(fd);
            result.error = Quoted(path) + " is too large to be a sound file";
            return result;
        }
    }
    ::close(fd);

    switch (IdentifyFile(bytes)) {
        case FileKind::SoundFile:
            result.ok = true;
            result.bytes = std::move(bytes);
            break;
        case FileKind::SaveState:
            result.error = Quoted(path) +
                           " is a ZSNES save state, not a playable sound file: this player "
                           "plays SNES sound files (.spc) only";
            break;
        case FileKind::Other:
            if (bytes.empty()) {
                result.error = Quoted(path) + " is empty, not a playable sound file";
            } else if (spctags::StartsAsSoundFile(bytes)) {
                result.error = Quoted(path) + " is not a playable sound file: it is cut short (" +
                               std::to_string(bytes.size()) +
                               " bytes, a sound file holds at least " +
                               std::to_string(kSpcMinimumSize) + ")";
            } else {
                result.error = Quoted(path) +
                               " is not a playable sound file: it does not begin with the SNES "
                               "sound file signature";
            }
            break;
    }
    return result;
}

}  // namespace spcplay
