// The player's command line and the environment setting that replaces the audio device.
#pragma once

#include <string>
#include <vector>

namespace spcplay {

enum class OutputKind {
    AudioDevice,  // the default audio output, in real time
    Null,         // nowhere, paced in real time as if a device played it
    Wave,         // a WAVE file, as fast as it renders unless realtime is set
};

struct PlayerOptions {
    bool stereo = false;             // -z; mono without it
    bool disableAdsrToGain = false;  // -x, accepted, no effect
    bool soundBuffing = false;       // -q, accepted, no effect
    bool eightBit = false;           // -8
    int sampleRate = 32000;          // -r N; the sound chip's own rate without it
    std::string soundFile;
    OutputKind output = OutputKind::AudioDevice;
    bool outputFromCommandLine = false;
    std::string waveFile;
    bool realtime = false;  // --realtime: pace a WAVE file as if a device played it
    bool help = false;
};

struct ParsedArguments {
    bool ok = false;
    PlayerOptions options;
    std::string error;  // one line, without the program name
};

// The rates that -r 0 to -r 5 choose, in that order.
inline constexpr int kRates[] = {8000, 11025, 22050, 44100, 16000, 32000};

// Parses the arguments after the program name. "-r N" and "-rN" are both taken.
ParsedArguments ParsePlayerArguments(const std::vector<std::string>& args);

// Applies the value of SPCPLAY_AUDIO ("null", or "wave:FILE") unless the command line chose the
// output already. nullptr or "" change nothing. Returns false with a reason for other values.
bool ApplyAudioEnvironment(const char* value, PlayerOptions& options, std::string& error);

std::string UsageText();

}  // namespace spcplay
