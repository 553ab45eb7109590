/*
 * Turns a ROM's internal header into the texts of a RomReport. DecodeRomHeader first does all its
 * reading, in the order extension and copier notes, header location, header block, checksum, and
 * gives up with the boxes untouched if the image turns unreadable on the way. Then it looks each
 * header code up in a constant table, which supplies a box's text and sometimes a note. The notes
 * gather in one string in the order of the calls and replace the path in txtAdditional at the end.
 */
#include "rom_report.h"

#include "ascii_case.h"
#include "licensee.h"
#include "rom_checksum.h"
#include "rom_header.h"

#include <span>

namespace {

// One row of a code table: the text for a code, and the note it adds ("" for none).
struct Row {
    // Header bytes and nibbles are widened to int, so one table type serves both.
    int code;
    std::string_view text;
    std::string_view note = {};
};

// Gives the first row with this code, or nullptr for an unlisted one. The tables are constants
// with static storage, so the pointer stays valid.
const Row* Find(std::span<const Row> table, int code) {
    for (const Row& row : table) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

constexpr Row kCountries[] = {
    {0, "Japan (NTSC)"},
    {1, "USA (NTSC)"},
    {2, "Australia, Europe, Oceania, Asia (PAL)"},
    {3, "Sweden (PAL)"},
    {4, "Finland (PAL)"},
    {5, "Denmark (PAL)"},
    {6, "France (PAL/SECAM?)"},
    {7, "Holland (PAL)"},
    {8, "Spain (PAL)"},
    {9, "Germany, Austria, Switzerland (PAL)"},
    {10, "Italy (PAL)"},
    {11, "Hong Kong and China (?)"},
    {12, "Indonesia (PAL)"},
    {13, "Korea (PAL)"},
    {16, "BS, Japan (NTSC)"},
    {101, "USA (NTSC), Wisdom Tree"},
};

// By the high nibble of mapMode.
constexpr Row kRomSpeeds[] = {
    {0, "0 - SlowRom"},
    {1, "1 - Unknown",
     "Note: Header RomMakeup HiBit noted an unknown Rom Speed, though probably FastRom."},
    {2, "2 - FastRom", "Note: Should be a FastRom cart, but not 100% sure."},
    {3, "3 - FastRom"},
    {8, "8 - BS System", "Note: BS system rom? (Snes software distrubuted games)"},
};

// By the low nibble of mapMode; mapping 0 depends on where the header was found.
constexpr Row kMappings[] = {
    {1, ", HiRom"},
    {5, ", 48mb Rom"},
    {8, ", Wisdom Tree HiRom"},
};

// Codes are in decimal: 19 is the byte 0x13, 227 is 0xE3. A byte without a row leaves the box at
// its initial text.
constexpr Row kRomTypes[] = {
    {0, "Rom only"},
    {1, "Rom and Ram"},
    {2, "Rom and Save Ram"},
    {3, "Rom and DSP 1"},
    {4, "Rom, Ram and DSP 1"},
    {5, "Rom, Save Ram and DSP 1"},
    {16, "Rom, BS System"},
    {19, "Rom and Super FX"},
    {20, "Rom, SuperFX, Ram"},
    {21, "Rom, SuperFX, Save Ram"},
    {169, "Rom, Piggy back?"},
    {192, "BSF Rom", "Note: Header RomType byte was 192, BS rom image."},
    {227, "Rom, Ram and Gameboy Data"},
    {246, "Rom and DSP 2"},
};

// From 8 to 12 each code doubles the size, 2 to 32 Megabits. The step to 13 gives 48 and not 64,
// so a shift by the code would not serve for the whole table.
constexpr Row kRomSizes[] = {
    {3, "8 Megabits, Wisdom Tree"},
    {8, "2 Megabits"},
    {9, "4 Megabits"},
    {10, "8 Megabits"},
    {11, "16 Megabits"},
    {12, "32 Megabits"},
    {13, "48 Megabits"},
    {48, "8 Megabits: BS"},
    {91, "8 Megabits: BS"},
};

// These texts are not shown alone: they follow the ROM size in the same box, as in "8 Megabits, 64
// KiloBits SRam".
constexpr Row kSramSizes[] = {
    {0, "(No SRAM)"},
    {1, "16 KiloBits SRam "},
    {2, "32 KiloBits SRam"},
    {3, "64 KiloBits SRam"},
    {32, "Unknown SRam size", "Note: Header SRam size byte was 32, probably no Sram."},
};

// A licence text for one known title. It applies only when the licensee byte agrees as well, so
// another release under the same title keeps its table name.
struct LicenseOverride {
    std::string_view title;
    std::uint8_t licensee;
    std::string_view text;
};

// The titles are padded with spaces to 21 characters because HeaderBlock's title is not trimmed; a
// new entry needs the same padding to match. Case does not matter. The titles all differ, so at
// most one entry applies and their order is free.
constexpr LicenseOverride kLicenseOverrides[] = {
    {"Chrono trigger       ", 51, "51 - *Square"},
    {"Rockman 7 fix (j)    ", 51, "51 - *Capcom"},
    {"Donkey kong country 2", 51, "51 - *Rare"},
    {"Sfx superbutouden3   ", 51, "51 - *Bandai"},
    {"Tetris attack        ", 51, "51 - *Nintendo / Intelligent Systems"},
    {"Copyright 1993 argona", 0, "0 - Invalid, Unknown Rom"},
    {"SeikenDensetsu3      ", 51, "51 - *Square"},
    {"YOSHI'S ISLAND       ", 51, "51 - *Nintendo"},
};

std::string Lines(std::string_view first, std::string_view second) {
    std::string text(first);
    text += CRLF;
    text += second;
    return text;
}

// Replaces text by the row's text, if the code has a row, and appends the row's note.
void ApplyRow(std::span<const Row> table, int code, std::string& text, std::string& notes) {
    if (const Row* row = Find(table, code)) {
        text = row->text;
        if (!row->note.empty()) {
            AppendNote(notes, row->note);
        }
    }
}

}  // namespace

std::string CountryName(std::uint8_t code) {
    const Row* row = Find(kCountries, code);
    return std::string(row ? row->text : "Unknown Country Data");
}

std::string CapitalizeTitle(std::string_view text) {
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        // Works byte by byte, which suits UTF-8 here because only ASCII letters change: "CHRONO
        // TRIGGER" becomes "Chrono trigger".
        result[i] = (i == 0) ? AsciiUpper(result[i]) : AsciiLower(result[i]);
    }
    return result;
}

