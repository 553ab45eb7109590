/*
 * Decodes the tags of a sound file into one SpcTags, from bytes in memory or from a path, and
 * works out the play length they imply. The fixed header is read first, once its text or binary
 * form has been judged from the bytes, and the extended block is then laid over it, so its values
 * win. The extended block is gathered apart and applied whole or not at all; a damaged one leaves
 * only a message. Strings pass through TagText, which gives UTF-8 without control characters.
 * ChoosePlayLength and TaggedPlayMs work from the finished tags alone.
 */
#include "spc_tags.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace spctags {

namespace {

constexpr std::string_view kExtendedId = "xid6";
constexpr std::size_t kTagFlagOffset = 0x23;
constexpr unsigned char kTagPresent = 26;

// Longer values are taken for damage rather than a song's real length.
constexpr long long kLongestId666LengthMs = 9999 * 1000LL;
// The most that five decimal digits can hold, so a text fade cannot exceed it; the limit matters
// for binary fades and for telling the two forms apart.
constexpr long long kLongestId666FadeMs = 99999;
constexpr unsigned long kShortestBinaryFadeMs = 1000;
// The extended tag's own limit for each length (about 100 minutes).
constexpr long long kLongestTicks = 383999999;

// The bytes of the header, read as unsigned.
class Header {
public:
    // Keeps a view, not a copy: the bytes must outlive the Header. At does no range check, so the
    // caller must have made sure that the header has its full size, as ParseSpcTags does.
    explicit Header(std::string_view bytes) : bytes_(bytes) {}
    unsigned char At(std::size_t offset) const {
        return static_cast<unsigned char>(bytes_[offset]);
    }
    std::string_view Field(std::size_t offset, std::size_t size) const {
        return bytes_.substr(offset, size);
    }

private:
    std::string_view bytes_;
};

// Starts at the last byte and shifts each earlier one in below it: 10 27 00 gives 0x002710, or
// 10000. An empty view gives 0, which TakeItem relies on for items without data.
unsigned long LittleEndian(std::string_view bytes) {
    unsigned long value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

// A text number field: blanks, digits, then only NULs or blanks. Empty when it holds no digit.
struct TextNumber {
    bool valid = true;
    std::size_t digits = 0;
    long value = 0;
};

// The value is not guarded against overflow; the fields passed here are 3 and 5 bytes, so it stays
// at or below 99999. "75" and a NUL give 75 with two digits, a field of NULs is valid with no
// digits, and "1 2" is invalid, as a digit follows the blank.
TextNumber ParseTextNumber(std::string_view field) {
    TextNumber result;
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') {
        ++i;
    }
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        result.value = result.value * 10 + (field[i] - '0');
        ++result.digits;
        ++i;
    }
    for (; i < field.size(); ++i) {
        if (field[i] != '\0' && field[i] != ' ') {
            result.valid = false;
        }
    }
    return result;
}

bool IsPrintable(unsigned char c) {
    return c >= 0x20 && c != 0x7F;
}

bool IsControl(unsigned char c) {
    return (c > 0 && c < 0x20) || c == 0x7F;
}

enum class Form { Unknown, Text, Binary };

// What the date field says of the tag's form: printable text followed by NULs is a text
// date; the day and month bytes of a binary date are control codes.
Form DateForm(std::string_view field) {
    // find gives npos when the text fills the field, hence the min. The bytes 02 01 D3 07 hold
    // control codes and are Binary; "2003" and NULs are Text; a field of only NULs or blanks is
    // Unknown and leaves the question to the next test.
    const std::size_t end = std::min(field.find('\0'), field.size());
    const std::string_view text = field.substr(0, end);
    const bool restEmpty = field.find_first_not_of('\0', end) == std::string_view::npos;
    if (!text.empty() && text.find_first_not_of(' ') != std::string_view::npos && restEmpty &&
        std::all_of(text.begin(), text.end(),
                    [](char c) { return IsPrintable(static_cast<unsigned char>(c)); })) {
        return Form::Text;
    }
    if (std::any_of(field.begin(), field.end(),
                    [](char c) { return IsControl(static_cast<unsigned char>(c)); })) {
        return Form::Binary;
    }
    return Form::Unknown;
}

