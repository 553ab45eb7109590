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
    // 32-bit lanes overflow only past 16 MiB of 0xFF; a buffer is far smaller.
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

// A span of the image and how often the cartridge's address space holds it.
struct Piece {
    std::uint64_t begin = 0, end = 0;
    std::uint64_t repeats = 1;
};

// The image split as the cartridge mirrors it: its largest power of two once, then the rest,
// itself split the same way, repeated until it fills as much again as that power of two. The
// pieces are the set bits of the size, largest first.
std::vector<Piece> MirroredPieces(std::uint64_t size) {
    std::vector<Piece> pieces;
    std::uint64_t begin = 0, repeats = 1;
    for (std::uint64_t rest = size; rest != 0;) {
        const std::uint64_t whole = std::bit_floor(rest);
        pieces.push_back({begin, begin + whole, repeats});
        begin += whole;
        rest -= whole;
        if (rest != 0) {
            repeats *= whole / std::bit_ceil(rest);
        }
    }
    return pieces;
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
    const std::uint64_t size = result.imageSize;
    const std::vector<Piece> pieces = MirroredPieces(size);
    std::uint64_t sum = 0;
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kBufferSize)));
    for (std::uint64_t pos = 0; pos < size;) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - pos));
        image.Read(start + pos, std::span(buffer.data(), count));
        if (!image.readable()) {
            return result;
        }
        // The buffer [pos, pos + count) split where the pieces begin and end.
        for (const Piece& piece : pieces) {
            const std::uint64_t from = std::clamp(piece.begin, pos, pos + count);
            const std::uint64_t to = std::clamp(piece.end, pos, pos + count);
            sum += SumBytes(std::span(buffer.data() + (from - pos), to - from)) * piece.repeats;
        }
        pos += count;
    }
    result.sum = static_cast<std::uint16_t>(sum);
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
