#pragma once

// The two kinds of ZSNES the front-end starts, and the command line of the Linux build:
// its video modes, sound rates and scan-line modes, read from its usage text where it
// gives them, and the table by which the tab's options become its switches.

#include "emulator_options.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The classic build for DOS and Windows is an "MZ" program, the Linux build an ELF one.
// Anything else (a missing file, a script) is of no known kind and keeps the classic rules.
enum class EmulatorKind { kUnknown, kClassic, kLinux };

// The kind of a program from the first bytes of its file.
EmulatorKind EmulatorKindOf(std::string_view firstBytes);

// The video modes of the Linux build as its OpenGL build's usage text names them, for a
// program whose usage text cannot be read. An entry's number is the digit passed.
extern const std::array<std::string_view, 23> kLinuxFallbackVideoModes;
// Its sound rates (the number is the digit passed) and its scan-line modes other than none.
extern const std::array<std::string_view, 7> kLinuxSoundRates;
extern const std::array<std::string_view, 3> kLinuxScanLineModes;

// The values that the Linux build starts with when its own settings file is new.
inline constexpr int kLinuxDefaultVideoMode = 2;
inline constexpr std::string_view kLinuxDefaultSoundRate = "5 = 32000Hz";
inline constexpr std::string_view kLinuxDefaultScanLineMode = "1 = Full";
inline constexpr int kLinuxGammaMaximum = 15;

// What the Linux build's usage text tells: its video modes ("0 = 256x224 R WIN" ...; empty
// when the text names none) and the switches it lists ("-d", "-sa", ...).
struct LinuxZsnesUsage {
    std::vector<std::string> videoModes;
    std::vector<std::string> switches;
    bool Lists(std::string_view name) const;
};
LinuxZsnesUsage ParseLinuxZsnesUsage(std::string_view usage);

// "ZSNES 2.1.1" from what "--version" printed; "" when it printed no such line.
std::string ParseZsnesVersion(std::string_view output);

// The number before " = " of a list entry ("5 = 32000Hz" gives 5); -1 for none.
int EntryNumber(std::string_view entry);

// The Linux build offers scan lines and interpolation in its software modes of double size
// only (the "D" modes without "O"penGL), as its own menu does.
bool LinuxModeHasFilters(std::string_view videoMode);

struct LinuxZsnesOptions {
    // videoMode and soundRate hold entries of the Linux lists; gamma is 0 to 15.
    EmulatorOptions options;
    std::string scanLineMode;  // an entry of kLinuxScanLineModes
    bool debugger = false;     // the build lists "-d"
};

// Whether the Linux build has a switch for the tab's check box of that number.
bool LinuxZsnesHasBox(int box, bool debugger);

// The switch string for the Linux build, from one table: each value is passed whichever
// way it is set, as the build keeps the last one it ran with in its own settings file.
std::string BuildLinuxZsnesSwitches(const LinuxZsnesOptions& options);

// The ROM path as the Linux build's parser reads it: one that begins with "-" would be
// taken for a switch, so it gets "./" before it.
std::string LinuxRomArgument(const std::string& romPath);

// The captured output of a program for a message: at most maxLines lines, the first ones and
// the last ones when there are more, with a line "..." where lines were left out.
std::string CutOutput(std::string_view output, std::size_t maxLines);
