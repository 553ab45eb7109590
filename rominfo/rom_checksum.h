#pragma once

#include "rom_header.h"
#include "rom_image.h"

#include <cstdint>
#include <optional>
#include <string>

// Images larger than this, not counting a copier header, are not summed.
inline constexpr std::uint64_t ChecksumMaxImageSize = 8ULL << 20;
inline constexpr std::uint64_t CopierHeaderSize = 512;

// Copiers put 512 bytes in front of an image that comes in whole kilobytes.
constexpr bool HasCopierHeader(std::uint64_t fileSize) {
    return fileSize % 1024 == CopierHeaderSize;
}

struct RomChecksum {
    std::uint64_t imageSize = 0;       // the file's size without any copier header
    std::optional<std::uint16_t> sum;  // none when the image is too large to sum
};

// The 16-bit sum of every byte after any copier header, as the cartridge maps the image: a
// size that is not a power of two has its part beyond the largest power of two mirrored to
// fill the next one, that part itself split the same way (1.75 MiB counts its first MiB once,
// the next 512 KiB once and the last 256 KiB twice). Reads the image once, in pieces of a
// bounded buffer. A failed read leaves the image unreadable.
RomChecksum SumRomImage(RomImage& image);

// The checksum note's body: whether the header's checksum matches the sum, and a second line
// when the header's ROM size does not fit the file's size.
std::string ChecksumNote(const RomChecksum& checksum, const HeaderBlock& header);
