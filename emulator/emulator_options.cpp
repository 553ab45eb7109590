/*
 * Turns the chosen emulator options into one string of command-line switches, then either joins
 * that string with the emulator and ROM paths into a command line or splits it into separate
 * arguments. The two text tables drive both the switches and the choice of boxes a video mode
 * shows: an entry's position is the number used. The functions share no changing state, so they
 * can be called in any order.
 */
#include "emulator_options.h"

#include <algorithm>

// The order matters: "4 = 640x480x256(VESA2)" sits at index 4 and so yields "-v 4", and
// VideoModeBoxesFor switches on the same index.
const std::array<std::string_view, 8> kVideoModes = {
    "0 = 320x240x256",          "1 = 256x256x256",          "2 = 320x240x256(VESA2)",
    "3 = 320x240x65536(VESA2)", "4 = 640x480x256(VESA2)",   "5 = 640x480x65536(VESA2)",
    "6 = 512x384x256(VESA2)",   "7 = 512x384x65536(VESA2)",
};

const std::array<std::string_view, 4> kEmulatorSoundRates = {
    "0 = 8000Hz",
    "1 = 11025Hz",
    "2 = 22050Hz",
    "3 = 44100Hz",
};

namespace {

template <std::size_t N>
std::optional<std::size_t> IndexOf(const std::array<std::string_view, N>& entries,
                                   std::string_view text) {
    // The whole text must match exactly; an empty selection equals no entry and gives nullopt.
    const auto found = std::find(entries.begin(), entries.end(), text);
    if (found == entries.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - entries.begin());
}

}  // namespace

std::string BuildZsnesSwitches(const EmulatorOptions& options) {
    const auto& c = options.checks;
    // Grey (2) does not count as ticked here; boxes 13 and 25 are compared directly below because
    // grey matters differently for them.
    const auto ticked = [&c](int box) { return c[box] == 1; };

    std::string s = "-v ";
    if (const auto mode = IndexOf(kVideoModes, options.videoMode)) {
        s += std::to_string(*mode);
    }
    if (const auto rate = IndexOf(kEmulatorSoundRates, options.soundRate)) {
        s += " -r " + std::to_string(*rate) + " ";
    }
    if (ticked(4)) {
        s += "-e ";
    }
    s += " -p " + std::to_string(options.percentToExecute);
    if (c[25] != 0) {  // a grey "On" passes the gamma too
        s += " -g " + std::to_string(options.gamma);
    }
    s += ticked(2) ? std::string(" -a") : " -f " + std::to_string(options.frameSkip);

    struct Switch {
        bool on;
        const char* text;
    };
    // Switches are appended in table order, each bringing its own leading blank as separator.
    const Switch rest[] = {
        {ticked(3), " -8"},
        {ticked(1), " -z"},
        {ticked(11), " -s"},
        {ticked(8) || ticked(9), " -y"},
        {ticked(12), " -n"},
        {ticked(16), " -c"},
        {ticked(24), " -cc"},
        {ticked(14), " -h"},
        {ticked(15), " -l"},
        {ticked(7), " -u"},
        {ticked(10), " -t"},
        {c[13] == 0, " -m"},  // the GUI is switched off unless "GUI?" is ticked
        {ticked(5), " -w"},
        {ticked(6), " -x"},
        {ticked(21), " -d"},
        {ticked(22), " -om"},
        {ticked(23), " -sa"},
        {ticked(20), " -i"},
    };
    for (const auto& sw : rest) {
        if (sw.on) {
            s += sw.text;
        }
    }
    return s;
}

std::string BuildZsnesCommand(const std::string& emulatorPath, const std::string& switches,
                              const std::string& romPath) {
    return emulatorPath + " " + switches + " " + romPath;
}

std::vector<std::string> ZsnesArguments(const std::string& switches, const std::string& romPath) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start <= switches.size()) {
        // Without a further blank, find gives npos; capping it at the size keeps `end + 1` from
        // wrapping to 0, so the loop ends.
        const std::size_t end = std::min(switches.find(' ', start), switches.size());
        // Doubled blanks, as in "-r 2  -p 150", give empty pieces, which are dropped.
        if (end > start) {
            arguments.push_back(switches.substr(start, end - start));
        }
        start = end + 1;
    }
    // Added after the splitting, so blanks in the path do not break it up.
    arguments.push_back(romPath);
    return arguments;
}

VideoModeBoxes VideoModeBoxesFor(std::string_view videoMode) {
    VideoModeBoxes boxes;
    const auto mode = IndexOf(kVideoModes, videoMode);
    if (!mode) {
        return boxes;
    }
    switch (*mode) {
        case 1:
            boxes.scanLines = true;
            break;
        case 3:
            boxes.scaling = true;
            boxes.scalingCaption = "ScaleFit";
            break;
        case 4:
        case 5:
            boxes.center = true;
            boxes.scaling = true;
            // Modes 4 and 5 differ only here: 4 shows the eagle box, 5 the interpolation box.
            boxes.eagle = *mode == 4;
            boxes.interpolation = *mode == 5;
            boxes.scanLines = true;
            boxes.scalingCaption = "Small Screen";
            break;
        default:
            break;
    }
    return boxes;
}