bool IsEmulatorCode(unsigned char c) {
    return (c >= 1 && c <= 9) || (c >= '1' && c <= '9');
}

// The tag stores its date, length, fade and artist either as text or as binary and says not
// which. Each field that can tell is asked in turn, the surest first.
bool ReadsAsBinary(const Header& h) {
    const TextNumber length = ParseTextNumber(h.Field(0xA9, 3));
    // The fifth byte, 0xB0, is already the first of a binary tag's artist, so a name starting with
    // a letter there makes the fade invalid as text and settles for binary.
    const TextNumber fade = ParseTextNumber(h.Field(0xAC, 5));
    // Bytes that no text number holds.
    if (!length.valid || !fade.valid) {
        // A binary length of 180 s is B4 00 00, and B4 is neither digit, blank nor NUL. A binary
        // length of 50 s is 32 00 00, the same as the text "2", and passes on to the later tests.
        return true;
    }
    // Digits that, read as binary, give lengths far beyond any song's.
    if (static_cast<long long>(LittleEndian(h.Field(0xA9, 3))) * 1000 > kLongestId666LengthMs ||
        static_cast<long long>(LittleEndian(h.Field(0xAC, 4))) > kLongestId666FadeMs) {
        // The text "180" read as binary is 0x303831, or 3160113 s. Any two digits are enough for a
        // length, since even "00" gives 12336 s, above the 9999 allowed.
        return false;
    }
    // No tagger stores a fade under a second as binary, so a fade of one digit (48 to 57 ms
    // as binary) is text, and so is the length beside it. An empty fade tells nothing: a
    // binary fade of 0 is one that was never set.
    if (fade.digits > 0 && LittleEndian(h.Field(0xAC, 4)) < kShortestBinaryFadeMs) {
        return false;
    }
    if (const Form date = DateForm(h.Field(0x9E, 11)); date != Form::Unknown) {
        // Reached, for instance, with a one-digit length and an empty fade, where the numbers fit
        // both forms.
        return date == Form::Binary;
    }
    // A text tag's artist starts one byte after a binary tag's, behind the fade field's end.
    if (h.At(0xB0) == 0 && h.At(0xB1) != 0) {
        return false;
    }
    // The emulator byte of a text tag is where a binary tag keeps zeros.
    if (IsEmulatorCode(h.At(0xD2))) {
        return false;
    }
    // Nothing tells: a one-digit length then reads as 48 to 57 s, far likelier for a song than
    // 0 to 9 s; an empty fade reads as none.
    return true;
}

std::string TwoDigits(unsigned value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
           static_cast<char>('0' + value % 10);
}

// "2003-01-02", or "" when the numbers are no date.
std::string IsoDate(unsigned year, unsigned month, unsigned day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
        return "";
    }
    return std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day);
}

// A binary date: day, month and a 16-bit year, or the number yyyymmdd.
std::string BinaryDate(std::string_view field) {
    // The yyyymmdd number can be tried first because the other layout does not fit it: 02 01 D3 07
    // is 131268866, whose year part 13126 is refused, and the bytes then read as 2003-01-02. The
    // year sits in the upper 16 bits, so any year from 1526 on is refused as yyyymmdd in this way.
    const unsigned long number = LittleEndian(field.substr(0, 4));
    if (std::string date = IsoDate(number / 10000, number / 100 % 100, number % 100);
        !date.empty()) {
        return date;
    }
    return IsoDate(static_cast<unsigned>(LittleEndian(field.substr(2, 2))),
                   static_cast<unsigned char>(field[1]), static_cast<unsigned char>(field[0]));
}

// Zero counts as not given, so a length field of 0 leaves the length unset instead of making a
// song of no length.
std::optional<long long> Bounded(long long value, long long highest) {
    if (value <= 0 || value > highest) {
        return std::nullopt;
    }
    return value;
}

