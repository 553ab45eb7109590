// ROM images on disk: what the reading layer reads, and files that cannot be read.

#include "rom_fixture.h"
#include "rom_header.h"
#include "rom_image.h"
#include "rom_report.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;
using rom_fixtures::Bytes;
using rom_fixtures::FillNoise;
using rom_fixtures::HeaderFields;
using rom_fixtures::PutCopierHeader;
using rom_fixtures::PutHeader;

namespace {

// The test's folder, with images written into it.
class TempDir : public TempFolder {
public:
    // An empty path is taken to mean that the base class could not make its folder. A constructor
    // cannot use the fatal ASSERT macros, so this marks the test as failed and lets it run on.
    TempDir() {
        if (path().empty()) {
            ADD_FAILURE() << "mkdtemp failed";
        }
    }
    // Returns the full path, ready to be handed to the reading functions. Writing a name a second
    // time replaces the old content. The check on the stream is a non-fatal one because fatal
    // assertions only work in functions that return void.
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::string file = *this / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << file;
        return file;
    }
};

// The copier bytes and three 32-byte blocks are all the title read may read; the decode reads
// the image once more for its checksum.
constexpr std::uint64_t kMostBytesRead = 11 + 3 * 32;

// The directory iterator itself holds a descriptor open while it counts, so the result is one
// higher than what the rest of the process has open. Both counts of a comparison carry that extra
// one, so compare two results rather than reading one as an exact number.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Goes through all three ways into the reader: the image, the title and the decoded report. The
// report of an unreadable file keeps its bare captions and shows the path where the notes would
// stand, which sets it apart from a readable file with a corrupt header.
void ExpectUnreadable(const std::string& path, const std::string& what) {
    EXPECT_FALSE(RomImage(path).readable()) << what;
    EXPECT_EQ(ReadRomTitle(path), "") << what;
    const RomReport r = DecodeRomHeader(path);
    EXPECT_FALSE(r.enabled) << what;
    EXPECT_EQ(r.txtRomMakeup, "Rom Makeup") << what;
    EXPECT_EQ(r.txtRomType, "Rom Type") << what;
    EXPECT_EQ(r.txtRomSize, "Rom Size") << what;
    EXPECT_EQ(r.txtGameName, "Game Name") << what;
    EXPECT_EQ(r.txtCountry, "Country") << what;
    EXPECT_EQ(r.txtLicense, "Lisence") << what;
    EXPECT_EQ(r.txtGameVersion, "Game Version") << what;
    EXPECT_EQ(r.txtAdditional, path) << what;
}

TEST(RomImage, ReadsOnlyWhatIsAskedAndZerosBeyondTheEnd) {
    TempDir dir;
    const std::string path = dir.Write("three.bin", {1, 2, 3});
    RomImage image(path);
    ASSERT_TRUE(image.readable());
    EXPECT_EQ(image.size(), 3u);

    // Filled with nines so that the two zeros expected at the end prove that Read wrote them,
    // instead of leaving the caller's buffer as it was.
    std::array<std::uint8_t, 4> out{9, 9, 9, 9};
    image.Read(1, out);
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{2, 3, 0, 0}));
    EXPECT_EQ(image.ByteAt(1000), 0);
    // Offset plus two wraps round to 0 in 64 bits here, so a bounds check that adds before
    // comparing would take this offset for one inside the file.
    EXPECT_EQ(image.WordAt(~0ULL - 1), 0);
    // Bytes 2 and 3 of the file's three make this word, low byte first: 0x02 | 0x03 << 8.
    EXPECT_EQ(image.WordAt(1), 0x0302);
    EXPECT_TRUE(image.readable());
    // Two bytes from the Read at offset 1 and two from the WordAt at 1. The zeros handed out
    // beyond the end do not count.
    EXPECT_EQ(image.bytesRead(), 4u);
}

