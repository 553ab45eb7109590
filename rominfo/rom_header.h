#pragma once

#include "rom_image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Where the 32-byte internal header may lie, tried in this order.
inline constexpr std::uint64_t HeaderOffsetLoRomCopier = 0x81C0;   // LoROM behind a copier header
inline constexpr std::uint64_t HeaderOffsetLoRom = 0x7FC0;         // LoROM without one
inline constexpr std::uint64_t HeaderOffsetHiRomCopier = 0x101C0;  // HiROM behind a copier header
inline constexpr std::uint64_t HeaderOffsetHiRom = 0xFFC0;         // HiROM without one

// Whether a header at offset lies where a HiROM image keeps it, with or without a copier header.
constexpr bool IsHiRomHeaderOffset(std::uint64_t offset) {
    return offset == HeaderOffsetHiRomCopier || offset == HeaderOffsetHiRom;
}

inline constexpr std::size_t HeaderBlockSize = 32;
inline constexpr std::size_t HeaderTitleSize = 21;

// The line break of every text made here.
inline constexpr std::string_view CRLF = "\r\n";

// The internal header as fields. title is the 21 title bytes as UTF-8 text, one character per
// byte (see TitleFromBytes), not trimmed.
struct HeaderBlock {
    std::string title;
    std::uint8_t mapMode = 0;
    std::uint8_t romType = 0;
    std::uint8_t romSize = 0;
    std::uint8_t sramSize = 0;
    std::uint8_t country = 0;
    std::uint8_t licensee = 0;
    std::uint8_t version = 0;
    std::uint16_t complement = 0;
    std::uint16_t checksum = 0;
};

// One of the four offsets above, or nothing when the header is judged corrupt.
using HeaderLocation = std::optional<std::uint64_t>;

// Title bytes to UTF-8: 0x20-0x7E as ASCII, 0xA1-0xDF as half-width katakana (U+FF61-U+FF9F),
// any other byte as the Latin-1 character of that code. A 0 byte is the character U+0000 (the
// single byte 0 in the text); it is kept, so the text always holds one character per byte.
std::string TitleFromBytes(std::span<const std::uint8_t> bytes);

// notes + body + CRLF CRLF.
void AppendNote(std::string& notes, std::string_view body);

// The characters after the last "." of path; "" without one.
std::string FileExtension(std::string_view path);

// Bytes 8, 9, 10 are 0xAA, 0xBB, 0x04 (the copier header's identification).
bool HasCopierSignature(RomImage& image);

// "" or the body of a note saying that the extension does not fit the copier signature.
std::string WrongExtensionNote(std::string_view path, RomImage& image);

// Base-2 digits without leading zeros; "-E-" for 0.
std::string BitString(std::uint64_t value);

// The note body decoded from the copier information byte (offset 1).
std::string SwcInfoNote(RomImage& image);

// The checksum test over the four candidate offsets, 0xFFC0 last, before the fall-back to
// 0x81C0. A result whose block does not lie wholly within the file is no header: a short file
// has none.
HeaderLocation LocateHeader(RomImage& image);

HeaderBlock ReadHeaderBlock(RomImage& image, std::uint64_t offset);

// The title for the ROM chooser, with leading and trailing spaces removed (NULs stay); "" when
// the file cannot be read or holds no header.
std::string ReadRomTitle(RomImage& image);
std::string ReadRomTitle(const std::string& path);
