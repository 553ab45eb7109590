/*
 * Finds and decodes the 32-byte internal header of a ROM image, and words the notes about a copier
 * header in front of it. LocateHeader picks the offset, at which ReadHeaderBlock or ReadRomTitle
 * then reads; both turn the title bytes into UTF-8 through TitleFromBytes. Every read goes through
 * a RomImage, which gives zeros on failure, so a result counts only if readable() is still true
 * afterwards.
 */
#include "rom_header.h"

#include "ascii_case.h"

#include <array>

namespace {

// Encodes one code point below 0x10000 in one, two or three bytes. There is no four-byte form;
// TitleFromBytes passes nothing above U+FF9F. U+FF71 becomes EF BD B1.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string WrongExtensionBody(std::string_view path, std::string_view second) {
    std::string body = "This file (";
    body += path;
    body += ") has the wrong extension.";
    body += CRLF;
    body += second;
    return body;
}

}  // namespace

std::string TitleFromBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Three bytes is the longest form of one title byte, that of a katakana character, so the text
    // never has to grow.
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t b : bytes) {
        // 0xB1 lies 0x10 past 0xA1 and so becomes U+FF71.
        if (b >= 0xA1 && b <= 0xDF) {
            AppendUtf8(text, U'\uFF61' + (b - 0xA1));
        } else {
            AppendUtf8(text, b);
        }
    }
    return text;
}

void AppendNote(std::string& notes, std::string_view body) {
    notes += body;
    notes += CRLF;
    notes += CRLF;
}

std::string FileExtension(std::string_view path) {
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    return std::string(path.substr(dot + 1));
}

bool HasCopierSignature(RomImage& image) {
    std::array<std::uint8_t, 3> bytes{};
    // A short file or a failed read leaves zeros here and gives false; the caller tells the two
    // apart by readable().
    image.Read(8, bytes);
    return bytes[0] == 0xAA && bytes[1] == 0xBB && bytes[2] == 0x04;
}

std::string WrongExtensionNote(std::string_view path, RomImage& image) {
    // The signature is read for these four extensions only. FIG is at odds with its presence, the
    // other three with its absence.
    const std::string ext = FileExtension(path);
    if (EqualsIgnoringCase(ext, "FIG")) {
        if (HasCopierSignature(image)) {
            return WrongExtensionBody(
                path,
                "It's names as a Pro Action Figher (FIG) file, while it should be a Super "
                "Wildcard/Super Magicom/Super Famicom file (SWC/SMC/SFC).");
        }
    } else if (EqualsIgnoringCase(ext, "SWC") || EqualsIgnoringCase(ext, "SFC") ||
               EqualsIgnoringCase(ext, "SMC")) {
        if (!HasCopierSignature(image)) {
            return WrongExtensionBody(
                path,
                "It's named a Super Wildcard/Super Magicom/Super Famicom file (SWC/SMC/SFC), "
                "when it should have a Pro Action Fighter (FIG) extension.");
        }
    }
    return {};
}

std::string BitString(std::uint64_t value) {
    std::string digits;
    for (int n = 63; n >= 0; --n) {
        if ((value >> n) & 1) {
            digits += '1';
        } else if (!digits.empty()) {
            digits += '0';
        }
    }
    return digits.empty() ? std::string("-E-") : digits;
}

