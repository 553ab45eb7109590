/*
 * Checks the report that DecodeRomHeader builds from a path and a ROM image. MakeImage plants a
 * header at a chosen place, RomImage::FromBytes wraps the bytes, and ExpectReport compares the
 * resulting RomReport box by box with an Expected. The note constants are joined in the order the
 * decoder has to append them, and WithChecksumNote adds the closing note computed from the same
 * bytes. Separate tables cover license overrides, type and size codes, country codes and the
 * capitalizing of titles.
 */
#include "rom_report.h"

#include "rom_checksum.h"
#include "rom_fixture.h"
#include "rom_header.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::string_literals;
using rom_fixtures::Bytes;
using rom_fixtures::HeaderFields;
using rom_fixtures::PutCopierHeader;
using rom_fixtures::PutHeader;
using rom_fixtures::PutWords;

namespace {

// Gives a body the same ending as AppendNote does, so expected notes can be joined with a plain +.
std::string Note(const std::string& body) {
    return body + "\r\n\r\n";
}

// The path goes in unchanged, with its letter case and separators, because the report quotes it
// that way.
std::string FigNote(const std::string& path) {
    return Note("This file (" + path +
                ") has the wrong extension.\r\nIt's names as a Pro Action Figher (FIG) file, "
                "while it should be a Super Wildcard/Super Magicom/Super Famicom file "
                "(SWC/SMC/SFC).");
}
// Counterpart of FigNote for swc, smc and sfc names on an image without the copier signature.
std::string SwcExtensionNote(const std::string& path) {
    return Note("This file (" + path +
                ") has the wrong extension.\r\nIt's named a Super Wildcard/Super Magicom/Super "
                "Famicom file (SWC/SMC/SFC), when it should have a Pro Action Fighter (FIG) "
                "extension.");
}
// The body has a line break of its own at the end, so three in a row follow the last line once
// Note has added two.
const std::string kSwcInfo00 = Note(
    "Data from the SWC format's information byte: Possibly invalid data, info byte was "
    "00:\r\n\r\n256kb SRam - Copier Default\r\nDRam memory mapping mode 20\r\nSRam memory mapping "
    "mode 20\r\nSingle File Image\r\nMode 1 Rom Startup\r\n");
// Depends on licensee code 51 alone and appears whether or not the title overrides the license
// text.
const std::string kLicensee51 = Note(
    "License String may be invalid:\r\nThis rom has a license number of 51, which is used for all "
    "Nintendo translated roms, and some hacked roms.");
const std::string kSram32 = Note("Note: Header SRam size byte was 32, probably no Sram.");
// Goes with a mapMode whose high half is 1, as in 0x10.
const std::string kSpeedUnknown =
    Note("Note: Header RomMakeup HiBit noted an unknown Rom Speed, though probably FastRom.");
// Goes with a high half of 2 whatever the mapping: 0x20, 0x21 and 0x28 all bring it, while 0x30
// and 0x31 do not.
const std::string kFastRom = Note("Note: Should be a FastRom cart, but not 100% sure.");
const std::string kBsSystem = Note("Note: BS system rom? (Snes software distrubuted games)");
// Expected when mapMode 0x20 is read at a HiROM place, 0x101C0 or 0xFFC0. The makeup box then
// names no mapping and reads just 2 - FastRom.
const std::string kTweaked = Note("Note: Tweaked rom! HiRom in header, LoRom by checksum!");
const std::string kBsf = Note("Note: Header RomType byte was 192, BS rom image.");
// Needs both a mapMode with low half 8 and romSize 3. The rows with 0x38 and romSize 10, and with
// 0x31 and romSize 3, do without it, so romType 169 is not enough.
const std::string kWisdomTree = Note(
    "Note: Wisdom Tree unauthorized rom, all data guessed, particularly Mapper, RomType and "
    "Romsize.");
// Kept without closing line breaks, because WithChecksumNote adds them when it puts the checksum
// note behind it.
const std::string kNoMore = "No more infomation was obtained from this rom.";
// Already carries its two line breaks, so it must not go through Note. WithChecksumNote also
// recognises a corrupt case by this exact text.
const std::string kCorrupt =
    "This rom contains an invalid / corrupt rom header:\r\nKelvaro can not reliably read any "
    "data from this rom!\r\n\r\n";

// Where the header goes in the generated image.
enum class Layout {
    LoRom,
    LoRomCopier,
    HiRomCopier,
    HiRom,
    HiRomFailing,      // the block at 0xFFC0 fails too: the one at 0x81C0 is read
    LoRomBeforeHiRom,  // blocks at 0x7FC0 and 0xFFC0 both pass
    Corrupt,
};

// A block at 0x81C0 that is read when every test fails.
const HeaderFields kLeftOvers{.title = "LEFT OVERS",
                              .mapMode = 0x20,
                              .romType = 2,
                              .romSize = 9,
                              .sramSize = 3,
                              .country = 0,
                              .licensee = 8,
                              .version = 3,
                              .complement = 0x1234,
                              .checksum = 0x0000};

// copierInfo is optional because 0x00 is a real information byte, so std::nullopt has to stand for
// no copier header. It is independent of the layout: a header at a copier offset does not by
// itself bring the signature.
Bytes MakeImage(Layout layout, std::optional<std::uint8_t> copierInfo, const HeaderFields& h) {
    // All layouts share this size, 256 KiB plus 0x200, so the length tells the decoder nothing
    // about where the header is. Places left at zero fail the checksum test, because 0 | 0 is not
    // 0xFFFF.
    Bytes bytes(0x40200);
    switch (layout) {
        case Layout::LoRom:
            PutHeader(bytes, HeaderOffsetLoRom, h);
            break;
        case Layout::LoRomCopier:
            PutHeader(bytes, HeaderOffsetLoRomCopier, h);
            break;
        case Layout::HiRomCopier:
            PutHeader(bytes, HeaderOffsetHiRomCopier, h);
            break;
        case Layout::HiRom:
            PutHeader(bytes, HeaderOffsetHiRom, h);
            break;
        case Layout::HiRomFailing:
            PutHeader(bytes, HeaderOffsetHiRom, h);
            // Has to follow PutHeader, which writes passing words here. 0x1111 | 0x2222 = 0x3333
            // fails, so the block is skipped.
            PutWords(bytes, HeaderOffsetHiRom, 0x1111, 0x2222);
            // These words fail as well, 0x1234 | 0x0000 = 0x1234, so the block is reached only as
            // the fallback. Its fields differ from those of the case's own header, so the report
            // shows which block was read.
            PutHeader(bytes, HeaderOffsetLoRomCopier, kLeftOvers);
            break;
        case Layout::LoRomBeforeHiRom:
            PutHeader(bytes, HeaderOffsetLoRom, h);
            // The title and mapMode differ from the first block, so a change in the search order
            // would show in the report.
            PutHeader(bytes, HeaderOffsetHiRom, {.title = "NOT THIS ONE", .mapMode = 0x21});
            break;
        case Layout::Corrupt:
            // A block at 0x7FC0 that would pass is never reached.
            PutHeader(bytes, HeaderOffsetLoRom, h);
            // This pair makes the search jump over 0x7FC0 to 0x101C0, where the second pair ends
            // it.
            PutWords(bytes, HeaderOffsetLoRomCopier, 0xFFFF, 0xFFFF);
            PutWords(bytes, HeaderOffsetHiRomCopier, 0xFFFF, 0xFFFF);
            break;
    }
    // Tests for presence, not for value: an information byte of 0 still writes the copier header.
    if (copierInfo) {
        PutCopierHeader(bytes, *copierInfo);
    }
    return bytes;
}

// The defaults are the boxes for the default header, so a table row spells out just what its own
// input changes. The name box keeps the full title width of 21: the 9 characters of the title and
// 12 spaces.
struct Expected {
    std::string makeup = "3 - FastRom, LoRom";
    std::string type = "Rom only";
    std::string size = "8 Megabits, (No SRAM)";
    std::string name = "Star game            ";
    std::string country = "USA (NTSC)";
    std::string license = "1 - Nintendo";
    std::string version = "1.0";
    std::string additional = kNoMore;
};

// The header's own notes (or the no-more text) are followed by the checksum note, whose text the
// checksum table tests; a corrupt header has none.
std::string WithChecksumNote(const std::string& notes, const Bytes& bytes) {
    // Without a header there is nothing to compare a sum with, so the text is already complete.
    if (notes == kCorrupt) {
        return notes;
    }
    auto image = RomImage::FromBytes(bytes);
    const HeaderLocation loc = LocateHeader(image);
    // The value 0 is a mere stopgap for the type: the rows that get this far have a header
    // location.
    const HeaderBlock header = ReadHeaderBlock(image, loc.value_or(0));
    // The no-more text stays in front of the checksum note and gets its line breaks here. Since
    // ChecksumNote itself supplies the expected text, these rows prove that the note is present
    // and comes last, not that its wording is right.
    return (notes == kNoMore ? Note(kNoMore) : notes) +
           Note(ChecksumNote(SumRomImage(image), header));
}

// EXPECT is used rather than ASSERT so that one wrong box does not hide the others. The enabled
// flag must be true for a corrupt header too.
void ExpectReport(const RomReport& r, const Expected& e, const std::string& what) {
    EXPECT_TRUE(r.enabled) << what;
    EXPECT_EQ(r.txtRomMakeup, e.makeup) << what;
    EXPECT_EQ(r.txtRomType, e.type) << what;
    EXPECT_EQ(r.txtRomSize, e.size) << what;
    EXPECT_EQ(r.txtGameName, e.name) << what;
    EXPECT_EQ(r.txtCountry, e.country) << what;
    EXPECT_EQ(r.txtLicense, e.license) << what;
    EXPECT_EQ(r.txtGameVersion, e.version) << what;
    EXPECT_EQ(r.txtAdditional, e.additional) << what;
}

// The default header (title STAR GAME, mapMode 0x30, romType 0, romSize 10, no save RAM,
// country 1, licensee 1, version 0) at 0x7FC0 of "/roms/Star Game.1" has nothing to note.
struct DecodeCase {
    const char* name;
    // The extension 1 brings no extension note, with or without the copier signature.
    std::string path = "/roms/Star Game.1";
    Layout layout = Layout::LoRom;
    std::optional<std::uint8_t> copierInfo;
    HeaderFields header;
    Expected expected;
};

// The notes follow a fixed order: extension, copier byte, licensee 51, SRAM size 32, ROM speed,
// mapping conflict, BS type, Wisdom Tree. One row cannot hold all eight, because the mapping note
// needs a low half of 0 in mapMode and the Wisdom Tree note needs 8. The row with seven notes and
// the one after it therefore fix the order together.
TEST(DecodeRomHeader, FillsEveryBoxAndNoteInOrder) {
    // These are the captions the boxes start with. A corrupt header leaves them untouched and
    // replaces the additional text, so the extension and copier notes are dropped.
    const Expected initial{.makeup = "Rom Makeup",
                           .type = "Rom Type",
                           .size = "Rom Size",
                           .name = "Game Name",
                           .country = "Country",
                           .license = "Lisence",
                           .version = "Game Version",
                           .additional = kCorrupt};
    // The high half of mapMode gives the number and speed, the low half the mapping: 0x31 is 3 -
    // FastRom and HiRom. An unnamed high half leaves the caption, so 0xA0 gives Rom Makeup, LoRom.
    // An unnamed low half adds nothing, so 0x32 gives 3 - FastRom. The ROM size box also keeps its
    // caption for an unknown code, while sramSize 4 gives (Unknown).
    const DecodeCase cases[] = {
        {.name = "nothing to note"},
        {.name = "header behind a copier header in a .1 file",
         .layout = Layout::LoRomCopier,
         .copierInfo = 0x30,
         .expected = {.additional = Note("Data from the SWC format's information byte: No "
                                         "SRam\r\nDRam memory mapping mode 20\r\nSRam memory "
                                         "mapping mode 20\r\nSingle File Image\r\nMode 1 Rom "
                                         "Startup\r\n")}},
        {.name = ".sfc without signature holds only the extension note",
         .path = "/roms/Star Game.sfc",
         .expected = {.additional = SwcExtensionNote("/roms/Star Game.sfc")}},
        {.name = ".fig with signature: extension note, then copier note",
         .path = "C:\\ROMS\\GAME.FIG",
         .layout = Layout::LoRomCopier,
         .copierInfo = 0x00,
         .expected = {.additional = FigNote("C:\\ROMS\\GAME.FIG") + kSwcInfo00}},
        {.name = "corrupt header in a .fig with signature drops both notes",
         .path = "/roms/x.fig",
         .layout = Layout::Corrupt,
         .copierInfo = 0x00,
         .header = {.licensee = 51},
         .expected = initial},
        {.name = "CHRONO TRIGGER, licensee 51",
         .header = {.title = "CHRONO TRIGGER", .licensee = 51},
         .expected = {.name = "Chrono trigger       ",
                      .license = "51 - *Square",
                      .additional = kLicensee51}},
        {.name = "licensee 51, title not overridden",
         .header = {.licensee = 51},
         .expected = {.license = "51 - Other, but licensed by Nintendo",
                      .additional = kLicensee51}},
        {.name = "argona, licensee 0",
         .header = {.title = "Copyright 1993 argona", .licensee = 0},
         .expected = {.name = "Copyright 1993 argona", .license = "0 - Invalid, Unknown Rom"}},
        {.name = "argona, licensee 51",
         .header = {.title = "Copyright 1993 argona", .licensee = 51},
         .expected = {.name = "Copyright 1993 argona",
                      .license = "51 - Other, but licensed by Nintendo",
                      .additional = kLicensee51}},
        {.name = "unknown licensee",
         .header = {.licensee = 62},
         .expected = {.license = "62 - Unknown"}},
        {.name = "licensee 255",
         .header = {.licensee = 255},
         .expected = {.license = "255 - Hudson Soft"}},
        {.name = "mapMode 0x20 at 0x7FC0",
         .header = {.mapMode = 0x20},
         .expected = {.makeup = "2 - FastRom, LoRom", .additional = kFastRom}},
        {.name = "mapMode 0x31",
         .header = {.mapMode = 0x31},
         .expected = {.makeup = "3 - FastRom, HiRom"}},
        {.name = "mapMode 0x20 at 0x101C0",
         .layout = Layout::HiRomCopier,
         .header = {.mapMode = 0x20},
         .expected = {.makeup = "2 - FastRom", .additional = kFastRom + kTweaked}},
        {.name = "mapMode 0x31 at 0x101C0",
         .layout = Layout::HiRomCopier,
         .header = {.mapMode = 0x31},
         .expected = {.makeup = "3 - FastRom, HiRom"}},
        {.name = "headerless HiROM found at 0xFFC0",
         .path = "/roms/High Road.sfc",
         .layout = Layout::HiRom,
         .header = {.title = "HIGH ROAD",
                    .mapMode = 0x21,
                    .romType = 2,
                    .romSize = 11,
                    .sramSize = 3,
                    .country = 2,
                    .licensee = 51,
                    .version = 1},
         .expected = {.makeup = "2 - FastRom, HiRom",
                      .type = "Rom and Save Ram",
                      .size = "16 Megabits, 64 KiloBits SRam",
                      .name = "High road            ",
                      .country = "Australia, Europe, Oceania, Asia (PAL)",
                      .license = "51 - Other, but licensed by Nintendo",
                      .version = "1.1",
                      .additional =
                          SwcExtensionNote("/roms/High Road.sfc") + kLicensee51 + kFastRom}},
        {.name = "mapMode 0x20 at 0xFFC0",
         .layout = Layout::HiRom,
         .header = {.mapMode = 0x20},
         .expected = {.makeup = "2 - FastRom", .additional = kFastRom + kTweaked}},
        {.name = "mapMode 0x31 at 0xFFC0",
         .layout = Layout::HiRom,
         .header = {.mapMode = 0x31},
         .expected = {.makeup = "3 - FastRom, HiRom"}},
        {.name = "headerless HiROM whose 0xFFC0 block fails too reads 0x81C0",
         .layout = Layout::HiRomFailing,
         .header = {.mapMode = 0x31},
         .expected = {.makeup = "2 - FastRom, LoRom",
                      .type = "Rom and Save Ram",
                      .size = "4 Megabits, 64 KiloBits SRam",
                      .name = "Left overs           ",
                      .country = "Japan (NTSC)",
                      .license = "8 - Capcom",
                      .version = "1.3",
                      .additional = kFastRom}},
        {.name = "0x7FC0 passes before 0xFFC0",
         .layout = Layout::LoRomBeforeHiRom,
         .header = {.mapMode = 0x20},
         .expected = {.makeup = "2 - FastRom, LoRom", .additional = kFastRom}},
        {.name = "mapMode 0x45",
         .header = {.mapMode = 0x45},
         .expected = {.makeup = "Rom Makeup, 48mb Rom"}},
        {.name = "mapMode 0x00",
         .header = {.mapMode = 0x00},
         .expected = {.makeup = "0 - SlowRom, LoRom"}},
        {.name = "mapMode 0x10",
         .header = {.mapMode = 0x10},
         .expected = {.makeup = "1 - Unknown, LoRom", .additional = kSpeedUnknown}},
        {.name = "mapMode 0x80",
         .header = {.mapMode = 0x80},
         .expected = {.makeup = "8 - BS System, LoRom", .additional = kBsSystem}},
        {.name = "mapMode 0xA0",
         .header = {.mapMode = 0xA0},
         .expected = {.makeup = "Rom Makeup, LoRom"}},
        {.name = "mapMode 0xF3", .header = {.mapMode = 0xF3}, .expected = {.makeup = "Rom Makeup"}},
        {.name = "mapMode 0x32",
         .header = {.mapMode = 0x32},
         .expected = {.makeup = "3 - FastRom"}},
        {.name = "romSize 10, sramSize 1",
         .header = {.romSize = 10, .sramSize = 1},
         .expected = {.size = "8 Megabits, 16 KiloBits SRam "}},
        {.name = "romSize 7, sramSize 0",
         .header = {.romSize = 7, .sramSize = 0},
         .expected = {.size = "Rom Size, (No SRAM)"}},
        {.name = "sramSize 32",
         .header = {.sramSize = 32},
         .expected = {.size = "8 Megabits, Unknown SRam size", .additional = kSram32}},
        {.name = "sramSize 2",
         .header = {.sramSize = 2},
         .expected = {.size = "8 Megabits, 32 KiloBits SRam"}},
        {.name = "sramSize 3",
         .header = {.sramSize = 3},
         .expected = {.size = "8 Megabits, 64 KiloBits SRam"}},
        {.name = "sramSize 4",
         .header = {.sramSize = 4},
         .expected = {.size = "8 Megabits, (Unknown)"}},
        {.name = "romType 192",
         .header = {.romType = 192},
         .expected = {.type = "BSF Rom", .additional = kBsf}},
        {.name = "romType 6", .header = {.romType = 6}, .expected = {.type = "Rom Type"}},
        {.name = "Wisdom Tree",
         .header = {.mapMode = 0x28, .romType = 169, .romSize = 3},
         .expected = {.makeup = "2 - FastRom, Wisdom Tree HiRom",
                      .type = "Rom, Piggy back?",
                      .size = "8 Megabits, Wisdom Tree, (No SRAM)",
                      .additional = kFastRom + kWisdomTree}},
        {.name = "Wisdom Tree note needs romSize 3",
         .header = {.mapMode = 0x38, .romType = 169, .romSize = 10},
         .expected = {.makeup = "3 - FastRom, Wisdom Tree HiRom", .type = "Rom, Piggy back?"}},
        {.name = "Wisdom Tree note needs mapping 8",
         .header = {.mapMode = 0x31, .romType = 169, .romSize = 3},
         .expected = {.makeup = "3 - FastRom, HiRom",
                      .type = "Rom, Piggy back?",
                      .size = "8 Megabits, Wisdom Tree, (No SRAM)"}},
        {.name = "every note, in order",
         .path = "/roms/x.fig",
         .layout = Layout::HiRomCopier,
         .copierInfo = 0x00,
         .header = {.mapMode = 0x20, .romType = 192, .sramSize = 32, .licensee = 51},
         .expected = {.makeup = "2 - FastRom",
                      .type = "BSF Rom",
                      .size = "8 Megabits, Unknown SRam size",
                      .license = "51 - Other, but licensed by Nintendo",
                      .additional = FigNote("/roms/x.fig") + kSwcInfo00 + kLicensee51 + kSram32 +
                                    kFastRom + kTweaked + kBsf}},
        {.name = "Wisdom Tree note last",
         .path = "/roms/x.smc",
         .header = {.mapMode = 0x88, .romType = 169, .romSize = 3, .sramSize = 32, .licensee = 51},
         .expected = {.makeup = "8 - BS System, Wisdom Tree HiRom",
                      .type = "Rom, Piggy back?",
                      .size = "8 Megabits, Wisdom Tree, Unknown SRam size",
                      .license = "51 - Other, but licensed by Nintendo",
                      .additional = SwcExtensionNote("/roms/x.smc") + kLicensee51 + kSram32 +
                                    kBsSystem + kWisdomTree}},
        {.name = "version 255", .header = {.version = 255}, .expected = {.version = "1.255"}},
        {.name = "version 10", .header = {.version = 10}, .expected = {.version = "1.10"}},
        {.name = "country 101",
         .header = {.country = 101},
         .expected = {.country = "USA (NTSC), Wisdom Tree"}},
        {.name = "country 14",
         .header = {.country = 14},
         .expected = {.country = "Unknown Country Data"}},
        {.name = "NULs stay in the title",
         .header = {.title = "AB\0CD"s + std::string(16, '\0')},
         .expected = {.name = "Ab\0cd"s + std::string(16, '\0')}},
        {.name = "case changes touch A-Z and a-z only",
         .header = {.title = "\xE9T\xC9 GAME"},
         .expected = {.name = "\u00E9t\uFF89 game" + std::string(13, ' ')}},
        {.name = "title compared without regard to case",
         .header = {.title = "yoshi's island", .licensee = 51},
         .expected = {.name = "Yoshi's island       ",
                      .license = "51 - *Nintendo",
                      .additional = kLicensee51}},
    };
    for (const auto& c : cases) {
        // Kept in a variable because the bytes are needed twice, for the decoder's image and for
        // the expected checksum note.
        const Bytes bytes = MakeImage(c.layout, c.copierInfo, c.header);
        auto image = RomImage::FromBytes(bytes);
        // A copy, because the table is const and its notes lack the checksum note.
        Expected expected = c.expected;
        expected.additional = WithChecksumNote(expected.additional, bytes);
        ExpectReport(DecodeRomHeader(c.path, image), expected, c.name);
    }
}

TEST(DecodeRomHeader, LicenseOverridesNeedTheWholeTitleAndTheirCode) {
    const struct {
        std::string title;
        std::uint8_t licensee;
        std::string expected;
    } cases[] = {
        {"CHRONO TRIGGER", 51, "51 - *Square"},
        {"ROCKMAN 7 FIX (J)", 51, "51 - *Capcom"},
        {"DONKEY KONG COUNTRY 2", 51, "51 - *Rare"},
        {"SFX SUPERBUTOUDEN3", 51, "51 - *Bandai"},
        {"TETRIS ATTACK", 51, "51 - *Nintendo / Intelligent Systems"},
        {"COPYRIGHT 1993 ARGONA", 0, "0 - Invalid, Unknown Rom"},
        {"SEIKENDENSETSU3", 51, "51 - *Square"},
        {"YOSHI'S ISLAND", 51, "51 - *Nintendo"},
        {"CHRONO TRIGGER", 0, "0 - Invalid License"},
        {"CHRONO TRIGGER", 1, "1 - Nintendo"},
        {" CHRONO TRIGGER", 51, "51 - Other, but licensed by Nintendo"},
        {"CHRONO TRIGGER"s + std::string(7, '\0'), 51, "51 - Other, but licensed by Nintendo"},
        {"CHRONO TRIGGER 2", 51, "51 - Other, but licensed by Nintendo"},
    };
    for (const auto& c : cases) {
        // PutHeader fills short titles up with spaces, so a title of 14 characters is stored with
        // 7 spaces behind it. The NUL row fills all 21 places itself and gets no such padding.
        auto image = RomImage::FromBytes(MakeImage(
            Layout::LoRom, std::nullopt, HeaderFields{.title = c.title, .licensee = c.licensee}));
        EXPECT_EQ(DecodeRomHeader("GAME.1", image).txtLicense, c.expected) << c.title;
    }
}

// One code goes into romType and romSize at once, so each row checks two unrelated tables. A table
// without an entry leaves its caption in the box; in these rows only code 3 is known to both. From
// 8 to 12 the size doubles at each step, from 2 to 32 Megabits, but 13 is 48 and not 64, so a
// doubling formula would fail there.
TEST(DecodeRomHeader, CartridgeTypeAndRomSizeTables) {
    const struct {
        std::uint8_t code;
        const char* type;
        const char* size;  // before ", (No SRAM)"
    } cases[] = {
        {0, "Rom only", "Rom Size"},
        {1, "Rom and Ram", "Rom Size"},
        {2, "Rom and Save Ram", "Rom Size"},
        {3, "Rom and DSP 1", "8 Megabits, Wisdom Tree"},
        {4, "Rom, Ram and DSP 1", "Rom Size"},
        {5, "Rom, Save Ram and DSP 1", "Rom Size"},
        {7, "Rom Type", "Rom Size"},
        {8, "Rom Type", "2 Megabits"},
        {9, "Rom Type", "4 Megabits"},
        {10, "Rom Type", "8 Megabits"},
        {11, "Rom Type", "16 Megabits"},
        {12, "Rom Type", "32 Megabits"},
        {13, "Rom Type", "48 Megabits"},
        {14, "Rom Type", "Rom Size"},
        {16, "Rom, BS System", "Rom Size"},
        {19, "Rom and Super FX", "Rom Size"},
        {20, "Rom, SuperFX, Ram", "Rom Size"},
        {21, "Rom, SuperFX, Save Ram", "Rom Size"},
        {48, "Rom Type", "8 Megabits: BS"},
        {91, "Rom Type", "8 Megabits: BS"},
        {169, "Rom, Piggy back?", "Rom Size"},
        {192, "BSF Rom", "Rom Size"},
        {227, "Rom, Ram and Gameboy Data", "Rom Size"},
        {246, "Rom and DSP 2", "Rom Size"},
        {255, "Rom Type", "Rom Size"},
    };
    for (const auto& c : cases) {
        auto image = RomImage::FromBytes(MakeImage(
            Layout::LoRom, std::nullopt, HeaderFields{.romType = c.code, .romSize = c.code}));
        const RomReport r = DecodeRomHeader("GAME.1", image);
        EXPECT_EQ(r.txtRomType, c.type) << int{c.code};
        // sramSize keeps its default of no save RAM, so the suffix follows every size here, even
        // the bare caption.
        EXPECT_EQ(r.txtRomSize, std::string(c.size) + ", (No SRAM)") << int{c.code};
    }
}

TEST(CountryName, NamesEveryListedRegion) {
    // The position in the list is the country code, 0 to 13, so the order of the entries matters.
    const char* const listed[] = {"Japan (NTSC)",
                                  "USA (NTSC)",
                                  "Australia, Europe, Oceania, Asia (PAL)",
                                  "Sweden (PAL)",
                                  "Finland (PAL)",
                                  "Denmark (PAL)",
                                  "France (PAL/SECAM?)",
                                  "Holland (PAL)",
                                  "Spain (PAL)",
                                  "Germany, Austria, Switzerland (PAL)",
                                  "Italy (PAL)",
                                  "Hong Kong and China (?)",
                                  "Indonesia (PAL)",
                                  "Korea (PAL)"};
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end. Trying all 256 codes also catches a name given to a code that should have none.
    for (int code = 0; code < 256; ++code) {
        // Unknown is assumed first and replaced for the known codes. The list stops at 13 and 16
        // stands apart, so 14 and 15 stay unknown.
        std::string expected = "Unknown Country Data";
        if (code < 14) {
            expected = listed[code];
        } else if (code == 16) {
            expected = "BS, Japan (NTSC)";
        } else if (code == 101) {
            expected = "USA (NTSC), Wisdom Tree";
        }
        EXPECT_EQ(CountryName(static_cast<std::uint8_t>(code)), expected) << code;
    }
}

TEST(CapitalizeTitle, UpperFirstLowerRestKeepingLength) {
    const struct {
        std::string text, expected;
    } cases[] = {
        {"CHRONO TRIGGER       ", "Chrono trigger       "},
        {"chrono trigger", "Chrono trigger"},
        {"sKY rACER", "Sky racer"},
        {" STAR", " star"},
        {"\0ABC"s, "\0abc"s},
        {"A\0B\0"s, "A\0b\0"s},
        {"1UP", "1up"},
        {"\u00E9T\u00C9", "\u00E9t\u00C9"},
        {"\uFF71A", "\uFF71a"},
        {"", ""},
        {"x", "X"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapitalizeTitle(c.text), c.expected) << c.text;
    }
}

}  // namespace
