// How long the ROM chooser's title read and the ROM Information window's decode take, and how
// many bytes each reads, on a 6 MiB and a 5.5 MiB image and on a 4 GiB sparse one. The title
// read should read the same few bytes whatever the file's size; the decode reads a 6 MiB or
// 5.5 MiB image once more for its checksum (timed on its own too) and a 4 GiB one not at all.
// 5.5 MiB is a size whose part beyond 4 MiB splits again (1 MiB, then 512 KiB).

#include "bench_support.h"
#include "rom_checksum.h"
#include "rom_header.h"
#include "rom_image.h"
#include "rom_report.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds three temporary ROM images that share one header and runs the same measurements on each.
// main makes a private folder, then for each image calls MakeImage and, only if that succeeds,
// Measure, which prints its figures straight away. Times are taken over many calls, while the byte
// and read counts come from single extra calls on fresh RomImage objects. The folder is removed at
// the end.
constexpr int kTitleRounds = 20000;
constexpr int kWholeImageRounds = 50;

std::vector<std::uint8_t> HeadOfImage() {
    std::vector<std::uint8_t> head(HeaderOffsetLoRomCopier + HeaderBlockSize);
    for (std::size_t i = 0; i < head.size(); ++i) {
        // A repeating but uneven byte pattern, so whatever isn't set below is neither blank nor
        // constant.
        head[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    head[1] = 0x30;
    head[8] = 0xAA;
    head[9] = 0xBB;
    head[10] = 0x04;
    // Padded to 21 characters, so it fills block[0] to block[20] and ends just before block[21].
    const std::string title = "BENCH GAME           ";
    std::copy(title.begin(), title.end(), head.begin() + HeaderOffsetLoRomCopier);
    std::uint8_t* block = head.data() + HeaderOffsetLoRomCopier;
    block[21] = 0x20;
    // Two little-endian words, 0x1234 and 0xEDCB. They add up to 0xFFFF, as a SNES header's
    // complement and checksum must; they are fixed, not summed from the image.
    block[28] = 0x34;
    block[29] = 0x12;
    block[30] = 0xCB;
    block[31] = 0xED;
    return head;
}

bool MakeImage(const std::string& path, std::uint64_t size, bool sparse) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    if (sparse) {
        // Sets the length without writing data, so the head written below is the only content
        // stored.
        ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    } else {
        std::vector<std::uint8_t> filler(1 << 20, 0x5A);
        for (std::uint64_t done = 0; ok && done < size; done += filler.size()) {
            // The last piece is cut to fit: 6 MiB + 512 bytes takes six full pieces and one of
            // 512. A short write counts as failure.
            const auto count =
                static_cast<std::size_t>(std::min<std::uint64_t>(filler.size(), size - done));
            ok = ::write(fd, filler.data(), count) == static_cast<ssize_t>(count);
        }
    }
    const auto head = HeadOfImage();
    // pwrite at offset 0 overwrites the start of the filler, wherever the writes above left the
    // file position, and keeps the length.
    ok = ok && ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size());
    // close comes first in the test so that the descriptor is released even when an earlier step
    // failed.
    return ::close(fd) == 0 && ok;
}

void Measure(const char* name, const std::string& path) {
    std::string title;
    const double titleTime = MicrosecondsPerCall(kTitleRounds, [&] { title = ReadRomTitle(path); });
    RomReport report;
    const double decodeTime =
        MicrosecondsPerCall(kWholeImageRounds, [&] { report = DecodeRomHeader(path); });
    RomChecksum checksum;
    const double checksumTime = MicrosecondsPerCall(kWholeImageRounds, [&] {
        // Opened inside the timed call, so each round pays for opening the file too.
        RomImage image(path);
        checksum = SumRomImage(image);
    });

    // Fresh images, each used once, so the counters show one call's reads and not the sum of all
    // rounds.
    RomImage titleImage(path);
    ReadRomTitle(titleImage);
    RomImage decodeImage(path);
    DecodeRomHeader(path, decodeImage);

    std::printf("%-22s size %11llu B\n", name, static_cast<unsigned long long>(decodeImage.size()));
    std::printf("  title read   %7.2f us/call  %3llu bytes in %2llu reads  -> \"%s\"\n", titleTime,
                static_cast<unsigned long long>(titleImage.bytesRead()),
                static_cast<unsigned long long>(titleImage.readCalls()), title.c_str());
    std::printf("  full decode  %7.2f us/call  %llu bytes in %llu reads  -> %s / %s\n", decodeTime,
                static_cast<unsigned long long>(decodeImage.bytesRead()),
                static_cast<unsigned long long>(decodeImage.readCalls()),
                report.txtGameName.c_str(), report.txtRomMakeup.c_str());
    // The sum is optional; without one there is no throughput to work out.
    if (checksum.sum) {
        std::printf("  checksum     %7.2f us/call  %.0f MiB/s  -> 0x%04X over %llu bytes\n",
                    checksumTime,
                    static_cast<double>(checksum.imageSize) / (1 << 20) / (checksumTime / 1e6),
                    static_cast<unsigned>(*checksum.sum),
                    static_cast<unsigned long long>(checksum.imageSize));
    } else {
        std::printf("  checksum     %7.2f us/call  -> too large to sum\n", checksumTime);
    }
}

}  // namespace

int main() {
    std::string folder = (std::filesystem::temp_directory_path() / "rom-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the paths below must be built after it.
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string small = folder + "/six.smc";
    const std::string uneven = folder + "/five-and-a-half.smc";
    const std::string huge = folder + "/four-gib.smc";
    int status = 0;
    std::printf("%d title reads, %d decodes and checksums; file data in the page cache\n",
                kTitleRounds, kWholeImageRounds);
    if (MakeImage(small, (6ULL << 20) + 512, false)) {
        Measure("6 MiB image + copier", small);
    } else {
        std::printf("could not write the 6 MiB image\n");
        status = 1;
    }
    if (MakeImage(uneven, (11ULL << 19) + 512, false)) {
        Measure("5.5 MiB image + copier", uneven);
    } else {
        std::printf("could not write the 5.5 MiB image\n");
        status = 1;
    }
    // The ULL matters: 4 << 30 doesn't fit a 32-bit int. A refusal here leaves status alone,
    // unlike the two images above.
    if (MakeImage(huge, 4ULL << 30, true)) {
        Measure("4 GiB sparse image", huge);
    } else {
        std::printf("the file system refuses a 4 GiB sparse file\n");
    }
    std::error_code ignored;
    // The error_code overload reports failure without throwing, so a failed cleanup doesn't change
    // the exit status.
    std::filesystem::remove_all(folder, ignored);
    return status;
}
