#pragma once

// Small ROM images made by the tests: zero-filled buffers with an internal header, complement
// and checksum words and a copier header placed where a case wants them.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rom_fixtures {

using Bytes = std::vector<std::uint8_t>;

// The fields of an internal header. title holds raw bytes, padded with spaces to 21.
struct HeaderFields {
    std::string title = "STAR GAME";
    std::uint8_t mapMode = 0x30;
    std::uint8_t romType = 0;
    std::uint8_t romSize = 10;
    std::uint8_t sramSize = 0;
    std::uint8_t country = 1;
    std::uint8_t licensee = 1;
    std::uint8_t version = 0;
    std::uint16_t complement = 0x0000;
    std::uint16_t checksum = 0xFFFF;
};

inline void PutWords(Bytes& image, std::uint64_t offset, std::uint16_t complement,
                     std::uint16_t checksum) {
    if (image.size() < offset + 32) {
        image.resize(offset + 32);
    }
    image[offset + 28] = static_cast<std::uint8_t>(complement & 0xFF);
    image[offset + 29] = static_cast<std::uint8_t>(complement >> 8);
    image[offset + 30] = static_cast<std::uint8_t>(checksum & 0xFF);
    image[offset + 31] = static_cast<std::uint8_t>(checksum >> 8);
}

inline void PutHeader(Bytes& image, std::uint64_t offset, const HeaderFields& h) {
    PutWords(image, offset, h.complement, h.checksum);
    std::string title = h.title;
    title.resize(21, ' ');
    for (std::size_t i = 0; i < 21; ++i) {
        image[offset + i] = static_cast<std::uint8_t>(title[i]);
    }
    image[offset + 21] = h.mapMode;
    image[offset + 22] = h.romType;
    image[offset + 23] = h.romSize;
    image[offset + 24] = h.sramSize;
    image[offset + 25] = h.country;
    image[offset + 26] = h.licensee;
    image[offset + 27] = h.version;
}

inline void PutCopierHeader(Bytes& image, std::uint8_t info) {
    if (image.size() < 512) {
        image.resize(512);
    }
    image[1] = info;
    image[8] = 0xAA;
    image[9] = 0xBB;
    image[10] = 0x04;
}

// The same noise in every byte for the same seed, so no block of an image passes the header
// test by chance of zeros.
inline void FillNoise(Bytes& image, std::uint32_t seed) {
    for (std::uint8_t& byte : image) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
}

// The 16-bit sum of the image that follows `skip` bytes of file, worked out one address of the
// cartridge at a time: an image whose size is no power of two fills the next one with the part
// beyond its largest power of two, and that part, if it is no power of two either, fills its
// own next power of two the same way before it is repeated.
inline std::uint16_t PlainChecksum(const Bytes& file, std::size_t skip) {
    const std::size_t size = file.size() - skip;
    const std::size_t mapped = size == 0 ? 0 : std::bit_ceil(size);
    std::uint32_t sum = 0;
    for (std::size_t address = 0; address < mapped; ++address) {
        // Walk down into the part that the address falls in until it holds the address.
        std::size_t at = 0, part = size, offset = address;
        while (offset >= part) {
            const std::size_t whole = std::bit_floor(part);
            at += whole;
            part -= whole;
            offset = (offset - whole) % std::bit_ceil(part);
        }
        sum += file[skip + at + offset];
    }
    return static_cast<std::uint16_t>(sum);
}

// Stores the complement and checksum words at the header at `offset` so that they match the
// image after `skip` bytes. A word and its complement always add 0xFF + 0xFF to the sum, so
// storing the pair does not change it.
inline std::uint16_t StoreChecksum(Bytes& file, std::uint64_t offset, std::size_t skip) {
    PutWords(file, offset, 0xFFFF, 0x0000);
    const std::uint16_t sum = PlainChecksum(file, skip);
    PutWords(file, offset, static_cast<std::uint16_t>(~sum), sum);
    return sum;
}

// A LoROM image of `size` bytes without a copier header: the internal header at 0x7FC0.
// As text, for the file and archive writers of the window tests.
inline std::string LoRomImage(const HeaderFields& header, std::size_t size) {
    Bytes image(size);
    PutHeader(image, 0x7FC0, header);
    return std::string(image.begin(), image.end());
}

// The ROM chooser's kind of file: a title (held as it stands, NULs included), every other
// field zero, and complement and checksum words that pass the header test.
inline std::string RomImage(const std::string& title) {
    return LoRomImage({title, 0, 0, 0, 0, 0, 0, 0}, 0x8400);
}

}  // namespace rom_fixtures
