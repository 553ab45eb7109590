#include "rom_checksum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <span>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

std::string Hex(std::uint16_t value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%04X", static_cast<unsigned>(value));
    return text.data();
}

// A size in the header's own unit, whole megabits; smaller or uneven sizes in kilobits or bytes.
std::string SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kMbit = (1 << 20) / 8;
    constexpr std::uint64_t kKbit = 1024 / 8;
    if (bytes != 0 && bytes % kMbit == 0) {
        return std::to_string(bytes / kMbit) + " Mbit";
    }
    if (bytes % kKbit == 0) {
        return std::to_string(bytes / kKbit) + " Kbit";
    }
    return std::to_string(bytes) + " bytes";
}

std::uint64_t SumBytes(std::span<const std::uint8_t> bytes) {
    // 32-bit lanes overflow only past 16 MiB of 0xFF; a piece is far smaller.
    std::uint32_t sum = 0;
    for (const std::uint8_t b : bytes) {
        sum += b;
    }
    return sum;
}

// What the cartridge's address space holds: the image rounded up to a power of two.
std::uint64_t MappedSize(std::uint64_t imageSize) {
    return imageSize == 0 ? 0 : std::bit_ceil(imageSize);
}

}  // namespace

RomChecksum SumRomImage(RomImage& image) {
    RomChecksum result;
    const std::uint64_t fileSize = image.size();
    const std::uint64_t start = HasCopierHeader(fileSize) ? CopierHeaderSize : 0;
    result.imageSize = fileSize - start;
    if (result.imageSize > ChecksumMaxImageSize || !image.readable()) {
        return result;
    }
    // The first `whole` bytes count once; the rest, `tail` bytes, fills the next `whole` bytes:
    // `repeats` times in full, then its first `partial` bytes.
    const std::uint64_t size = result.imageSize;
    const std::uint64_t whole = size == 0 ? 0 : std::bit_floor(size);
    const std::uint64_t tail = size - whole;
    const std::uint64_t repeats = tail == 0 ? 0 : whole / tail;
    const std::uint64_t partial = tail == 0 ? 0 : whole % tail;

    std::uint64_t wholeSum = 0, tailSum = 0, partialSum = 0;
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kBufferSize)));
    for (std::uint64_t pos = 0; pos < size;) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - pos));
        image.Read(start + pos, std::span(buffer.data(), count));
        if (!image.readable()) {
            return result;
        }
        // The piece [pos, pos + count) split where the three spans begin and end.
        const auto sumOf = [&](std::uint64_t from, std::uint64_t to) {
            from = std::clamp(from, pos, pos + count);
            to = std::clamp(to, pos, pos + count);
            return SumBytes(std::span(buffer.data() + (from - pos), to - from));
        };
        wholeSum += sumOf(0, whole);
        tailSum += sumOf(whole, size);
        partialSum += sumOf(whole, whole + partial);
        pos += count;
    }
    result.sum = static_cast<std::uint16_t>(wholeSum + tailSum * repeats + partialSum);
    return result;
}

std::string ChecksumNote(const RomChecksum& checksum, const HeaderBlock& header) {
    std::string body;
    if (!checksum.sum) {
        body = "Too large to check the checksum";
    } else if (*checksum.sum == header.checksum) {
        body = "Checksum OK (" + Hex(*checksum.sum) + ")";
    } else {
        body = "Checksum does not match: the header says " + Hex(header.checksum) +
               ", the image sums to " + Hex(*checksum.sum) + " (a changed or damaged dump)";
    }
    // The size code is the power of two of the size in kilobytes. Codes above 0x0F name no size
    // a cartridge has (the BS codes 0x30 and 0x5B among them), so they are not compared.
    if (header.romSize <= 0x0F) {
        const std::uint64_t headerSize = 1024ULL << header.romSize;
        if (headerSize != MappedSize(checksum.imageSize)) {
            body += CRLF;
            body += "The header says " + SizeText(headerSize) + "; the file holds " +
                    SizeText(checksum.imageSize);
        }
    }
    return body;
}
