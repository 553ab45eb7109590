// Turning a loaded sound file into samples of the chosen format, for its play length and fade.
#pragma once

#include "spc_tags.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct Music_Emu;

namespace spcplay {

struct RenderFormat {
    int sampleRate = 32000;
    bool stereo = true;
    bool eightBit = false;
    int Channels() const { return stereo ? 2 : 1; }
    int BitsPerSample() const { return eightBit ? 8 : 16; }
    int BytesPerFrame() const { return Channels() * BitsPerSample() / 8; }
};

using spctags::PlayLength;

class SoundRenderer {
public:
    // Nothing and a reason when the sound emulation refuses the file.
    static std::unique_ptr<SoundRenderer> Create(const std::string& bytes, RenderFormat format,
                                                 PlayLength length, std::string& error);
    ~SoundRenderer();
    SoundRenderer(const SoundRenderer&) = delete;
    SoundRenderer& operator=(const SoundRenderer&) = delete;

    // Writes up to `frames` frames into `out` (frames * BytesPerFrame() bytes) and returns how
    // many it wrote: fewer only at the end of the play length. On an emulation failure it
    // returns 0 and Failed() holds the reason.
    std::size_t Render(unsigned char* out, std::size_t frames);

    const RenderFormat& Format() const { return format_; }
    long long TotalFrames() const { return totalFrames_; }
    long long RenderedFrames() const { return renderedFrames_; }
    bool AtEnd() const { return renderedFrames_ >= totalFrames_ || !error_.empty(); }
    const std::string& Failed() const { return error_; }

private:
    SoundRenderer(Music_Emu* emu, RenderFormat format, PlayLength length);

    Music_Emu* emu_;
    RenderFormat format_;
    long long fadeStartFrame_;
    long long fadeFrames_;
    long long totalFrames_;
    long long renderedFrames_ = 0;
    std::vector<short> stereo_;
    std::string error_;
};

}  // namespace spcplay