void ReadId666(const Header& h, SpcTags& tags) {
    tags.hasId666 = true;
    tags.song = TagText(h.Field(0x2E, 32));
    tags.game = TagText(h.Field(0x4E, 32));
    tags.dumper = TagText(h.Field(0x6E, 16));
    tags.comment = TagText(h.Field(0x7E, 32));
    // Must come before the fields below: their offsets, sizes and coding depend on it. The four
    // texts above lie at the same place in both forms.
    tags.id666Binary = ReadsAsBinary(h);
    if (tags.id666Binary) {
        tags.date = BinaryDate(h.Field(0x9E, 4));
        tags.lengthMs = Bounded(static_cast<long long>(LittleEndian(h.Field(0xA9, 3))) * 1000,
                                kLongestId666LengthMs);
        const long long fade = static_cast<long long>(LittleEndian(h.Field(0xAC, 4)));
        // A fade beyond the limit is left unset. A binary fade of 0 is stored as a fade of 0 ms,
        // unlike an empty text fade, which stays unset.
        if (fade <= kLongestId666FadeMs) {
            tags.fadeMs = fade;
        }
        tags.artist = TagText(h.Field(0xB0, 32));
    } else {
        tags.date = TagText(h.Field(0x9E, 11));
        // The valid flags need no look here, as ReadsAsBinary takes a tag with an invalid number
        // for binary. The digit count tells an empty field from a written 0.
        const TextNumber length = ParseTextNumber(h.Field(0xA9, 3));
        const TextNumber fade = ParseTextNumber(h.Field(0xAC, 5));
        if (length.digits > 0) {
            tags.lengthMs = Bounded(length.value * 1000LL, kLongestId666LengthMs);
        }
        if (fade.digits > 0) {
            tags.fadeMs = fade.value;
        }
        tags.artist = TagText(h.Field(0xB1, 32));
    }
}

// What the extended block gives, kept apart until the whole block has read well.
struct Extended {
    std::string song, game, artist, dumper, comment, date, soundtrack, publisher, track;
    std::optional<int> disc, copyrightYear, loopCount;
    std::optional<long long> intro, loop, end, fade;
};

enum ItemType : unsigned char { kInHeader = 0, kString = 1, kInteger = 4 };

// The limit applies on both sides of zero when negatives are allowed, which TakeItem does only for
// the end part.
std::optional<long long> Ticks(long long value, bool mayBeNegative) {
    if (value > kLongestTicks || value < (mayBeNegative ? -kLongestTicks : 0)) {
        return std::nullopt;
    }
    return value;
}

// A date item: the number yyyymmdd, or those digits as binary-coded decimal.
std::string ExtendedDate(unsigned long value) {
    // Decimal is tried first. The coded form 0x20030102 is 537067778, with the impossible year
    // 53706, so it falls through to the loop, which takes the hex digits from the top and builds
    // 20030102.
    if (std::string date = IsoDate(value / 10000, value / 100 % 100, value % 100); !date.empty()) {
        return date;
    }
    unsigned long decimal = 0;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const unsigned long digit = (value >> shift) & 0xF;
        if (digit > 9) {
            return "";
        }
        decimal = decimal * 10 + digit;
    }
    return IsoDate(decimal / 10000, decimal / 100 % 100, decimal % 100);
}

// The meaning of value depends on type: for kInHeader it is the item's 16-bit value itself and
// data is empty; otherwise it is the size of data. An item whose type does not suit its id is
// skipped without an error. When an id comes twice, the later item replaces the earlier, and a
// later tick count out of range clears it.
void TakeItem(unsigned char id, unsigned char type, unsigned value, std::string_view data,
              Extended& x) {
    const auto text = [&](std::string& into) {
        if (type == kString) {
            into = TagText(data);
        }
    };
    // The cast through 32 bits gives the sign back: FF FF FF FF becomes -1. It is computed for
    // every item but used only for integers, which ReadItems has checked to be 4 bytes.
    const long long number = static_cast<long long>(static_cast<std::int32_t>(LittleEndian(data)));
    const bool integer = type == kInteger;
    switch (id) {
        case 0x01:
            text(x.song);
            break;
        case 0x02:
            text(x.game);
            break;
        case 0x03:
            text(x.artist);
            break;
        case 0x04:
            text(x.dumper);
            break;
        case 0x05:
            if (integer) {
                x.date = ExtendedDate(LittleEndian(data));
            }
            break;
        case 0x07:
            text(x.comment);
            break;
        case 0x10:
            text(x.soundtrack);
            break;
        case 0x11:
            if (type == kInHeader && (value & 0xFF) <= 9) {
                x.disc = static_cast<int>(value & 0xFF);
            }
            break;
        case 0x12:
            // The high byte is the track number and the low byte an optional printable character
            // after it: 0x0C61 gives "12a", 0x0C00 gives "12".
            if (type == kInHeader && (value >> 8) <= 99) {
                x.track = std::to_string(value >> 8);
                if (const unsigned char letter = value & 0xFF; letter > 0x20 && letter < 0x7F) {
                    x.track += static_cast<char>(letter);
                }
            }
            break;
        case 0x13:
            text(x.publisher);
            break;
        case 0x14:
            if (type == kInHeader && value > 0) {
                x.copyrightYear = static_cast<int>(value);
            }
            break;
        case 0x30:
            if (integer) {
                x.intro = Ticks(number, false);
            }
            break;
        case 0x31:
            if (integer) {
                x.loop = Ticks(number, false);
            }
            break;
        case 0x32:
            if (integer) {
                x.end = Ticks(number, true);
            }
            break;
        case 0x33:
            if (integer) {
                x.fade = Ticks(number, false);
            }
            break;
        case 0x35:
            if (type == kInHeader && (value & 0xFF) >= 1 && (value & 0xFF) <= 9) {
                x.loopCount = static_cast<int>(value & 0xFF);
            }
            break;
        default:
            break;  // items of later versions, and the emulator, voices and level items
    }
}

