#pragma once

#include "click_sound.h"

#include <QString>

#include <array>
#include <memory>

// The main window's two click sounds, played in the background. Starting one stops the
// one still sounding, so fast clicks give cut-off clicks, never a queue, and each of them
// is heard. Every failure
// (no sound device, a missing resource, no audio module) is silent.
class UiSounds final {
public:
    enum class Sound { TabChange = 0, OptionChange = 1 };

    // Sources are Qt resource or file paths of WAVE files.
    UiSounds(QString tabChangeSource, QString optionChangeSource);
    ~UiSounds();
    UiSounds(const UiSounds&) = delete;
    UiSounds& operator=(const UiSounds&) = delete;

    void Play(Sound sound);

    // How often each sound was asked for, whether or not a device played it.
    int Requests(Sound sound) const { return requests_[Index(sound)]; }
    // How many of those have begun to reach the audio output: none without a device.
    int Written(Sound sound) const;

private:
    static std::size_t Index(Sound sound) { return static_cast<std::size_t>(sound); }
    ClickSound* Effect(Sound sound);

    std::array<QString, 2> sources_;
    // Made on first use: the audio module is loaded only when a sound is first played.
    std::array<std::unique_ptr<ClickSound>, 2> effects_;
    std::array<int, 2> requests_{};
};
