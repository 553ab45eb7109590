#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The entries of the video mode list and of the emulator's sound rate list, in order.
extern const std::array<std::string_view, 8> kVideoModes;
extern const std::array<std::string_view, 4> kEmulatorSoundRates;

inline constexpr std::string_view kNoRomChosen = "Rom File";
inline constexpr std::string_view kNoEmulatorChosen = "zSNES dir";

// Check values: 0 unticked, 1 ticked, 2 grey.
struct EmulatorOptions {
    std::string videoMode;         // the selected entry's text, "" for none
    std::string soundRate;         // the selected entry's text, "" for none
    int frameSkip = 0;             // Slider1, 0 to 9
    int percentToExecute = 150;    // Slider2, 50 to 150
    int gamma = 0;                 // Slider3, 0 to 5
    std::array<int, 27> checks{};  // indexed by check box number: checks[11] is Check11
};

std::string BuildZsnesSwitches(const EmulatorOptions& options);

// Emulator path, a blank, the switches, a blank, the ROM path; nothing quoted or trimmed.
std::string BuildZsnesCommand(const std::string& emulatorPath, const std::string& switches,
                              const std::string& romPath);

// The argument list started alongside that command line: each switch its own argument,
// the ROM path one argument whatever it holds.
std::vector<std::string> ZsnesArguments(const std::string& switches, const std::string& romPath);

// Which mode-dependent boxes a video mode shows, and the caption it gives the scaling box.
struct VideoModeBoxes {
    bool scanLines = false;                     // Check12
    bool scaling = false;                       // Check16
    bool eagle = false;                         // Check8
    bool interpolation = false;                 // Check9
    bool center = false;                        // Check24
    std::optional<std::string> scalingCaption;  // none: caption unchanged
};
VideoModeBoxes VideoModeBoxesFor(std::string_view videoMode);
