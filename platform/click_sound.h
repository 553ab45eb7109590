#pragma once

#include <QString>

// One click sound of the audio back-end. The back-end lives in a module of its own
// (libquorvane_sounds.so) that the program loads when it first plays a sound, so the audio
// library and the sound server's client libraries under it cost the program's start nothing.
class ClickSound {
public:
    virtual ~ClickSound() = default;
    virtual bool IsPlaying() const = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Clicks whose sound has begun to reach the audio output, in the order played.
    virtual int ClicksWritten() const = 0;
};

// The module's one entry point: a sound for a Qt resource (":/...") or file path.
using MakeClickSoundFunction = ClickSound* (*)(const QString& source);
inline constexpr char kMakeClickSoundName[] = "QuorvaneMakeClickSound";
inline constexpr char kSoundModuleFile[] = "libquorvane_sounds.so";
