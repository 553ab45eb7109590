#include "sound_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spcplay {

namespace {

constexpr char kSpcSignature[] = "SNES-SPC700 Sound File Data";
constexpr char kZsnesSignature[] = "ZSNES Save State File";
constexpr std::size_t kTagFlagOffset = 0x23;
constexpr unsigned char kTagPresent = 26;

bool StartsWith(const std::string& bytes, const char* prefix) {
    return bytes.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// A text number field: blanks, digits, then only NULs or blanks. Empty when it holds no digit.
struct TextNumber {
    bool valid = true;
    std::optional<int> value;
};

TextNumber ParseTextNumber(const unsigned char* field, std::size_t size) {
    TextNumber result;
    std::size_t i = 0;
    while (i < size && field[i] == ' ') {
        ++i;
    }
    long value = 0;
    std::size_t digits = 0;
    while (i < size && field[i] >= '0' && field[i] <= '9') {
        value = value * 10 + (field[i] - '0');
        ++digits;
        ++i;
    }
    for (; i < size; ++i) {
        if (field[i] != 0 && field[i] != ' ') {
            result.valid = false;
            return result;
        }
    }
    if (digits > 0) {
        result.value = static_cast<int>(value);
    }
    return result;
}

bool IsDateText(const unsigned char* field, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = field[i];
        if (c != 0 && c != ' ' && c != '/' && c != '-' && c != '.' && (c < '0' || c > '9')) {
            return false;
        }
    }
    return true;
}

unsigned long LittleEndian(const unsigned char* p, std::size_t size) {
    unsigned long value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | p[i];
    }
    return value;
}

// Longer values are taken for damage rather than a song's real length.
constexpr int kLongestLengthSeconds = 9999;
constexpr int kLongestFadeMs = 99999;

std::optional<int> Bounded(std::optional<long> value, long highest) {
    if (!value || *value < 0 || *value > highest) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

bool IsUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        unsigned long cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

FileKind IdentifyFile(const std::string& bytes) {
    if (StartsWith(bytes, kSpcSignature) && bytes.size() >= kSpcMinimumSize) {
        return FileKind::SoundFile;
    }
    if (StartsWith(bytes, kZsnesSignature)) {
        return FileKind::SaveState;
    }
    return FileKind::Other;
}

LoadedFile LoadSoundFile(const std::string& path) {
    LoadedFile result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = "cannot open " + Quoted(path) + ": " + std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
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
            } else if (StartsWith(bytes, kSpcSignature)) {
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

std::string TagText(const char* field, std::size_t size) {
    std::string raw(field, strnlen(field, size));
    std::string text;
    if (IsUtf8(raw)) {
        for (char c : raw) {
            const unsigned char u = static_cast<unsigned char>(c);
            text += (u < 0x20 || u == 0x7F) ? ' ' : c;
        }
    } else {
        for (char c : raw) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F) {
                text += ' ';
            } else if (u < 0x80) {
                text += c;
            } else if (u < 0xA0) {
                text += '?';  // C1 control codes have no picture
            } else {
                text += static_cast<char>(0xC0 | (u >> 6));
                text += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
    }
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::optional<Id666Tag> ReadId666(const std::string& bytes) {
    if (bytes.size() < kSpcRamOffset ||
        static_cast<unsigned char>(bytes[kTagFlagOffset]) != kTagPresent) {
        return std::nullopt;
    }
    const char* h = bytes.data();
    const auto* u = reinterpret_cast<const unsigned char*>(h);
    Id666Tag tag;
    tag.song = TagText(h + 0x2E, 32);
    tag.game = TagText(h + 0x4E, 32);
    tag.dumper = TagText(h + 0x6E, 16);
    tag.comment = TagText(h + 0x7E, 32);

    // The tag stores its date, length and fade either as text or as binary numbers, and says
    // not which: the text form is taken when all three fields read as text.
    const TextNumber length = ParseTextNumber(u + 0xA9, 3);
    const TextNumber fade = ParseTextNumber(u + 0xAC, 5);
    tag.binary = !(IsDateText(u + 0x9E, 11) && length.valid && fade.valid);
    if (tag.binary) {
        tag.lengthSeconds =
            Bounded(static_cast<long>(LittleEndian(u + 0xA9, 3)), kLongestLengthSeconds);
        tag.fadeMs = Bounded(static_cast<long>(LittleEndian(u + 0xAC, 4)), kLongestFadeMs);
        tag.artist = TagText(h + 0xB0, 32);
    } else {
        tag.lengthSeconds = Bounded(length.value, kLongestLengthSeconds);
        tag.fadeMs = Bounded(fade.value, kLongestFadeMs);
        tag.artist = TagText(h + 0xB1, 32);
    }
    // A length of 0 gives the song no length of its own.
    if (tag.lengthSeconds && *tag.lengthSeconds == 0) {
        tag.lengthSeconds.reset();
    }
    return tag;
}

}  // namespace spcplay
