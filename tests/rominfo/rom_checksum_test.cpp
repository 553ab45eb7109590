// The ROM Information window's checksum note over generated images. Every expected sum comes
// from the byte-by-byte loop of the fixture, never from the code under test.

#include "rom_checksum.h"

#include "rom_fixture.h"
#include "rom_header.h"
#include "rom_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

using rom_fixtures::Bytes;
using rom_fixtures::FillNoise;
using rom_fixtures::HeaderFields;
using rom_fixtures::PlainChecksum;
using rom_fixtures::PutHeader;
using rom_fixtures::PutWords;
using rom_fixtures::StoreChecksum;

namespace {

constexpr std::size_t MiB = 1 << 20;
constexpr std::size_t KiB = 1 << 10;

enum class Map { LoRom, HiRom };

std::string Hex(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

std::string Note(const std::string& body) {
    return body + "\r\n\r\n";
}

const std::string kNoMore = Note("No more infomation was obtained from this rom.");

// The ROM size code that fits an image: the power of two of its mapped size in kilobytes.
std::uint8_t FittingCode(std::size_t size) {
    std::uint8_t code = 0;
    while ((KiB << code) < size) {
        ++code;
    }
    return code;
}

struct Image {
    Bytes file;
    std::uint16_t sum = 0;  // what the image sums to, by the plain loop
};

// Noise in every byte, a copier header of noise without the signature when asked, every other
// candidate block failing the header test, and the header where the map keeps it.
Image MakeImage(std::size_t size, Map map, bool copier, std::uint8_t romSize,
                std::optional<std::uint16_t> wrongStoredSum) {
    const std::size_t skip = copier ? 512 : 0;
    Image image;
    image.file.resize(skip + size);
    FillNoise(image.file, static_cast<std::uint32_t>(size) ^ (copier ? 0x9E37u : 0u));
    if (copier) {
        image.file[8] = image.file[9] = image.file[10] = 0;
    }
    for (const std::uint64_t offset :
         {HeaderOffsetLoRomCopier, HeaderOffsetLoRom, HeaderOffsetHiRomCopier, HeaderOffsetHiRom}) {
        PutWords(image.file, offset, 0x0000, 0x0000);
    }
    const std::uint64_t offset = map == Map::LoRom
                                     ? (copier ? HeaderOffsetLoRomCopier : HeaderOffsetLoRom)
                                     : (copier ? HeaderOffsetHiRomCopier : HeaderOffsetHiRom);
    PutHeader(image.file, offset,
              HeaderFields{.mapMode = static_cast<std::uint8_t>(map == Map::LoRom ? 0x30 : 0x31),
                           .romSize = romSize});
    image.sum = StoreChecksum(image.file, offset, skip);
    if (wrongStoredSum) {
        // A word and its complement leave the sum as it is.
        PutWords(image.file, offset, static_cast<std::uint16_t>(~*wrongStoredSum), *wrongStoredSum);
    }
    return image;
}

TEST(PlainChecksum, MirrorsThePartBeyondTheLargestPowerOfTwo) {
    // The loop the other tests trust, on images small enough to add up by hand.
    EXPECT_EQ(PlainChecksum(Bytes{1, 2, 3, 4}, 0), 10);
    EXPECT_EQ(PlainChecksum(Bytes{1, 2, 3, 4, 5, 6}, 0), 1 + 2 + 3 + 4 + 5 + 6 + 5 + 6);
    EXPECT_EQ(PlainChecksum(Bytes{1, 2, 3, 4, 5}, 0), 1 + 2 + 3 + 4 + 5 * 4);
    EXPECT_EQ(PlainChecksum(Bytes(0x101, 0xFF), 0), (0x200 * 0xFF) & 0xFFFF);
    // A part beyond the power of two that is none itself is split again: 4 + 2 + 1 bytes fill
    // 8 as 4, 2 and twice 1 (not 4, then 3 and the first byte of the 3 again).
    EXPECT_EQ(PlainChecksum(Bytes{9, 9, 1, 2, 3, 4, 5, 6, 7}, 2), 1 + 2 + 3 + 4 + 5 + 6 + 7 + 7);
    // 8 + 2 + 1: the 3 bytes fill 4 as 2 and twice 1, and those 4 fill the 8 twice over.
    EXPECT_EQ(PlainChecksum(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0),
              36 + 2 * (9 + 10 + 11 + 11));
    // 8 + 4 + 1: the 5 bytes fill 8 as 4 and four times 1.
    EXPECT_EQ(PlainChecksum(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0),
              36 + 9 + 10 + 11 + 12 + 4 * 13);
}

TEST(ChecksumNote, EndsTheNotesOfEveryLayout) {
    const struct {
        const char* name;
        std::size_t size;  // without the copier header
        Map map;
        bool copier;
        std::optional<std::uint16_t> wrongStoredSum = {};
        std::optional<std::uint8_t> romSize = {};  // the fitting code unless given
        std::string sizeLine = {};                 // the second line, "" for none
    } cases[] = {
        {"1 MiB LoROM", 1 * MiB, Map::LoRom, false},
        {"1 MiB LoROM, copier header", 1 * MiB, Map::LoRom, true},
        {"1 MiB HiROM", 1 * MiB, Map::HiRom, false},
        {"1 MiB HiROM, copier header", 1 * MiB, Map::HiRom, true},
        {"2 MiB LoROM", 2 * MiB, Map::LoRom, false},
        {"2 MiB LoROM, copier header", 2 * MiB, Map::LoRom, true},
        {"2 MiB HiROM", 2 * MiB, Map::HiRom, false},
        {"2 MiB HiROM, copier header", 2 * MiB, Map::HiRom, true},
        {"3 MiB LoROM", 3 * MiB, Map::LoRom, false},
        {"3 MiB LoROM, copier header", 3 * MiB, Map::LoRom, true},
        {"3 MiB HiROM", 3 * MiB, Map::HiRom, false},
        {"3 MiB HiROM, copier header", 3 * MiB, Map::HiRom, true},
        {"6 MiB LoROM", 6 * MiB, Map::LoRom, false},
        {"6 MiB LoROM, copier header", 6 * MiB, Map::LoRom, true},
        {"6 MiB HiROM", 6 * MiB, Map::HiRom, false},
        {"6 MiB HiROM, copier header", 6 * MiB, Map::HiRom, true},
        // Parts beyond the power of two that split again: 1 MiB + 512 KiB + 256 KiB,
        // 2 + 1 + 0.5 MiB and 4 + 1 + 0.5 MiB.
        {"1.75 MiB LoROM", 1 * MiB + 768 * KiB, Map::LoRom, false},
        {"1.75 MiB HiROM, copier header", 1 * MiB + 768 * KiB, Map::HiRom, true},
        {"3.5 MiB LoROM, copier header", 3 * MiB + 512 * KiB, Map::LoRom, true},
        {"3.5 MiB HiROM", 3 * MiB + 512 * KiB, Map::HiRom, false},
        {"5.5 MiB LoROM", 5 * MiB + 512 * KiB, Map::LoRom, false},
        {"5.5 MiB HiROM, copier header", 5 * MiB + 512 * KiB, Map::HiRom, true},
        {"the rest does not divide the power of two", 1 * MiB + 96 * KiB, Map::LoRom, false},
        {"8 MiB behind a copier header is still summed", 8 * MiB, Map::HiRom, true},
        {"1 MiB LoROM, wrong sum", 1 * MiB, Map::LoRom, false, 0x1234},
        {"2 MiB HiROM, copier header, wrong sum", 2 * MiB, Map::HiRom, true, 0xBEEF},
        {"3 MiB HiROM, wrong sum", 3 * MiB, Map::HiRom, false, 0x0000},
        {"6 MiB LoROM, copier header, wrong sum", 6 * MiB, Map::LoRom, true, 0xFFFF},
        {"5.5 MiB HiROM, wrong sum", 5 * MiB + 512 * KiB, Map::HiRom, false, 0x5555},
        {"header says more than the file holds",
         512 * KiB,
         Map::LoRom,
         false,
         {},
         10,
         "The header says 8 Mbit; the file holds 4 Mbit"},
        {"header says less, copier header",
         2 * MiB,
         Map::HiRom,
         true,
         {},
         10,
         "The header says 8 Mbit; the file holds 16 Mbit"},
        {"3 MiB with a 16 Mbit header",
         3 * MiB,
         Map::LoRom,
         false,
         {},
         11,
         "The header says 16 Mbit; the file holds 24 Mbit"},
        {"6 MiB with a 32 Mbit header and a wrong sum", 6 * MiB, Map::HiRom, false, 0x4242, 12,
         "The header says 32 Mbit; the file holds 48 Mbit"},
        {"uneven size with a 8 Mbit header",
         1 * MiB + 96 * KiB,
         Map::LoRom,
         true,
         {},
         10,
         "The header says 8 Mbit; the file holds 8960 Kbit"},
        {"BS-X size byte is no size", 1 * MiB, Map::LoRom, false, {}, 0x30},
    };
    for (const auto& c : cases) {
        const Image image = MakeImage(c.size, c.map, c.copier,
                                      c.romSize.value_or(FittingCode(c.size)), c.wrongStoredSum);
        std::string expected = c.wrongStoredSum
                                   ? "Checksum does not match: the header says " +
                                         Hex(*c.wrongStoredSum) + ", the image sums to " +
                                         Hex(image.sum) + " (a changed or damaged dump)"
                                   : "Checksum OK (" + Hex(image.sum) + ")";
        if (!c.sizeLine.empty()) {
            expected += "\r\n" + c.sizeLine;
        }
        auto rom = RomImage::FromBytes(image.file);
        const RomReport r = DecodeRomHeader("/roms/Star Game.1", rom);
        EXPECT_EQ(r.txtRomMakeup, c.map == Map::LoRom ? "3 - FastRom, LoRom" : "3 - FastRom, HiRom")
            << c.name;
        EXPECT_EQ(r.txtAdditional, kNoMore + Note(expected)) << c.name;
        // Each byte of the image once, besides the copier bytes and the header search's blocks.
        EXPECT_LE(rom.bytesRead(), image.file.size() - (c.copier ? 512 : 0) + 11 + 4 * 4 + 32)
            << c.name;
    }
}

TEST(ChecksumNote, LargerImagesAreNotSummed) {
    const struct {
        const char* name;
        std::size_t fileSize;
        std::uint8_t romSize;
        std::string expected;
    } cases[] = {
        {"8 MiB and 256 KiB", 8 * MiB + 256 * KiB, 13,
         "Too large to check the checksum\r\nThe header says 64 Mbit; the file holds 66 Mbit"},
        {"9 MiB behind a copier header", 9 * MiB + 512, 13,
         "Too large to check the checksum\r\nThe header says 64 Mbit; the file holds 72 Mbit"},
        {"16 MiB with a fitting header", 16 * MiB, 14, "Too large to check the checksum"},
    };
    for (const auto& c : cases) {
        Bytes file(c.fileSize);
        PutHeader(file, c.fileSize % 1024 == 512 ? HeaderOffsetLoRomCopier : HeaderOffsetLoRom,
                  HeaderFields{.romSize = c.romSize});
        auto image = RomImage::FromBytes(file);
        EXPECT_EQ(DecodeRomHeader("/roms/Star Game.1", image).txtAdditional,
                  kNoMore + Note(c.expected))
            << c.name;
        EXPECT_LT(image.bytesRead(), 100u) << c.name;
    }
}

}  // namespace