TEST(RomFiles, DecodeEachLayoutTheTitleReadingFewBytes) {
    HeaderFields title{.title = "STAR GAME"};
    // 0x1111 and 0x2222 add up to 0x3333, while a checksum and its complement add up to 0xFFFF.
    // This block therefore serves as a decoy that must lose against a proper header.
    HeaderFields other{.title = "NOT THIS ONE", .complement = 0x1111, .checksum = 0x2222};
    // 0x40200 is a 256 KiB image (0x40000) with 512 copier bytes (0x200) in front.
    Bytes loCopier(0x40200);
    PutCopierHeader(loCopier, 0x30);
    PutHeader(loCopier, HeaderOffsetLoRomCopier, title);
    Bytes lo(0x40000);
    PutHeader(lo, HeaderOffsetLoRom, title);
    Bytes hiCopier(0x40200);
    PutCopierHeader(hiCopier, 0x0C);
    // The same fields as in the two LoROM images, map mode included, but at the HiROM place. The
    // makeup expected below therefore names no map, while the next HiROM image sets mode 0x31 and
    // gets one.
    PutHeader(hiCopier, HeaderOffsetHiRomCopier, title);
    PutHeader(hiCopier, HeaderOffsetLoRom, other);
    Bytes hi(0x40000);
    PutHeader(hi, HeaderOffsetHiRom, HeaderFields{.title = "STAR GAME", .mapMode = 0x31});
    Bytes hiFailing(0x40000);
    // Neither block in this image holds a matching checksum pair. The title expected is the one at
    // the LoROM copier offset, not the one at the HiROM offset.
    PutHeader(hiFailing, HeaderOffsetHiRom, other);
    PutHeader(hiFailing, HeaderOffsetLoRomCopier,
              HeaderFields{.title = "LEFT OVERS", .complement = 0x1234, .checksum = 0x0000});
    Bytes tooShort(HeaderOffsetLoRomCopier + 20);
    PutCopierHeader(tooShort, 0);
    // Sets the length once more after the helper has written, so that the file surely ends 20
    // bytes into its 32-byte header block.
    tooShort.resize(HeaderOffsetLoRomCopier + 20);

    const struct {
        const char* name;
        // A reference, so the images are not copied into the table. The temporary of the empty
        // case lives as long as the array because the entries are initialized with braces.
        const Bytes& bytes;
        std::string title;   // what the ROM chooser keeps
        std::string makeup;  // txtRomMakeup
        bool corrupt;
    } cases[] = {
        {"LoROM with copier header.smc", loCopier, "STAR GAME", "3 - FastRom, LoRom", false},
        {"LoROM.sfc", lo, "STAR GAME", "3 - FastRom, LoRom", false},
        {"HiROM with copier header.swc", hiCopier, "STAR GAME", "3 - FastRom", false},
        {"HiROM.smc", hi, "STAR GAME", "3 - FastRom, HiRom", false},
        {"HiROM, header test fails.smc", hiFailing, "LEFT OVERS", "3 - FastRom, LoRom", false},
        {"short.fig", tooShort, "", "Rom Makeup", true},
        {"empty.smc", Bytes{}, "", "Rom Makeup", true},
    };
    TempDir dir;
    // Taken after the folder exists and before the first read, so that a difference at the end can
    // only come from the loop.
    const std::size_t descriptors = OpenDescriptors();
    for (const auto& c : cases) {
        const std::string path = dir.Write(c.name, c.bytes);
        EXPECT_EQ(ReadRomTitle(path), c.title) << c.name;
        const RomReport r = DecodeRomHeader(path);
        // Holds for the corrupt cases too: a file that can be read but is too short still gives an
        // enabled report, unlike an unreadable one.
        EXPECT_TRUE(r.enabled) << c.name;
        EXPECT_EQ(r.txtRomMakeup, c.makeup) << c.name;
        if (c.corrupt) {
            EXPECT_EQ(r.txtAdditional,
                      "This rom contains an invalid / corrupt rom header:\r\nKelvaro can not "
                      "reliably read any data from this rom!\r\n\r\n")
                << c.name;
        } else {
            // Only the beginning is compared, because the report pads the name with blanks.
            EXPECT_EQ(r.txtGameName.substr(0, c.title.size()), CapitalizeTitle(c.title)) << c.name;
        }

        // The byte counter belongs to one image object, so the title read and the decode each get
        // a fresh one.
        RomImage titleImage(path);
        ReadRomTitle(titleImage);
        EXPECT_LE(titleImage.bytesRead(), kMostBytesRead) << c.name;
        RomImage decodeImage(path);
        EXPECT_EQ(DecodeRomHeader(path, decodeImage).txtAdditional, r.txtAdditional) << c.name;
        // A corrupt header leaves nothing to sum, so such a file has to stay within the 107 bytes
        // of the header search.
        EXPECT_LE(decodeImage.bytesRead(), kMostBytesRead + (c.corrupt ? 0 : c.bytes.size()))
            << c.name;
    }
    EXPECT_EQ(OpenDescriptors(), descriptors) << "a file was left open";
}

