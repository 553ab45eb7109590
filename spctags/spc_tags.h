// The tags of a SNES sound file: the ID666 tag in its header and the extended "xid6" block
// after the sound RAM, read the same way by the player companion and the front-end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace spctags {

// The first bytes of every SNES sound file.
inline constexpr std::string_view kSpcSignature = "SNES-SPC700 Sound File Data";
inline bool StartsAsSoundFile(std::string_view bytes) {
    return bytes.starts_with(kSpcSignature);
}
// Where the parts of a sound file lie.
inline constexpr std::size_t kHeaderSize = 0x100;
inline constexpr std::size_t kExtendedOffset = 0x10200;
// The extended block's own header: "xid6" and the size of what follows.
inline constexpr std::size_t kExtendedHeaderSize = 8;
// Larger blocks are taken for damage: every item at its longest fits many times over.
inline constexpr std::size_t kLargestExtendedBlock = 16 * 1024;
// The extended tag counts time in 1/64000 s.
inline constexpr long long kTicksPerSecond = 64000;

struct SpcTags {
    bool hasId666 = false;     // the header says it holds an ID666 tag
    bool id666Binary = false;  // its numbers are stored as binary, not as text
    bool hasExtended = false;  // an extended block was read
    // Why an extended block that is there was ignored (one line); empty otherwise.
    std::string extendedProblem;

    std::string song;
    std::string game;
    std::string artist;
    std::string dumper;
    std::string comment;
    std::string date;        // the dump date as the tag gives it
    std::string soundtrack;  // the title of the game's original soundtrack
    std::string publisher;
    std::optional<int> disc;
    std::string track;  // "12", or "12b" with the letter the tag adds
    std::optional<int> copyrightYear;

    std::optional<long long> lengthMs;  // play length before the fade; empty when not given
    std::optional<long long> fadeMs;    // empty when not given
    bool lengthFromExtended = false;
    bool fadeFromExtended = false;
    // The extended tag's parts of the play length, in ticks, as far as it gives them.
    std::optional<long long> introTicks;
    std::optional<long long> loopTicks;
    std::optional<long long> endTicks;
    std::optional<int> loopCount;

    bool operator==(const SpcTags&) const = default;
};

// The tags of a sound file held in memory, whole or only its first bytes; no signature, a
// short header or damage give fewer tags, never a failure. The extended block's names and
// lengths take precedence over the ID666 ones.
SpcTags ParseSpcTags(std::string_view file);
// The same from the two parts: the first kHeaderSize bytes of the file, and the bytes from
// kExtendedOffset on (empty when the file ends before).
SpcTags ParseSpcTags(std::string_view header, std::string_view extended);

// Reads only the header and the extended block of the file at path (with pread: a few
// hundred bytes, never the sound RAM). Nothing for a file that cannot be read or is no sound
// file; folders, pipes and devices are never opened for reading.
std::optional<SpcTags> ReadSpcTagsFromFile(const std::string& path);

// A tag text as one line of UTF-8: cut at the first NUL; control characters (C0 and C1) and
// Unicode line breaks as blanks; trailing blanks removed; bytes that are not UTF-8 are read as
// Latin-1.
std::string TagText(std::string_view field);

// Used when the tags give no play length, or no fade.
inline constexpr long long kDefaultLengthMs = 150000;
inline constexpr long long kDefaultFadeMs = 10000;

struct PlayLength {
    long long lengthMs = kDefaultLengthMs;  // at full volume
    long long fadeMs = kDefaultFadeMs;      // then fading out to silence
    std::string reason;                     // where the two figures come from, for the user
};

// How long the file plays: its tags' length and fade, the defaults for what they lack.
PlayLength ChoosePlayLength(const SpcTags& tags);

// The whole play time, fade included, of a file whose tags give a play length; nothing when
// they give none.
std::optional<long long> TaggedPlayMs(const SpcTags& tags);

// Seconds with up to three decimals and no trailing zeros: "2.5 s", "160 s".
std::string FormatSeconds(long long ms);

}  // namespace spctags