std::string SwcInfoNote(RomImage& image) {
    const std::uint8_t info = image.ByteAt(1);
    std::string text;
    std::string bits;
    // BitString gives "-E-" for 0, which could not be indexed as digits below.
    if (info == 0) {
        bits = "00000000";
        text = "Possibly invalid data, info byte was 00:";
        text += CRLF;
        text += CRLF;
    } else {
        bits = BitString(info);
    }
    // The indexes below need eight digits. A byte has at most eight, so the count cannot wrap:
    // 0x0C gives "1100" and then "00001100".
    bits.insert(0, 8 - bits.size(), '0');
    // bits[k - 1] is digit k: digit 1 is bit 7, digit 8 is bit 0.
    const auto line = [&text](std::string_view words) {
        text += words;
        text += CRLF;
    };
    // Bit 4 comes first and bit 5 second: 0x20 sets bit 5 alone, gives "01" and reads as 64kb.
    const std::string sram{bits[3], bits[2]};
    if (sram == "00") {
        line("256kb SRam - Copier Default");
    } else if (sram == "01") {
        line("64kb SRam");
    } else if (sram == "10") {
        line("16kb SRam");
    } else {
        line("No SRam");
    }
    line(bits[4] == '0' ? "DRam memory mapping mode 20" : "DRam memory mapping mode 21 (HiRom)");
    line(bits[5] == '0' ? "SRam memory mapping mode 20" : "SRam memory mapping mode 21 (HiRom)");
    line(bits[6] == '0' ? "Single File Image" : "Multi File Image - Joined?");
    line(bits[7] == '0' ? "Mode 1 Rom Startup" : "Mode 0 Rom Startup");
    return "Data from the SWC format's information byte: " + text;
}

HeaderLocation LocateHeader(RomImage& image) {
    HeaderLocation found;
    std::uint64_t loc = HeaderOffsetLoRomCopier;
    for (int test = 0; test < 4 && image.readable(); ++test) {
        const std::uint16_t complement = image.WordAt(loc + 28);
        const std::uint16_t checksum = image.WordAt(loc + 30);
        // Tested before the OR below, which two words of 0xFFFF would pass. At a LoROM offset the
        // search jumps to 0x101C0, at a HiROM offset it ends without a header.
        if (complement == 0xFFFF && checksum == 0xFFFF) {
            if (IsHiRomHeaderOffset(loc)) {
                break;
            }
            loc = HeaderOffsetHiRomCopier;
        } else if ((complement | checksum) == 0xFFFF) {
            // Complementary words fill each other's zero bits: 0x1234 | 0xEDCB is 0xFFFF.
            found = loc;
            break;
        } else if (loc == HeaderOffsetHiRom) {
            found = HeaderOffsetLoRomCopier;  // read as if it had passed
            break;
        } else if (loc == HeaderOffsetHiRomCopier) {
            loc = HeaderOffsetHiRom;  // most dumps carry no copier header
        } else {
            loc = (loc == HeaderOffsetLoRomCopier) ? HeaderOffsetLoRom : HeaderOffsetHiRomCopier;
        }
    }
    // Bytes past the end read as 0, so a short file can reach the fall-back too. A header at
    // 0x7FC0 needs a file of at least 0x7FE0 bytes.
    if (!image.readable() || !found || *found + HeaderBlockSize > image.size()) {
        return std::nullopt;
    }
    return found;
}

HeaderBlock ReadHeaderBlock(RomImage& image, std::uint64_t offset) {
    std::array<std::uint8_t, HeaderBlockSize> b{};
    image.Read(offset, b);
    HeaderBlock block;
    block.title = TitleFromBytes(std::span(b).first(HeaderTitleSize));
    block.mapMode = b[21];
    block.romType = b[22];
    block.romSize = b[23];
    block.sramSize = b[24];
    block.country = b[25];
    block.licensee = b[26];
    block.version = b[27];
    // Low byte first, at the same offsets 28 and 30 that LocateHeader tests.
    block.complement = static_cast<std::uint16_t>(b[28] | (b[29] << 8));
    block.checksum = static_cast<std::uint16_t>(b[30] | (b[31] << 8));
    return block;
}

std::string ReadRomTitle(RomImage& image) {
    const HeaderLocation loc = LocateHeader(image);
    if (!loc) {
        return {};
    }
    std::array<std::uint8_t, HeaderTitleSize> bytes{};
    image.Read(*loc, bytes);
    if (!image.readable()) {
        return {};
    }
    std::string title = TitleFromBytes(bytes);
    const auto first = title.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    // No multi-byte UTF-8 character contains the space byte, so trimming by bytes splits none. "
    // AB " has first 2 and last 3, which leaves two bytes.
    return title.substr(first, title.find_last_not_of(' ') - first + 1);
}

std::string ReadRomTitle(const std::string& path) {
    RomImage image(path);
    return ReadRomTitle(image);
}
