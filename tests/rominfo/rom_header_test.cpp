/*
 * Tests how a ROM header is found and read, using byte images built in memory. Table rows are
 * turned into buffers, wrapped by RomImage::FromBytes and compared with the expected value.
 * LocateHeader picks an offset by the checksum words, ReadHeaderBlock splits the 32 bytes there
 * into fields, and ReadRomTitle returns the trimmed title, or an empty string when there is no
 * header. The remaining tests cover the text helpers and the notes on file extension and copier
 * header.
 */
#include "rom_header.h"

#include "rom_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;
using rom_fixtures::Bytes;
using rom_fixtures::HeaderFields;
using rom_fixtures::PutCopierHeader;
using rom_fixtures::PutHeader;
using rom_fixtures::PutWords;

namespace {

// The last line gets its CR LF too, so an expected information note ends with a line break.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Directory separators mean nothing to the search, so a dot in a folder name can yield a result
// that runs across the separator, such as OLD\GAME. WrongExtensionNote recognises no such
// extension, which is why it stays silent for /roms.smc/GAME. A path without a dot and a path
// ending in one both give an empty string.
TEST(FileExtension, IsWhatFollowsTheLastDot) {
    const struct {
        std::string path, expected;
    } cases[] = {
        {"GAME.SMC", "SMC"},
        {"game.sfc", "sfc"},
        {"a.b.fig", "fig"},
        {"C:\\ROMS.OLD\\GAME", "OLD\\GAME"},
        {"/home/me/roms.old/GAME", "old/GAME"},
        {"GAME.", ""},
        {"GAME", ""},
        {"", ""},
        {".smc", "smc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExtension(c.path), c.expected) << c.path;
    }
}

// Zero would have no digits left once leading zeros are dropped, so it gets the marker -E-. The
// value with just the top bit set gives a 1 and 63 zeros, which proves the full 64-bit width.
TEST(BitString, GivesDigitsWithoutLeadingZeros) {
    const struct {
        std::uint64_t value;
        std::string expected;
    } cases[] = {
        {0, "-E-"},
        {1, "1"},
        {5, "101"},
        {128, "10000000"},
        {255, "11111111"},
        {0x8000000000000000ULL, "1" + std::string(63, '0')},
        {~0ULL, std::string(64, '1')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BitString(c.value), c.expected) << c.value;
    }
}

// Bytes 0xA1 to 0xDF move up by 0xFEC0 into the half-width katakana: 0xB1 + 0xFEC0 = 0xFF71. Their
// neighbours 0xA0 and 0xE0 keep their value as the code point. One raw byte can therefore become
// several chars. The NUL row needs the s suffix, because a plain literal would convert to an empty
// string.
TEST(TitleFromBytes, MapsEachByteToOneCharacter) {
    const struct {
        std::uint8_t byte;
        std::string expected;
    } cases[] = {
        {0x41, "A"},      {0x20, " "},      {0x7E, "~"},      {0xA1, "\uFF61"},
        {0xB1, "\uFF71"}, {0xDF, "\uFF9F"}, {0xA0, "\u00A0"}, {0xE0, "\u00E0"},
        {0xFF, "\u00FF"}, {0x80, "\u0080"}, {0x7F, "\x7F"},   {0x00, "\0"s},
    };
    for (const auto& c : cases) {
        const std::uint8_t bytes[] = {c.byte};
        EXPECT_EQ(TitleFromBytes(bytes), c.expected) << int{c.byte};
    }
    // A NUL is one character among the others, never an end.
    const std::uint8_t mixed[] = {'A', 0, 0xB1, 'B'};
    EXPECT_EQ(TitleFromBytes(mixed), "A\0\uFF71B"s);
}

// A body keeps its inner line breaks and gets two more behind it, even when it is the last one, so
// callers need no separator logic.
TEST(AppendNote, AddsTwoLineBreaksAfterEachBody) {
    std::string notes;
    AppendNote(notes, "one");
    AppendNote(notes, "two\r\nlines");
    EXPECT_EQ(notes, "one\r\n\r\ntwo\r\nlines\r\n\r\n");
}

// The signature is 0xAA 0xBB 0x04 at offsets 8 to 10. The same bytes starting at offset 7 are
// refused, and a file too short to hold them gives false.
TEST(HasCopierSignature, NeedsAllThreeBytes) {
    const struct {
        const char* name;
        Bytes bytes;
        bool expected;
    } cases[] = {
        {"signature", {0, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0x04}, true},
        {"third byte wrong", {0, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0x05}, false},
        {"first byte wrong", {0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xBB, 0x04}, false},
        {"one byte early", {0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0x04}, false},
        {"cut after two bytes", {0, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        auto image = RomImage::FromBytes(c.bytes);
        EXPECT_EQ(HasCopierSignature(image), c.expected) << c.name;
    }
}

// Two mismatches produce a note: fig with the signature, and swc, smc or sfc without it. Letter
// case does not affect the decision, yet the path is quoted exactly as given. In GAME.smc.zip the
// last extension counts, so there is no note.
TEST(WrongExtensionNote, JudgesTheExtensionAgainstTheSignature) {
    const std::string fig =
        ") has the wrong extension.\r\nIt's names as a Pro Action Figher (FIG) file, while it "
        "should be a Super Wildcard/Super Magicom/Super Famicom file (SWC/SMC/SFC).";
    const std::string swc =
        ") has the wrong extension.\r\nIt's named a Super Wildcard/Super Magicom/Super Famicom "
        "file (SWC/SMC/SFC), when it should have a Pro Action Fighter (FIG) extension.";
    const struct {
        std::string path;
        bool signature;
        std::string tail;  // what follows "This file (" + path, or "" for no note
    } cases[] = {
        {"GAME.fig", true, fig},     {"C:\\ROMS\\Game.FIG", true, fig},
        {"GAME.fig", false, ""},     {"GAME.SMC", false, swc},
        {"game.sfc", false, swc},    {"/roms/Star Game.swc", false, swc},
        {"GAME.SmC", false, swc},    {"GAME.smc", true, ""},
        {"GAME.sfc", true, ""},      {"GAME.1", false, ""},
        {"GAME.1", true, ""},        {"GAME.a", false, ""},
        {"GAME.jap", true, ""},      {"GAME.usa", false, ""},
        {"GAME", false, ""},         {"/roms.smc/GAME", false, ""},
        {"GAME.smc.zip", false, ""},
    };
    for (const auto& c : cases) {
        // The 0x20 zero bytes reach past the signature's place without containing it, so the row's
        // flag alone decides whether it is present.
        Bytes bytes(0x20);
        if (c.signature) {
            PutCopierHeader(bytes, 0);
        }
        auto image = RomImage::FromBytes(bytes);
        const std::string expected = c.tail.empty() ? "" : "This file (" + c.path + c.tail;
        EXPECT_EQ(WrongExtensionNote(c.path, image), expected) << c.path << " " << c.signature;
    }
}

// Bits 5 and 4 together choose the save RAM size: 00 is 256kb, 01 is 16kb, 10 is 64kb and 11 is
// none. Bits 3, 2, 1 and 0 each switch one line, so 0x08 changes just the DRam line to mode 21. A
// byte of 0x00 gives the same five lines as 0x80 but puts the warning in front of them.
TEST(SwcInfoNote, DecodesTheInformationByte) {
    const std::string prefix = "Data from the SWC format's information byte: ";
    const struct {
        std::uint8_t info;
        std::string expected;
    } cases[] = {
        {0x00,
         prefix + "Possibly invalid data, info byte was 00:\r\n\r\n" +
             Lines({"256kb SRam - Copier Default", "DRam memory mapping mode 20",
                    "SRam memory mapping mode 20", "Single File Image", "Mode 1 Rom Startup"})},
        {0x30,
         prefix + Lines({"No SRam", "DRam memory mapping mode 20", "SRam memory mapping mode 20",
                         "Single File Image", "Mode 1 Rom Startup"})},
        {0x20,
         prefix + Lines({"64kb SRam", "DRam memory mapping mode 20", "SRam memory mapping mode 20",
                         "Single File Image", "Mode 1 Rom Startup"})},
        {0x10,
         prefix + Lines({"16kb SRam", "DRam memory mapping mode 20", "SRam memory mapping mode 20",
                         "Single File Image", "Mode 1 Rom Startup"})},
        {0x08, prefix + Lines({"256kb SRam - Copier Default", "DRam memory mapping mode 21 (HiRom)",
                               "SRam memory mapping mode 20", "Single File Image",
                               "Mode 1 Rom Startup"})},
        {0x04, prefix + Lines({"256kb SRam - Copier Default", "DRam memory mapping mode 20",
                               "SRam memory mapping mode 21 (HiRom)", "Single File Image",
                               "Mode 1 Rom Startup"})},
        {0x02, prefix + Lines({"256kb SRam - Copier Default", "DRam memory mapping mode 20",
                               "SRam memory mapping mode 20", "Multi File Image - Joined?",
                               "Mode 1 Rom Startup"})},
        {0x01, prefix + Lines({"256kb SRam - Copier Default", "DRam memory mapping mode 20",
                               "SRam memory mapping mode 20", "Single File Image",
                               "Mode 0 Rom Startup"})},
        // Bits 7 and 6 are not reported, and the byte is no longer "invalid data".
        {0x80, prefix + Lines({"256kb SRam - Copier Default", "DRam memory mapping mode 20",
                               "SRam memory mapping mode 20", "Single File Image",
                               "Mode 1 Rom Startup"})},
        {0x40, prefix + Lines({"256kb SRam - Copier Default", "DRam memory mapping mode 20",
                               "SRam memory mapping mode 20", "Single File Image",
                               "Mode 1 Rom Startup"})},
        {0xFF, prefix + Lines({"No SRam", "DRam memory mapping mode 21 (HiRom)",
                               "SRam memory mapping mode 21 (HiRom)", "Multi File Image - Joined?",
                               "Mode 0 Rom Startup"})},
    };
    for (const auto& c : cases) {
        Bytes bytes;
        // The vector starts empty, so index 2 can be overwritten only after this call has filled
        // it.
        PutCopierHeader(bytes, c.info);
        bytes[2] = 0xFF;  // the byte after the information byte plays no part
        auto image = RomImage::FromBytes(bytes);
        EXPECT_EQ(SwcInfoNote(image), c.expected) << int{c.info};
    }
}

// Where LocateHeader finds the header, for words placed at chosen offsets of an image of a
// chosen size; everything else is 0.
TEST(LocateHeader, FollowsTheChecksumTestInItsFixedOrder) {
    // The offset is that of the header block; the complement lies 28 bytes into it and the
    // checksum 30.
    struct Words {
        std::uint64_t offset;
        std::uint16_t complement, checksum;
    };
    // A copier header shifts a block by 0x200: 0x7FC0 becomes 0x81C0 and 0xFFC0 becomes 0x101C0.
    // The search order is 0x81C0, 0x7FC0, 0x101C0, 0xFFC0.
    constexpr std::uint64_t lo = HeaderOffsetLoRom, loCopier = HeaderOffsetLoRomCopier,
                            hiCopier = HeaderOffsetHiRomCopier, hi = HeaderOffsetHiRom;
    // A pair passes when its words OR to 0xFFFF and are not both 0xFFFF: 0x1234 | 0xEDCB passes,
    // while 0x1234 | 0x0DCB = 0x1FFF fails. A double 0xFFFF at a LoROM place skips ahead to
    // 0x101C0; at a HiROM place it ends the search without a header. If nothing passes, 0x81C0 is
    // the fallback, even when its own words were both 0xFFFF.
    const struct {
        const char* name;
        std::uint64_t size;
        std::vector<Words> words;
        // A passing block that is cut off gives std::nullopt and no fallback. At size hi + 30 the
        // pair at 0xFFC0 reads 0xFFFF and 0x0000 and passes, so 0x81C0 is not taken although it
        // would fit.
        HeaderLocation expected;
    } cases[] = {
        {"LoROM with copier header", 0x40200, {{loCopier, 0x1234, 0xEDCB}}, loCopier},
        {"LoROM without copier header", 0x40000, {{lo, 0x1234, 0xEDCB}}, lo},
        {"HiROM with copier header", 0x40200, {{hiCopier, 0x5555, 0xAAAA}}, hiCopier},
        {"HiROM without copier header", 0x40000, {{hi, 0x1234, 0xEDCB}}, hi},
        {"HiROM without copier header, 0xFFC0 fails too",
         0x40000,
         {{hi, 0x1234, 0x0DCB}},
         loCopier},
        {"0x7FC0 passes before 0xFFC0", 0x40000, {{lo, 0x0000, 0xFFFF}, {hi, 0x0000, 0xFFFF}}, lo},
        {"0x101C0 passes before 0xFFC0",
         0x40200,
         {{hiCopier, 0x0000, 0xFFFF}, {hi, 0x0000, 0xFFFF}},
         hiCopier},
        {"both words FFFF at 0x81C0, 0xFFC0 after 0x101C0",
         0x40000,
         {{loCopier, 0xFFFF, 0xFFFF}, {lo, 0x0000, 0xFFFF}, {hi, 0x0000, 0xFFFF}},
         hi},
        {"both words FFFF at 0x7FC0, 0xFFC0 after 0x101C0",
         0x40000,
         {{lo, 0xFFFF, 0xFFFF}, {hi, 0xFFFF, 0x0000}},
         hi},
        // 0xFFC0 is a HiROM place like 0x101C0: both words FFFF there leave no header.
        {"both words FFFF at 0xFFC0", 0x40000, {{hi, 0xFFFF, 0xFFFF}}, std::nullopt},
        {"file ends inside the 0xFFC0 block", hi + 30, {{hi, 0xFFFF, 0x0000}}, std::nullopt},
        {"file ends just after the 0xFFC0 block", hi + 32, {{hi, 0xFFFF, 0x0000}}, hi},
        {"first passing offset wins",
         0x40200,
         {{loCopier, 0x0000, 0xFFFF}, {lo, 0x0000, 0xFFFF}, {hiCopier, 0x0000, 0xFFFF}},
         loCopier},
        {"0x7FC0 before 0x101C0", 0x40200, {{lo, 0x0000, 0xFFFF}, {hiCopier, 0x0000, 0xFFFF}}, lo},
        {"both words FFFF at 0x81C0 skip 0x7FC0",
         0x40200,
         {{loCopier, 0xFFFF, 0xFFFF}, {lo, 0x0000, 0xFFFF}, {hiCopier, 0x0000, 0xFFFF}},
         hiCopier},
        {"both words FFFF at 0x81C0, 0x101C0 fails",
         0x40200,
         {{loCopier, 0xFFFF, 0xFFFF}, {lo, 0x0000, 0xFFFF}},
         loCopier},
        {"both words FFFF at 0x101C0", 0x40200, {{hiCopier, 0xFFFF, 0xFFFF}}, std::nullopt},
        {"both words FFFF at 0x81C0 and 0x101C0",
         0x40200,
         {{loCopier, 0xFFFF, 0xFFFF}, {hiCopier, 0xFFFF, 0xFFFF}},
         std::nullopt},
        {"both words FFFF at 0x7FC0 go on at 0x101C0",
         0x40200,
         {{lo, 0xFFFF, 0xFFFF}, {hiCopier, 0x0000, 0xFFFF}},
         hiCopier},
        {"both words FFFF at 0x7FC0, 0x101C0 fails", 0x40200, {{lo, 0xFFFF, 0xFFFF}}, loCopier},
        {"FFFF with 0000 passes", 0x40200, {{loCopier, 0xFFFF, 0x0000}}, loCopier},
        {"0000 with FFFF passes", 0x40200, {{loCopier, 0x0000, 0xFFFF}}, loCopier},
        {"0F0F with F0F0 passes", 0x40200, {{loCopier, 0x0F0F, 0xF0F0}}, loCopier},
        {"overlapping bits pass", 0x40200, {{lo, 0xFF0F, 0x0FF0}}, lo},
        {"one bit short fails",
         0x40200,
         {{loCopier, 0xFFFE, 0x0000}, {lo, 0x7FFF, 0x7FFF}},
         loCopier},
        // Short files: bytes beyond the end read as 0, and a block that does not lie wholly
        // within the file is no header.
        {"empty file", 0, {}, std::nullopt},
        {"file shorter than 0x7FC0", 0x1000, {}, std::nullopt},
        {"zeros up to the end of the 0x81C0 block", loCopier + 32, {}, loCopier},
        {"zeros ending inside the 0x81C0 block", loCopier + 31, {}, std::nullopt},
        {"32 KiB LoROM without copier header", 0x8000, {{lo, 0x0000, 0xFFFF}}, lo},
        {"file ends just after the 0x7FC0 block", lo + 32, {{lo, 0x0000, 0xFFFF}}, lo},
        {"file ends inside the checksum word at 0x7FC0",
         lo + 31,
         {{lo, 0x00FF, 0xFFFF}},
         std::nullopt},
        {"both words FFFF at 0x81C0 in a file shorter than 0x101C0",
         0x10000,
         {{loCopier, 0xFFFF, 0xFFFF}},
         loCopier},
        {"file ends inside the 0x101C0 block",
         hiCopier + 30,
         {{hiCopier, 0xFFFF, 0x0000}},
         std::nullopt},
        {"file ends just after the 0x101C0 block",
         hiCopier + 32,
         {{hiCopier, 0xFFFF, 0x0000}},
         hiCopier},
    };
    for (const auto& c : cases) {
        Bytes bytes(c.size);
        for (const auto& w : c.words) {
            PutWords(bytes, w.offset, w.complement, w.checksum);
        }
        // Words placed near the end can reach beyond the wanted size. Cutting the vector back
        // makes those bytes really missing; otherwise the truncated rows would test a whole block.
        bytes.resize(c.size);
        auto image = RomImage::FromBytes(bytes);
        EXPECT_EQ(LocateHeader(image), c.expected) << c.name;
        // Four places with two 16-bit words each make 16 bytes, so the search may not fetch whole
        // blocks.
        EXPECT_LE(image.bytesRead(), 16u) << c.name;
    }
}

TEST(ReadHeaderBlock, SplitsTheBlockIntoFields) {
    Bytes bytes(0x10000);
    // The title fills indices 0 to 20. It ends in Z and is followed by 0x31, itself a printable
    // character, so a title read one byte short or long would show. Seven single-byte fields
    // follow, then two little-endian words: 0x34 0x12 is the complement 0x1234.
    const std::uint8_t block[32] = {'S',  'U',  'P',  'E',  'R',  ' ',  0xB1, 0x00, ' ',  ' ', ' ',
                                    ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  'Z', 0x31,
                                    0x02, 0x0B, 0x03, 0x01, 0x33, 0x02, 0x34, 0x12, 0xCB, 0xED};
    std::copy(std::begin(block), std::end(block), bytes.begin() + 0x7FC0);
    auto image = RomImage::FromBytes(bytes);
    const HeaderBlock h = ReadHeaderBlock(image, 0x7FC0);
    EXPECT_EQ(h.title, "SUPER \uFF71\0            Z"s);
    EXPECT_EQ(h.mapMode, 0x31);
    EXPECT_EQ(h.romType, 0x02);
    EXPECT_EQ(h.romSize, 0x0B);
    EXPECT_EQ(h.sramSize, 0x03);
    EXPECT_EQ(h.country, 0x01);
    EXPECT_EQ(h.licensee, 0x33);
    EXPECT_EQ(h.version, 0x02);
    EXPECT_EQ(h.complement, 0x1234);
    EXPECT_EQ(h.checksum, 0xEDCB);
    EXPECT_EQ(image.bytesRead(), 32u);
}

// Spaces go from both ends, but a NUL is content and stops the trimming. An all-space title gives
// the same empty string as a missing header, while the title 0 has to survive as text.
TEST(ReadRomTitle, TrimsSpacesOnlyAndReadsAtTheOffsetFound) {
    const struct {
        const char* name;
        std::string title;  // 21 raw bytes
        std::uint64_t offset;
        std::string expected;
    } cases[] = {
        {"spaces around", "  STAR GAME          ", HeaderOffsetLoRom, "STAR GAME"},
        {"behind a copier header", "SKY RACER            ", HeaderOffsetLoRomCopier, "SKY RACER"},
        {"HiROM behind a copier header", "HIGH ROAD            ", HeaderOffsetHiRomCopier,
         "HIGH ROAD"},
        {"HiROM without copier header", "  HIGH ROAD II       ", HeaderOffsetHiRom, "HIGH ROAD II"},
        {"all spaces", std::string(21, ' '), HeaderOffsetLoRom, ""},
        {"full width", "ABCDEFGHIJKLMNOPQRSTU", HeaderOffsetLoRom, "ABCDEFGHIJKLMNOPQRSTU"},
        {"NULs stay", "GAME" + std::string(17, '\0'), HeaderOffsetLoRom,
         "GAME" + std::string(17, '\0')},
        {"NUL before spaces", " \0GAME               "s, HeaderOffsetLoRom, "\0GAME"s},
        {"katakana", "\xBD\xB0\xCA\xDF\xB0                ", HeaderOffsetLoRom,
         "\uFF7D\uFF70\uFF8A\uFF9F\uFF70"},
        {"the title 0", "0                    ", HeaderOffsetLoRom, "0"},
    };
    for (const auto& c : cases) {
        Bytes bytes(0x20000);
        // The other fields keep the fixture's defaults. Their checksum words have to pass, or the
        // rows for other places would fall back to 0x81C0.
        PutHeader(bytes, c.offset, HeaderFields{.title = c.title});
        auto image = RomImage::FromBytes(bytes);
        EXPECT_EQ(ReadRomTitle(image), c.expected) << c.name;
    }
}

TEST(ReadRomTitle, IsEmptyWithoutAHeader) {
    // The first double 0xFFFF sends the search to 0x101C0 and the second ends it there, so the
    // fallback to 0x81C0 is not used.
    Bytes corrupt(0x20000);
    PutWords(corrupt, HeaderOffsetLoRomCopier, 0xFFFF, 0xFFFF);
    PutWords(corrupt, HeaderOffsetHiRomCopier, 0xFFFF, 0xFFFF);
    corrupt[HeaderOffsetHiRomCopier] = 'X';  // a title that must not be read
    auto image = RomImage::FromBytes(corrupt);
    EXPECT_EQ(ReadRomTitle(image), "");

    // This reaches the empty result by another path: missing bytes read as 0, all the checks fail,
    // and the fallback block does not fit in the file.
    auto empty = RomImage::FromBytes({});
    EXPECT_EQ(ReadRomTitle(empty), "");
}

}  // namespace