// Reads the items of the block; the reason why not when it is damaged.
std::string ReadItems(std::string_view items, Extended& x) {
    std::size_t at = 0;
    while (at < items.size()) {
        if (items.size() - at < 4) {
            // Writers may pad the block to whole words.
            if (items.find_first_not_of('\0', at) == std::string_view::npos) {
                break;
            }
            return "it ends inside an item's header";
        }
        const auto id = static_cast<unsigned char>(items[at]);
        const auto type = static_cast<unsigned char>(items[at + 1]);
        const auto value = static_cast<unsigned>(LittleEndian(items.substr(at + 2, 2)));
        at += 4;
        std::string_view data;
        if (type == kString || type == kInteger) {
            // Compared with what is left rather than by adding to at; the check for 4 bytes above
            // keeps the subtraction from wrapping.
            if (value > items.size() - at) {
                return "item " + std::to_string(id) + " runs past the end of the block";
            }
            if (type == kInteger && value != 4) {
                return "item " + std::to_string(id) + " is a number of " + std::to_string(value) +
                       " bytes";
            }
            // The step to the next item rounds up: 5 bytes of data advance by 8. The min lets the
            // last item lack its padding and keeps at within the block.
            data = items.substr(at, value);
            // Each item's data is padded to whole 4-byte words.
            at = std::min(items.size(), at + (value + 3) / 4 * 4);
        } else if (type != kInHeader) {
            return "item " + std::to_string(id) + " is of the unknown type " + std::to_string(type);
        }
        TakeItem(id, type, value, data, x);
    }
    return "";
}

