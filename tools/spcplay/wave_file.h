// Writing the rendered sound to a WAVE file (PCM, little-endian).
#pragma once

#include "sound_renderer.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace spcplay {

// The 44-byte RIFF header for `dataBytes` bytes of samples in `format`.
std::string WaveHeader(const RenderFormat& format, std::uint32_t dataBytes);

class WaveFile {
public:
    WaveFile() = default;
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Creates or replaces a regular file; never blocks on a FIFO.
    bool Open(const std::string& path, const RenderFormat& format, std::string& error);
    bool Write(const unsigned char* data, std::size_t size, std::string& error);
    // Puts the real sizes into the header and closes the file.
    bool Finish(std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    RenderFormat format_;
    std::uint64_t dataBytes_ = 0;
};

}  // namespace spcplay
