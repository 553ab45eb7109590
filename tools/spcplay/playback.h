// Playing rendered sound to its output while watching standard input for the stop keys.
#pragma once

#include "player_options.h"
#include "sound_renderer.h"

namespace spcplay {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadFile = 1;
inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitNoDevice = 3;

// Plays until the song ends or is stopped, then closes the output, and returns the exit
// status. Reports on standard output; failures go to standard error.
int RunPlayback(const PlayerOptions& options, SoundRenderer& renderer, const PlayLength& length);

}  // namespace spcplay
