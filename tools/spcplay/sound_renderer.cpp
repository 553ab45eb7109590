/*
 * Drives the game-music-emu library to produce a song of fixed length in blocks, and fades, mixes
 * and packs the samples into the output format. Create is the only way to get a renderer, so each
 * one holds an emulator with its track started. Successive Render calls continue from
 * renderedFrames_, and an emulation failure ends the song for good.
 */
#include "sound_renderer.h"

#include <algorithm>
#include <gme/gme.h>

namespace spcplay {

namespace {

constexpr std::size_t kBlockFrames = 2048;

}  // namespace

std::unique_ptr<SoundRenderer> SoundRenderer::Create(const std::string& bytes, RenderFormat format,
                                                     PlayLength length, std::string& error) {
    Music_Emu* emu = gme_new_emu(gme_spc_type, format.sampleRate);
    if (emu == nullptr) {
        error = "out of memory for the sound emulation";
        return nullptr;
    }
    // The length comes from the tag; the emulation must neither end a quiet song early nor
    // skip its silent start.
    gme_set_autoload_playback_limit(emu, 0);
    gme_ignore_silence(emu, 1);
    gme_err_t failure = gme_load_data(emu, bytes.data(), static_cast<long>(bytes.size()));
    if (failure == nullptr) {
        // Both library calls report success as a null pointer, so one test below covers loading
        // and starting.
        failure = gme_start_track(emu, 0);
    }
    if (failure != nullptr) {
        error = std::string("the sound emulation cannot play it: ") + failure;
        gme_delete(emu);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique. From here the renderer owns
    // the emulator and deletes it.
    return std::unique_ptr<SoundRenderer>(new SoundRenderer(emu, format, length));
}

SoundRenderer::SoundRenderer(Music_Emu* emu, RenderFormat format, PlayLength length)
    : emu_(emu), format_(format), stereo_(kBlockFrames * 2) {
    const long long rate = format.sampleRate;
    // At 32000 Hz, 150 s and a 10 s fade give 4800000 + 320000 = 5120000 frames.
    fadeStartFrame_ = length.lengthMs * rate / 1000;
    fadeFrames_ = length.fadeMs * rate / 1000;
    totalFrames_ = fadeStartFrame_ + fadeFrames_;
}

SoundRenderer::~SoundRenderer() {
    gme_delete(emu_);
}

std::size_t SoundRenderer::Render(unsigned char* out, std::size_t frames) {
    std::size_t written = 0;
    while (written < frames && !AtEnd()) {
        const std::size_t block = static_cast<std::size_t>(std::min<long long>(
            {static_cast<long long>(frames - written), static_cast<long long>(kBlockFrames),
             totalFrames_ - renderedFrames_}));
        // The library counts single samples and delivers stereo whatever the output format, hence
        // two per frame.
        if (gme_err_t failure = gme_play(emu_, static_cast<int>(block * 2), stereo_.data())) {
            error_ = std::string("the sound emulation failed: ") + failure;
            // Frames of earlier blocks in this call are not reported. The stored error makes AtEnd
            // true, so later calls return 0 as well.
            return 0;
        }
        for (std::size_t i = 0; i < block; ++i) {
            int left = stereo_[2 * i];
            int right = stereo_[2 * i + 1];
            const long long frame = renderedFrames_ + static_cast<long long>(i);
            if (frame >= fadeStartFrame_ && fadeFrames_ > 0) {
                // Falls in a straight line: with 320000 fade frames the first keeps full volume,
                // the one at 160000 remaining has half, and the last has 1/320000.
                const long long remaining = totalFrames_ - frame;
                left = static_cast<int>(left * remaining / fadeFrames_);
                right = static_cast<int>(right * remaining / fadeFrames_);
            }
            if (!format_.stereo) {
                left = right = (left + right) / 2;
            }
            const int channels = format_.Channels();
            for (int c = 0; c < channels; ++c) {
                const int sample = c == 0 ? left : right;
                // 8-bit samples are unsigned with silence at 128: -32768 becomes 0 and 32767
                // becomes 255. 16-bit samples go out low byte first.
                if (format_.eightBit) {
                    *out++ = static_cast<unsigned char>((sample >> 8) + 128);
                } else {
                    *out++ = static_cast<unsigned char>(sample & 0xFF);
                    *out++ = static_cast<unsigned char>((sample >> 8) & 0xFF);
                }
            }
        }
        renderedFrames_ += static_cast<long long>(block);
        written += block;
    }
    return written;
}

}  // namespace spcplay
