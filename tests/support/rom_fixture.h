#pragma once

// Small ROM images made by the tests: zero-filled buffers with an internal header, complement
// and checksum words and a copier header placed where a case wants them.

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