void ReadExtended(std::string_view block, SpcTags& tags) {
    // A block shorter than the id fails this comparison too, so a file that simply ends there is
    // reported as having no extended block, not a damaged one.
    if (block.substr(0, kExtendedId.size()) != kExtendedId) {
        return;  // no extended block
    }
    const auto ignored = [&tags](const std::string& why) {
        tags.extendedProblem = "the extended tag block is ignored: " + why;
    };
    if (block.size() < kExtendedHeaderSize) {
        ignored("it is cut short");
        return;
    }
    const unsigned long size = LittleEndian(block.substr(4, 4));
    if (size > kLargestExtendedBlock) {
        ignored("it claims " + std::to_string(size) + " bytes, more than any tag holds");
        return;
    }
    // The size check above makes this subtraction sound; without it a short block would wrap to a
    // huge number and pass.
    if (size > block.size() - kExtendedHeaderSize) {
        ignored("it is cut short (" + std::to_string(block.size() - kExtendedHeaderSize) + " of " +
                std::to_string(size) + " bytes)");
        return;
    }
    Extended x;
    if (const std::string problem = ReadItems(block.substr(kExtendedHeaderSize, size), x);
        !problem.empty()) {
        ignored(problem);
        return;
    }

    // From here on nothing can fail. Every return above leaves the values of the ID666 tag as they
    // were.
    tags.hasExtended = true;
    for (auto [from, into] : {std::pair{&x.song, &tags.song},
                              {&x.game, &tags.game},
                              {&x.artist, &tags.artist},
                              {&x.dumper, &tags.dumper},
                              {&x.comment, &tags.comment},
                              {&x.date, &tags.date},
                              {&x.soundtrack, &tags.soundtrack},
                              {&x.publisher, &tags.publisher},
                              {&x.track, &tags.track}}) {
        // An item that is missing or empty keeps the value from the ID666 tag.
        if (!from->empty()) {
            *into = *from;
        }
    }
    tags.disc = x.disc;
    tags.copyrightYear = x.copyrightYear;
    tags.introTicks = x.intro;
    tags.loopTicks = x.loop;
    tags.endTicks = x.end;
    tags.loopCount = x.loopCount;
    // The loop counts once when no loop count is given, and a negative end shortens the total:
    // intro 1000, loop 2000 played 3 times and end -500 make 6500 ticks. A total of 0 or less
    // keeps the ID666 length.
    if (x.intro || x.loop || x.end) {
        const long long ticks =
            x.intro.value_or(0) + x.loop.value_or(0) * x.loopCount.value_or(1) + x.end.value_or(0);
        if (ticks > 0) {
            // Adding half a second's ticks before dividing rounds to the nearest millisecond. The
            // product fits, as each part is bounded by kLongestTicks and the loop count by 9.
            tags.lengthMs = (ticks * 1000 + kTicksPerSecond / 2) / kTicksPerSecond;
            tags.lengthFromExtended = true;
        }
    }
    if (x.fade) {
        tags.fadeMs = (*x.fade * 1000 + kTicksPerSecond / 2) / kTicksPerSecond;
        tags.fadeFromExtended = true;
    }
}