TEST(RomFiles, TheChecksumStreamsTheImageInPieces) {
    constexpr std::size_t kImageSize = 6 << 20;
    Bytes bytes(512 + kImageSize);
    FillNoise(bytes, 1);
    PutCopierHeader(bytes, 0x30);
    PutHeader(bytes, HeaderOffsetLoRomCopier, HeaderFields{.romSize = 13});
    // Has to come after the header and the noise are in place, since every byte behind the 512
    // copier bytes counts towards the sum.
    const std::uint16_t sum = rom_fixtures::StoreChecksum(bytes, HeaderOffsetLoRomCopier, 512);
    TempDir dir;
    const std::string path = dir.Write("six.1", bytes);

    RomImage image(path);
    const RomReport r = DecodeRomHeader(path, image);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Checksum OK (0x%04X)\r\n\r\n", sum);
    // Without this check a shorter text would make the subtraction below wrap round, and substr
    // would throw.
    ASSERT_GE(r.txtAdditional.size(), std::strlen(expected));
    EXPECT_EQ(r.txtAdditional.substr(r.txtAdditional.size() - std::strlen(expected)), expected);
    // Each byte once, through a buffer far smaller than the image.
    EXPECT_LE(image.bytesRead(), kImageSize + kMostBytesRead);
    EXPECT_GE(image.readCalls(), 6u);
    // 400 calls for 6291456 bytes come to about 15.7 KB a call, so reading in much smaller pieces
    // fails here.
    EXPECT_LE(image.readCalls(), 400u);
}

TEST(RomFiles, WhatIsNoRegularFileIsUnreadable) {
    TempDir dir;
    const std::string good = dir.Write("good.smc", Bytes(0x10000));
    const std::string folder = dir / "folder.smc";
    std::filesystem::create_directory(folder);
    // A named pipe without a writer: opening it for reading would wait for one.
    const std::string fifo = dir / "pipe.smc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string deleted = dir.Write("deleted.smc", Bytes(0x10000));
    std::filesystem::remove(deleted);
    const std::string folderLink = dir / "link.smc";
    std::filesystem::create_directory_symlink(folder, folderLink);

    const struct {
        const char* name;
        // A std::string, since the last case carries a NUL. A system call would stop at that NUL
        // and open good.smc, which is readable, so only a check of the whole path can refuse it.
        std::string path;
    } cases[] = {
        {"folder", folder},
        {"named pipe", fifo},
        {"deleted file", deleted},
        {"link to a folder", folderLink},
        {"device", "/dev/zero"},
        {"no path", ""},
        {"NUL inside the path", good + "\0.x"s},
    };
    for (const auto& c : cases) {
        ExpectUnreadable(c.path, c.name);
    }
    // Shows that the file itself can be read, so the case with the NUL was refused for its path.
    EXPECT_TRUE(RomImage(good).readable());
}

