// Writing the rendered sound to a WAVE file (PCM, little-endian).
#pragma once

#include "sound_renderer.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace spcplay {

// The 44-byte RIFF header for `dataBytes` bytes of samples in `format`.
std::string WaveHeader(const RenderFormat& format, std::uint32_t dataBytes);

// Why the WAVE file at wavePath would overwrite the sound file at soundPath (the same name,
// a hard link or a symbolic link to it); "" when it would not.
std::string WaveOverSoundFile(const std::string& soundPath, const std::string& wavePath);

// The sound is written to a new file beside the WAVE file and renamed over it only when it
// is complete, so that a render that fails leaves whatever file was there as it was.
class WaveFile {
public:
    WaveFile() = default;
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Refuses a name taken by something other than a regular file; never blocks on a FIFO.
    // Through a symbolic link the file it names is replaced, and the link stays.
    bool Open(const std::string& path, const RenderFormat& format, std::string& error);
    bool Write(const unsigned char* data, std::size_t size, std::string& error);
    // Puts the real sizes into the header and puts the file in place.
    bool Finish(std::string& error);
    // Drops what was written; the file of that name stays as it was.
    void Discard();

private:
    std::FILE* file_ = nullptr;
    std::string path_;       // as given, for messages
    std::string target_;     // the file that is replaced
    std::string temporary_;  // where the sound is written until it is complete
    RenderFormat format_;
    std::uint64_t dataBytes_ = 0;
};

}  // namespace spcplay
