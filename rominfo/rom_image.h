#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Read-only random access to the bytes of one ROM image file. Only the bytes asked for are
// read (pread), so a huge or sparse file costs no more than a small one. Bytes beyond the end
// of the file read as 0. Anything that is not a regular file (a folder, a named pipe, a
// device), a file that cannot be opened, and a file on which a read fails are unreadable:
// readable() turns false and stays false, and every later read gives 0 bytes.
class RomImage final {
public:
    // Opens path for reading only; never creates, writes or blocks. The file is closed when
    // the image is destroyed.
    explicit RomImage(const std::string& path);
    // An image over bytes held in memory (no file involved).
    static RomImage FromBytes(std::vector<std::uint8_t> bytes);

    ~RomImage();
    RomImage(RomImage&& other) noexcept;
    RomImage& operator=(RomImage&& other) noexcept;
    RomImage(const RomImage&) = delete;
    RomImage& operator=(const RomImage&) = delete;

    bool readable() const { return readable_; }
    // The file's size when it was opened; 0 for an unreadable image.
    std::uint64_t size() const { return size_; }

    // Fills out with the bytes at offset; bytes beyond the end of the file are 0. A failed
    // read makes the image unreadable and fills out with 0.
    void Read(std::uint64_t offset, std::span<std::uint8_t> out);
    std::uint8_t ByteAt(std::uint64_t offset);
    // Little-endian 16-bit word at offset, offset + 1.
    std::uint16_t WordAt(std::uint64_t offset);

    // What has been read from the file so far: bytes delivered and read calls made.
    std::uint64_t bytesRead() const { return bytesRead_; }
    std::uint64_t readCalls() const { return readCalls_; }

private:
    RomImage() = default;
    void Close();

    int fd_ = -1;
    std::vector<std::uint8_t> memory_;
    bool inMemory_ = false;
    bool readable_ = false;
    std::uint64_t size_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t readCalls_ = 0;
};