TEST(RomFiles, FileWithoutReadPermissionIsUnreadable) {
    TempDir dir;
    // The folder is private to its owner at first. The search permission lets the child below
    // reach the file, so that it is the file's own mode that refuses it and not the folder's.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec);
    Bytes bytes(0x10000);
    PutHeader(bytes, HeaderOffsetLoRom, HeaderFields{});
    const std::string path = dir.Write("locked.smc", bytes);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    if (::geteuid() != 0) {
        ExpectUnreadable(path, "no read permission");
        return;
    }
    // The superuser reads any file: check as an ordinary user in a child process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group any more. Exit code 2 tells the parent that the switch was impossible.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        // A failed expectation in the child would never reach the parent's results, so the outcome
        // travels as an exit code. Leaving by _exit also keeps the child from running destructors
        // that would delete the parent's folder.
        const bool unreadable = !RomImage(path).readable() && ReadRomTitle(path).empty() &&
                                !DecodeRomHeader(path).enabled;
        ::_exit(unreadable ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "cannot change to an ordinary user here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a file without read permission was read";
    ::chmod(path.c_str(), 0600);
    // With the mode restored the same file gives its title, so the refusal came from the
    // permission and not from the content.
    EXPECT_EQ(ReadRomTitle(path), "STAR GAME");
}

TEST(RomFiles, AFailedReadMakesTheImageUnreadable) {
    // This process's own memory reads as a regular file, and reading an address that is not
    // mapped fails.
    const std::string path = "/proc/self/mem";
    RomImage image(path);
    if (!image.readable()) {
        GTEST_SKIP() << "cannot open " << path;
    }
    // Opening succeeded, so this first read is the one that fails and changes the state of the
    // image.
    EXPECT_FALSE(HasCopierSignature(image));
    if (image.readable()) {
        GTEST_SKIP() << "low addresses are readable here";
    }
    // The failure lasts: a later read gives zero and does not make the image readable again.
    EXPECT_EQ(image.ByteAt(1), 0);
    EXPECT_FALSE(image.readable());
    EXPECT_EQ(ReadRomTitle(path), "");
    const RomReport r = DecodeRomHeader(path);
    EXPECT_FALSE(r.enabled);
    EXPECT_EQ(r.txtRomMakeup, "Rom Makeup");
    EXPECT_EQ(r.txtAdditional, path);
}

TEST(RomFiles, SparseFourGibibyteImageReadsLikeASmallOne) {
    TempDir dir;
    const std::string path = dir / "huge.smc";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // One more than a 32-bit number can hold: a size cut to 32 bits would come out as 0.
    constexpr std::uint64_t kSize = 4ULL << 30;
    // Lengthening the file this way leaves a hole that reads as zeros, so the test needs almost no
    // disk space.
    if (::ftruncate(fd, static_cast<off_t>(kSize)) != 0) {
        ::close(fd);
        GTEST_SKIP() << "the file system refuses a 4 GiB file";
    }
    Bytes head;
    PutCopierHeader(head, 0x30);
    PutHeader(head, HeaderOffsetLoRomCopier, HeaderFields{.title = "HUGE GAME"});
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    ::close(fd);

    EXPECT_EQ(ReadRomTitle(path), "HUGE GAME");
    RomImage image(path);
    EXPECT_EQ(image.size(), kSize);
    const RomReport r = DecodeRomHeader(path, image);
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.txtGameName, "Huge game            ");
    EXPECT_NE(r.txtAdditional.find("Too large to check the checksum"), std::string::npos);
    // The whole decode stays within the header search's 107 bytes, which shows that the sum was
    // given up before any of the image was read for it.
    EXPECT_LE(image.bytesRead(), kMostBytesRead);
}

}  // namespace