// TagText decodes without further checks after this, so it must refuse every malformed sequence.
// Lead bytes C0 and C1 could only start overlong forms and are refused with the stray continuation
// bytes.
bool IsUtf8(std::string_view s) {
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
        // A sequence cut off by the end of the text fails here, before its missing bytes would be
        // read.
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
        // Refuses three- and four-byte forms of characters that fit in fewer bytes, the
        // surrogates, and anything above U+10FFFF.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Characters that move a terminal's cursor or break a line.
bool IsBlankedCodePoint(unsigned long cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// Reads size bytes at offset; fewer at the end of the file, nothing on a failure.
std::optional<std::string> ReadAt(int fd, off_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    // One pread may deliver less than asked, so it is repeated from where it stopped. An
    // interrupted call is retried, and 0 bytes means the end of the file, where the string is cut
    // to what was read.
    while (done < size) {
        const ssize_t n =
            ::pread(fd, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

SpcTags ParseSpcTags(std::string_view header, std::string_view extended) {
    SpcTags tags;
    // Protects every fixed offset read through Header. Input that fails it gives tags with nothing
    // set, not an error.
    if (header.size() < kHeaderSize || !StartsAsSoundFile(header)) {
        return tags;
    }
    const Header h(header);
    if (h.At(kTagFlagOffset) == kTagPresent) {
        ReadId666(h, tags);
    }
    // Runs after ReadId666 because it overwrites what that set, and runs also when the file has no
    // ID666 tag.
    ReadExtended(extended, tags);
    return tags;
}

SpcTags ParseSpcTags(std::string_view file) {
    // The size test is needed because substr throws when its start lies past the end. A file
    // shorter than the header is passed on short and refused by the other overload.
    return ParseSpcTags(file.substr(0, kHeaderSize),
                        file.size() > kExtendedOffset ? file.substr(kExtendedOffset) : "");
}

std::optional<SpcTags> ReadSpcTagsFromFile(const std::string& path) {
    // A NUL inside the path would end it early in the system calls and name another file.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    // Look before opening, so that no pipe or device is opened; then check the descriptor.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) {
        return std::nullopt;
    }
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting should a pipe have taken the file's place since
        // the stat; the fstat below then turns it away.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<SpcTags> tags;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const std::optional<std::string> header = ReadAt(fd, 0, kHeaderSize);
        // Read in two steps: the fixed part tells how many bytes of items follow, and only those
        // are fetched. The items are appended, so ReadExtended sees one continuous block. If the
        // file holds fewer than claimed, the short block goes on as it is and ReadExtended reports
        // it.
        std::optional<std::string> extended = ReadAt(fd, kExtendedOffset, kExtendedHeaderSize);
        if (extended && extended->size() == kExtendedHeaderSize &&
            extended->compare(0, kExtendedId.size(), kExtendedId) == 0) {
            // The size the block claims, within the bound that the reader accepts.
            const std::size_t size = std::min<std::size_t>(
                LittleEndian(std::string_view(*extended).substr(4, 4)), kLargestExtendedBlock);
            if (const std::optional<std::string> items =
                    ReadAt(fd, kExtendedOffset + kExtendedHeaderSize, size)) {
                *extended += *items;
            }
        }
        if (header && header->size() == kHeaderSize && StartsAsSoundFile(*header)) {
            // Set only for a sound file whose header was read in full, so an empty result means
            // unreadable or no sound file, while a sound file without tags gives an SpcTags with
            // nothing set.
            tags = ParseSpcTags(*header, extended.value_or(""));
        }
    }
    ::close(fd);
    return tags;
}

std::string TagText(std::string_view field) {
    // Everything after the first NUL is dropped. What remains is taken as UTF-8 if all of it is
    // well formed, and as Latin-1 otherwise; the two are not mixed within a field.
    const std::string_view raw = field.substr(0, std::min(field.find('\0'), field.size()));
    std::string text;
    if (IsUtf8(raw)) {
        for (std::size_t i = 0; i < raw.size();) {
            const unsigned char c = static_cast<unsigned char>(raw[i]);
            const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The shift strips the length marker from the lead byte: 0x1F remains for two bytes,
            // 0x0F for three, 0x07 for four.
            unsigned long cp = length == 1 ? c : c & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                cp = (cp << 6) | (static_cast<unsigned char>(raw[i + k]) & 0x3F);
            }
            if (IsBlankedCodePoint(cp)) {
                text += ' ';
            } else {
                text.append(raw.substr(i, length));
            }
            i += length;
        }
    } else {
        for (const char c : raw) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (IsBlankedCodePoint(u)) {
                text += ' ';
            } else if (u < 0x80) {
                text += c;
            } else {
                // A Latin-1 byte from 0xA0 up becomes two bytes of UTF-8: E9 gives C3 A9.
                text += static_cast<char>(0xC0 | (u >> 6));
                text += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
    }
    // Trimming comes last, so blanks that replaced control characters at the end go too. A text of
    // nothing but blanks becomes empty; leading blanks stay.
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

PlayLength ChoosePlayLength(const SpcTags& tags) {
    PlayLength length;
    if (!tags.hasId666 && !tags.hasExtended) {
        length.reason = "the default length and fade, as the file has no ID666 tag";
        return length;
    }
    // Taken before the length is looked at, so that a tag with a fade but no length still has its
    // fade used with the default length.
    if (tags.fadeMs) {
        length.fadeMs = *tags.fadeMs;
    }
    const std::string whose = tags.lengthFromExtended ? "the extended tag's" : "the tag's";
    if (!tags.lengthMs) {
        length.reason = tags.fadeMs
                            ? "the default length, as the tag gives none, plus the tag's fade"
                            : "the default length and fade, as the tag gives neither";
        return length;
    }
    length.lengthMs = *tags.lengthMs;
    length.reason = tags.fadeMs ? whose + " play length plus fade"
                                : whose + " play length plus the default fade, as it gives none";
    return length;
}

// None without a tagged length, even when the tag gives a fade. With a length but no fade, the sum
// includes the default fade.
std::optional<long long> TaggedPlayMs(const SpcTags& tags) {
    if (!tags.lengthMs) {
        return std::nullopt;
    }
    const PlayLength length = ChoosePlayLength(tags);
    return length.lengthMs + length.fadeMs;
}

std::string FormatSeconds(long long ms) {
    std::string text = std::to_string(ms / 1000);
    if (const long long fraction = ms % 1000; fraction != 0) {
        // Adding 1000 and dropping the first digit keeps leading zeros: 12050 ms has the fraction
        // 50, which becomes "1050", "050" and, without its trailing zero, "05", for "12.05 s".
        // This expects ms to be 0 or more.
        std::string digits = std::to_string(1000 + fraction).substr(1);
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text + " s";
}

}  // namespace spctags