RomReport DecodeRomHeader(const std::string& path) {
    RomImage image(path);
    return DecodeRomHeader(path, image);
}

RomReport DecodeRomHeader(const std::string& path, RomImage& image) {
    RomReport report;
    // Set at once so that every failure below returns the path in this box.
    report.txtAdditional = path;
    report.enabled = true;
    // Every read comes before the first box changes, so after a failed read each box still
    // holds its initial text.
    const auto unreadable = [&report] {
        report.enabled = false;
        return report;
    };
    if (!image.readable()) {
        return unreadable();
    }

    std::string notes;
    if (const std::string body = WrongExtensionNote(path, image); !body.empty()) {
        AppendNote(notes, body);
    }
    // A failed signature read looks like a missing signature and may have produced a note;
    // returning here drops it with the rest.
    if (!image.readable()) {
        return unreadable();
    }
    if (HasCopierSignature(image)) {
        AppendNote(notes, SwcInfoNote(image));
    }
    if (!image.readable()) {
        return unreadable();
    }
    const HeaderLocation loc = LocateHeader(image);
    if (!image.readable()) {
        return unreadable();
    }
    // The file was read well but has no usable header. The report stays enabled, its boxes keep
    // their initial texts, and notes gathered so far are not shown.
    if (!loc) {
        report.txtAdditional.clear();
        AppendNote(report.txtAdditional,
                   Lines("This rom contains an invalid / corrupt rom header:",
                         "Kelvaro can not reliably read any data from this rom!"));
        return report;
    }
    const HeaderBlock h = ReadHeaderBlock(image, *loc);
    if (!image.readable()) {
        return unreadable();
    }
    // The one read of the whole image, still before any box changes.
    const RomChecksum checksum = SumRomImage(image);
    if (!image.readable()) {
        return unreadable();
    }
    // The fall-back offset 0x81C0 counts as LoROM.
    const bool atHiRom = IsHiRomHeaderOffset(*loc);

    const std::string region = CountryName(h.country);

    std::string license = std::to_string(h.licensee) + " - " + LicenseeName(h.licensee);
    if (h.licensee == 51) {
        AppendNote(notes, Lines("License String may be invalid:",
                                "This rom has a license number of 51, which is used for all "
                                "Nintendo translated roms, and some hacked roms."));
    }
    for (const auto& entry : kLicenseOverrides) {
        if (h.licensee == entry.licensee && EqualsIgnoringCase(h.title, entry.title)) {
            license = entry.text;
        }
    }

    std::string sram = "(Unknown)";
    ApplyRow(kSramSizes, h.sramSize, sram, notes);

    // The high nibble gives the speed and the low one the mapping: 0x31 reads as "3 - FastRom" and
    // then ", HiRom". The speed must come first, since its text replaces the box while the mapping
    // is appended.
    ApplyRow(kRomSpeeds, h.mapMode >> 4, report.txtRomMakeup, notes);
    const int mapping = h.mapMode & 0x0F;
    if (mapping == 0) {
        // The header names LoROM but was found at a HiROM offset, so a note takes the place of the
        // mapping text.
        if (atHiRom) {
            AppendNote(notes, "Note: Tweaked rom! HiRom in header, LoRom by checksum!");
        } else {
            report.txtRomMakeup += ", LoRom";
        }
    } else if (const Row* row = Find(kMappings, mapping)) {
        report.txtRomMakeup += row->text;
    }

    ApplyRow(kRomTypes, h.romType, report.txtRomType, notes);

    std::string unusedNotes;  // the size table adds none
    ApplyRow(kRomSizes, h.romSize, report.txtRomSize, unusedNotes);

    report.txtGameName = CapitalizeTitle(h.title);
    // Appended only now because the size row above replaces the whole text.
    report.txtRomSize += ", " + sram;
    report.txtCountry = region;
    report.txtLicense = license;
    // A version byte of 0 gives "1.0".
    report.txtGameVersion = "1." + std::to_string(h.version);

    // All three codes must meet for this note; each alone only selects its own row.
    if (mapping == 8 && h.romType == 169 && h.romSize == 3) {
        AppendNote(notes,
                   "Note: Wisdom Tree unauthorized rom, all data guessed, particularly Mapper, "
                   "RomType and Romsize.");
    }

    // Asked before the checksum note goes in, since after that notes is never empty.
    if (notes.empty()) {
        AppendNote(notes, "No more infomation was obtained from this rom.");
    }
    AppendNote(notes, ChecksumNote(checksum, h));
    report.txtAdditional = notes;
    return report;
}
