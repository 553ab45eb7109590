#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The entries of the player's sample rate list, in order.
extern const std::array<std::string_view, 6> kPlayerSoundRates;

inline constexpr std::string_view kNoPlayerChosen = "SPCPlay dir";
inline constexpr std::string_view kNoSoundFileChosen = "Sound File";
// The names that the sound-file locator lists: sound files and the emulator's save states.
inline constexpr std::string_view kSoundFilePatterns =
    "*.spc;*.zst;*.zs1;*.zs2;*.zs3;*.zs4;*.zs5;*.zs6;*.zs7;*.zs8;*.zs9";

// The keys that stop the player: "~" is Enter.
inline constexpr std::string_view kStopKeys = "~.";
inline constexpr std::string_view kNextSongKeys = "~n";

inline constexpr std::string_view kErrorTitle = "Error!";
inline constexpr std::string_view kOneSoundCardMessage =
    "Please... you only have one sound card :D";
inline constexpr std::string_view kMissingRateMessage = "Must specify a sound rate";
inline constexpr std::string_view kMissingSoundFileMessage = "Must specify a sound file!!";
inline constexpr std::string_view kLaunchFailureTitle = "Error!!";
inline constexpr std::string_view kNotRunningMessage = "Hmmm, SPCPlay isn't running... is it?";
inline constexpr std::string_view kNotRunningTitle = " Error!";
inline constexpr std::string_view kOutputTitle = "Display of SPCPlay's Output.";

// Check values: 0 unticked, 1 ticked, 2 grey; only 1 adds a switch.
struct PlayerOptions {
    bool stereo = true;     // Option2 "Stereo"; false for Option1 "MONO"
    int disableAdsr = 0;    // Check19 " -x"
    int soundBuffing = 0;   // Check18 " -q"
    int force8Bit = 0;      // Check17 " -8"
    std::string soundRate;  // the selected rate entry's text, "" for none
};

enum class PlayerCommandResult { Ready, MissingRate, MissingSoundFile };

struct PlayerCommand {
    PlayerCommandResult result = PlayerCommandResult::Ready;
    // The command line as far as it was built: the whole line when Ready, otherwise the
    // player path and the switches added before the check that stopped it.
    std::string commandLine;
    // Started alongside the text when Ready: the program path, then each switch as its own
    // argument and the sound file as one argument, whatever blanks it holds.
    std::string program;
    std::vector<std::string> arguments;
};

// Player path, " -z" for stereo, " -x", " -q", " -8", the rate switch, a blank and the sound
// file. The rate is checked before the sound file ("" or "Sound File" counts as missing).
PlayerCommand BuildPlayerCommandLine(const std::string& playerPath, const PlayerOptions& options,
                                     const std::string& soundFile);

// The player path names no located player: "" or exactly "SPCPlay dir".
bool PlayerLocated(const std::string& playerPath);

// "Play" starts on the sound-file field; a playlist play starts on the selected entry with
// the player's output captured in a temporary file.
enum class PlayMode { Direct, Captured };

// What one play attempt does, decided before anything is started.
struct PlayerLaunchPlan {
    enum class Action { Nothing, ShowMessage, Start };
    Action action = Action::Nothing;
    std::optional<std::string> text7;  // the new command-line text; none: left as it was
    std::string messageText;           // for ShowMessage
    std::string messageTitle;
    std::string program;  // for Start
    std::vector<std::string> arguments;
};

PlayerLaunchPlan PlanPlayerLaunch(PlayMode mode, bool playerRunning, const std::string& playerPath,
                                  const PlayerOptions& options, const std::string& soundFile);

// "error while running " and the command-line text: shown (title "Error!!") when the start
// fails.
std::string LaunchFailureMessage(const std::string& commandLine);

// The text of a captured output file, for the "Output" label. None when the path is "", the
// file is missing, not a regular file or unreadable. Long output is cut to its first
// kMaxShownOutput bytes so that the message stays showable.
inline constexpr std::size_t kMaxShownOutput = 1 << 20;
std::optional<std::string> ReadCapturedOutput(const std::string& path);
