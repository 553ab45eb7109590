// The ROM header code over images whose bytes near one of the header offsets come from the
// input: the chooser's title and the ROM Information window's texts are valid UTF-8; the
// chooser reads at most 4 KiB of the image however large it is, and the window no more
// than that besides one pass over the image for its checksum.

#include "fuzz_support.h"
#include "rom_header.h"
#include "rom_image.h"
#include "rom_report.h"

#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kReadBound = 4096;
const std::uint64_t kOffsets[] = {HeaderOffsetLoRomCopier, HeaderOffsetLoRom,
                                  HeaderOffsetHiRomCopier, HeaderOffsetHiRom, 0};
const char* const kPaths[] = {"game.smc", "game.sfc", "GAME.SWC", "game.fig",
                              "game",     "a.b.1",    "game.zip", "dir.smc/"};

std::uint64_t ImageSize(std::uint64_t offset, std::size_t pick, std::uint8_t extra) {
    const std::uint64_t sizes[] = {offset + 32, offset + 31, offset + 30, offset,
                                   offset + 64, 0x8000,      0x8200,      0x10000,
                                   0x10200,     0x20000,     0x20200,     0};
    return pick < std::size(sizes) ? sizes[pick] : offset + 32 + std::uint64_t{extra} * 256;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint64_t offset = kOffsets[in.Pick(std::size(kOffsets))];
    const int shift = static_cast<int>(in.Byte() & 0x7F) - 64;
    const std::size_t sizePick = in.Pick(13);
    const std::string path = kPaths[in.Pick(std::size(kPaths))];
    const std::uint64_t imageSize = ImageSize(offset, sizePick, in.Byte());
    const std::string bytes = in.Bytes(512);

    std::vector<std::uint8_t> image(imageSize, 0);
    const std::int64_t at = std::max<std::int64_t>(0, static_cast<std::int64_t>(offset) + shift);
    for (std::size_t i = 0; i < bytes.size() && at + i < image.size(); ++i) {
        image[at + i] = static_cast<std::uint8_t>(bytes[i]);
    }

    {
        RomImage rom = RomImage::FromBytes(image);
        const HeaderLocation found = LocateHeader(rom);
        FUZZ_CHECK(!found || *found + HeaderBlockSize <= imageSize, "a header lies in the file");
        const std::string title = ReadRomTitle(rom);
        FUZZ_CHECK(IsUtf8(title), "the chooser's title is UTF-8");
        FUZZ_CHECK(rom.bytesRead() <= kReadBound, "the chooser reads at most 4 KiB");
    }
    {
        RomImage rom = RomImage::FromBytes(image);
        const RomReport report = DecodeRomHeader(path, rom);
        for (const std::string* text :
             {&report.txtRomMakeup, &report.txtRomType, &report.txtRomSize, &report.txtGameName,
              &report.txtCountry, &report.txtLicense, &report.txtGameVersion,
              &report.txtAdditional}) {
            FUZZ_CHECK(IsUtf8(*text), "the ROM Information texts are UTF-8");
        }
        FUZZ_CHECK(rom.bytesRead() <= kReadBound + imageSize,
                   "the ROM Information reads 4 KiB and the image once");
    }
    return 0;
}
