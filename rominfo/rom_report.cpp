#include "rom_report.h"

#include "licensee.h"
#include "rom_header.h"

namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

struct LicenseOverride {
    std::string_view title;
    std::uint8_t licensee;
    std::string_view text;
};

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

}  // namespace

std::string CountryName(std::uint8_t code) {
    switch (code) {
        case 0:
            return "Japan (NTSC)";
        case 1:
            return "USA (NTSC)";
        case 2:
            return "Australia, Europe, Oceania, Asia (PAL)";
        case 3:
            return "Sweden (PAL)";
        case 4:
            return "Finland (PAL)";
        case 5:
            return "Denmark (PAL)";
        case 6:
            return "France (PAL/SECAM?)";
        case 7:
            return "Holland (PAL)";
        case 8:
            return "Spain (PAL)";
        case 9:
            return "Germany, Austria, Switzerland (PAL)";
        case 10:
            return "Italy (PAL)";
        case 11:
            return "Hong Kong and China (?)";
        case 12:
            return "Indonesia (PAL)";
        case 13:
            return "Korea (PAL)";
        case 16:
            return "BS, Japan (NTSC)";
        case 101:
            return "USA (NTSC), Wisdom Tree";
        default:
            return "Unknown Country Data";
    }
}

std::string CapitalizeTitle(std::string_view text) {
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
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
    report.txtAdditional = path;
    report.enabled = true;
    // Every read comes before the first box changes, so a failed read leaves each box with
    // its initial text.
    const auto unreadable = [&report] {
        report.enabled = false;
        return report;
    };
    if (!image.readable()) {
        return unreadable();
    }

    std::string notes;
    if (std::string body = WrongExtensionNote(path, image); !body.empty()) {
        AppendNote(notes, body);
    }
    if (!image.readable()) {
        return unreadable();
    }
    if (HasCopierSignature(image)) {
        const std::string body = SwcInfoNote(image);
        AppendNote(notes, body);
    }
    if (!image.readable()) {
        return unreadable();
    }
    const HeaderLocation loc = LocateHeader(image);
    if (!image.readable()) {
        return unreadable();
    }
    if (!loc) {
        report.txtAdditional = Lines("This rom contains an invalid / corrupt rom header:",
                                     "Kelvaro can not reliably read any data from this rom!") +
                               std::string(CRLF) + std::string(CRLF);
        return report;
    }
    const HeaderBlock h = ReadHeaderBlock(image, *loc);
    if (!image.readable()) {
        return unreadable();
    }
    const bool atHiRomCopier = (*loc == HeaderOffsetHiRomCopier);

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

    std::string sram;
    switch (h.sramSize) {
        case 0:
            sram = "(No SRAM)";
            break;
        case 1:
            sram = "16 KiloBits SRam ";
            break;
        case 2:
            sram = "32 KiloBits SRam";
            break;
        case 3:
            sram = "64 KiloBits SRam";
            break;
        case 32:
            sram = "Unknown SRam size";
            AppendNote(notes, "Note: Header SRam size byte was 32, probably no Sram.");
            break;
        default:
            sram = "(Unknown)";
            break;
    }

    switch (h.mapMode >> 4) {
        case 0:
            report.txtRomMakeup = "0 - SlowRom";
            break;
        case 1:
            report.txtRomMakeup = "1 - Unknown";
            AppendNote(notes,
                       "Note: Header RomMakeup HiBit noted an unknown Rom Speed, though probably "
                       "FastRom.");
            break;
        case 2:
            report.txtRomMakeup = "2 - FastRom";
            AppendNote(notes, "Note: Should be a FastRom cart, but not 100% sure.");
            break;
        case 3:
            report.txtRomMakeup = "3 - FastRom";
            break;
        case 8:
            report.txtRomMakeup = "8 - BS System";
            AppendNote(notes, "Note: BS system rom? (Snes software distrubuted games)");
            break;
        default:
            break;
    }
    const int mapping = h.mapMode & 0x0F;
    switch (mapping) {
        case 0:
            if (atHiRomCopier) {
                AppendNote(notes, "Note: Tweaked rom! HiRom in header, LoRom by checksum!");
            } else {
                report.txtRomMakeup += ", LoRom";
            }
            break;
        case 1:
            report.txtRomMakeup += ", HiRom";
            break;
        case 5:
            report.txtRomMakeup += ", 48mb Rom";
            break;
        case 8:
            report.txtRomMakeup += ", Wisdom Tree HiRom";
            break;
        default:
            break;
    }

    switch (h.romType) {
        case 0:
            report.txtRomType = "Rom only";
            break;
        case 1:
            report.txtRomType = "Rom and Ram";
            break;
        case 2:
            report.txtRomType = "Rom and Save Ram";
            break;
        case 3:
            report.txtRomType = "Rom and DSP 1";
            break;
        case 4:
            report.txtRomType = "Rom, Ram and DSP 1";
            break;
        case 5:
            report.txtRomType = "Rom, Save Ram and DSP 1";
            break;
        case 16:
            report.txtRomType = "Rom, BS System";
            break;
        case 19:
            report.txtRomType = "Rom and Super FX";
            break;
        case 20:
            report.txtRomType = "Rom, SuperFX, Ram";
            break;
        case 21:
            report.txtRomType = "Rom, SuperFX, Save Ram";
            break;
        case 169:
            report.txtRomType = "Rom, Piggy back?";
            break;
        case 192:
            report.txtRomType = "BSF Rom";
            AppendNote(notes, "Note: Header RomType byte was 192, BS rom image.");
            break;
        case 227:
            report.txtRomType = "Rom, Ram and Gameboy Data";
            break;
        case 246:
            report.txtRomType = "Rom and DSP 2";
            break;
        default:
            break;
    }

    switch (h.romSize) {
        case 3:
            report.txtRomSize = "8 Megabits, Wisdom Tree";
            break;
        case 8:
            report.txtRomSize = "2 Megabits";
            break;
        case 9:
            report.txtRomSize = "4 Megabits";
            break;
        case 10:
            report.txtRomSize = "8 Megabits";
            break;
        case 11:
            report.txtRomSize = "16 Megabits";
            break;
        case 12:
            report.txtRomSize = "32 Megabits";
            break;
        case 13:
            report.txtRomSize = "48 Megabits";
            break;
        case 48:
        case 91:
            report.txtRomSize = "8 Megabits: BS";
            break;
        default:
            break;
    }

    report.txtGameName = CapitalizeTitle(h.title);
    report.txtRomSize += ", " + sram;
    report.txtCountry = region;
    report.txtLicense = license;
    report.txtGameVersion = "1." + std::to_string(h.version);

    if (mapping == 8 && h.romType == 169 && h.romSize == 3) {
        AppendNote(notes,
                   "Note: Wisdom Tree unauthorized rom, all data guessed, particularly Mapper, "
                   "RomType and Romsize.");
    }

    report.txtAdditional = notes.empty() ? "No more infomation was obtained from this rom." : notes;
    return report;
}
