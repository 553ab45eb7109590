#pragma once

// Small ROM images made by the tests: zero-filled buffers with an internal header, complement
// and checksum words and a copier header placed where a case wants them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rominfo-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::string Write(const std::string& name, const Bytes& bytes) const {
        const auto file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << file;
        return file.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace rom_fixtures
