/*
 * Turns the tab's options into the Linux ZSNES switch string and picks modes, switch names and a
 * version out of text that program prints. The parsers split their input with Lines and Words into
 * views of the caller's buffer and copy into strings only what they return. A mode entry parsed
 * here, or taken from the fallback list, comes back as text in the options, where EntryNumber
 * recovers the number to pass. One table, kLinuxSwitches, answers both which boxes have a switch
 * and what each box state passes, so the two cannot disagree. The functions share only constant
 * tables and keep nothing between calls.
 */
#include "linux_zsnes.h"

#include <algorithm>
#include <cctype>

// The layout matters as well as the number: EntryNumber needs the " = ", and LinuxModeHasFilters
// reads the words between the size and the closing WIN or FULL as flags.
const std::array<std::string_view, 23> kLinuxFallbackVideoModes = {
    "0 = 256x224 R WIN",       "1 = 256x224 R FULL",      "2 = 512x448 DR WIN",
    "3 = 512x448 DR FULL",     "4 = 640x480 DR FULL",     "5 = 256x224 O R WIN",
    "6 = 512x448 ODR WIN",     "7 = 640x480 ODS FULL",    "8 = 640x480 ODS WIN",
    "9 = 640x560 ODR WIN",     "10 = 768x672 ODR WIN",    "11 = 800x600 ODS FULL",
    "12 = 800x600 ODS WIN",    "13 = 896x784 ODR WIN",    "14 = 1024x768 ODS FULL",
    "15 = 1024x768 ODS WIN",   "16 = 1024x896 ODR WIN",   "17 = 1280x960 ODS FULL",
    "18 = 1280x1024 ODS FULL", "19 = 1600x1200 ODS FULL", "20 = VARIABLE ODR WIN",
    "21 = VARIABLE ODS WIN",   "22 = CUSTOM OD FULL",
};

// The numbers do not follow the order of the rates: 4 is 16000Hz, below 3 at 44100Hz. NumberOf
// looks for the whole text, so an entry worded differently passes no rate.
const std::array<std::string_view, 7> kLinuxSoundRates = {
    "0 = 8000Hz",  "1 = 11025Hz", "2 = 22050Hz", "3 = 44100Hz",
    "4 = 16000Hz", "5 = 32000Hz", "6 = 48000Hz",
};

const std::array<std::string_view, 3> kLinuxScanLineModes = {"1 = Full", "2 = 25%", "3 = 50%"};

EmulatorKind EmulatorKindOf(std::string_view firstBytes) {
    if (firstBytes.starts_with("MZ")) {
        return EmulatorKind::kClassic;
    }
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // "E" would join "\x7f".
    if (firstBytes.starts_with("\x7f"
                               "ELF")) {
        return EmulatorKind::kLinux;
    }
    return EmulatorKind::kUnknown;
}

namespace {

// Splits at blanks, tabs and CRs; runs of them give no empty words. The words point into the
// line's buffer, which must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        start = line.find_first_not_of(" \t\r", start);
        if (start == std::string_view::npos) {
            return words;
        }
        // The last word has no blank after it; min turns npos into the line's end.
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end;
    }
}

// Empty lines in the middle are kept, as ParseLinuxZsnesUsage ends the mode list at one. A final
// newline adds no extra line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The lambda takes unsigned char because isdigit is undefined for negative values, which a plain
// char above 127 may be.
bool IsNumber(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The entries of one line of the mode list: each is a number, "=", and the words up to the
// next number and "=".
void AddModeEntries(std::string_view line, std::vector<std::string>& modes) {
    // "0 = 256x224 R WIN 1 = 256x224 R FULL" gives two entries. Words are rejoined with single
    // blanks, so columns padded in the usage text still yield the " = " that EntryNumber looks
    // for.
    const std::vector<std::string_view> words = Words(line);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (!IsNumber(words[i]) || words[i + 1] != "=") {
            continue;
        }
        std::string entry = std::string(words[i]) + " =";
        std::size_t j = i + 2;
        // A number ends the entry only when "=" follows it; any other number stays part of the
        // text.
        for (; j < words.size() &&
               !(j + 1 < words.size() && IsNumber(words[j]) && words[j + 1] == "=");
             ++j) {
            entry += " ";
            entry += words[j];
        }
        modes.push_back(std::move(entry));
        // j is at the next entry's number or at the end; the loop's ++i makes up for the 1 taken
        // off.
        i = j - 1;
    }
}

}  // namespace

bool LinuxZsnesUsage::Lists(std::string_view name) const {
    return std::find(switches.begin(), switches.end(), name) != switches.end();
}

// Goes line by line, with inModes telling whether a line that starts with a number belongs to the
// list under "-v". An empty line, another switch or a line of other text closes that list.
LinuxZsnesUsage ParseLinuxZsnesUsage(std::string_view usage) {
    LinuxZsnesUsage parsed;
    bool inModes = false;
    for (const std::string_view line : Lines(usage)) {
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            inModes = false;
            continue;
        }
        if (words[0].starts_with('-')) {
            // "-1 #/-2 #" lists "-1" and "-2".
            for (std::size_t w = 0; w < std::min<std::size_t>(2, words.size()); ++w) {
                // "-1 #/-2 #" splits into "-1", "#/-2" and "#". The second word has to be cut at
                // "/" too: its "#" is passed over and "-2" is kept. Later words are description
                // and are not searched.
                std::string_view names = words[w];
                while (!names.empty()) {
                    const std::size_t slash = std::min(names.find('/'), names.size());
                    if (names.starts_with('-')) {
                        parsed.switches.emplace_back(names.substr(0, slash));
                    }
                    // After the last name slash equals the size, and removing one character more
                    // than the view holds would be undefined.
                    names.remove_prefix(std::min(slash + 1, names.size()));
                }
            }
            inModes = words[0] == "-v";
            continue;
        }
        if (inModes && IsNumber(words[0])) {
            AddModeEntries(line, parsed.videoModes);
        } else {
            inModes = false;
        }
    }
    return parsed;
}

// The first line whose first word is exactly "ZSNES" and has a second word decides; the rest of
// that line is dropped.
std::string ParseZsnesVersion(std::string_view output) {
    for (const std::string_view line : Lines(output)) {
        const std::vector<std::string_view> words = Words(line);
        if (words.size() >= 2 && words[0] == "ZSNES") {
            return std::string(words[0]) + " " + std::string(words[1]);
        }
    }
    return "";
}

int EntryNumber(std::string_view entry) {
    const std::size_t equals = entry.find(" = ");
    // The limit of four digits keeps stoi within int, so a long run of digits gives -1 instead of
    // an exception. An entry starting with " = " fails too, since IsNumber refuses empty text.
    if (equals == std::string_view::npos || !IsNumber(entry.substr(0, equals)) || equals > 4) {
        return -1;
    }
    return std::stoi(std::string(entry.substr(0, equals)));
}

bool LinuxModeHasFilters(std::string_view videoMode) {
    const std::vector<std::string_view> words = Words(videoMode);
    // "2 = 512x448 DR WIN": number, "=", size, flags..., WIN or FULL.
    if (words.size() < 4) {
        return false;
    }
    bool doubled = false;
    // Starts after number, "=" and size and stops before the last word. "2 = 512x448 DR WIN" tests
    // only "DR" and gives true; "5 = 256x224 O R WIN" stops at "O" with false; "0 = 256x224 R WIN"
    // has no "D" and gives false.
    for (std::size_t i = 3; i + 1 < words.size(); ++i) {
        if (words[i].find('O') != std::string_view::npos) {
            return false;
        }
        doubled = doubled || words[i].find('D') != std::string_view::npos;
    }
    return doubled;
}

namespace {

// Where a switch's number comes from.
enum class Value { kVideoMode, kSoundRate, kPercent, kGamma, kFrameSkip, kScanLineMode };
// What a box state passes: nothing, the bare switch, the switch with its number, or with 0.
enum class Emit { kNothing, kSwitch, kValue, kZero };

// Rows are filled by position, so one that sets greyTicked or needsDebugger must also name a
// value, even if it never emits kValue. Two rows may share a box: 11 passes "-s" when ticked and
// "-ds" when not.
struct LinuxSwitch {
    std::string_view name;
    int box;  // the check box that decides; 0: always as ticked
    Emit ticked;
    Emit unticked;
    Value value = Value::kVideoMode;  // for kValue
    bool greyTicked = false;          // a grey box counts as ticked
    bool needsDebugger = false;
};

// In the order of the classic switch string, so that the two read alike.
constexpr LinuxSwitch kLinuxSwitches[] = {
    {"-v", 0, Emit::kValue, Emit::kValue, Value::kVideoMode},
    {"-r", 0, Emit::kValue, Emit::kValue, Value::kSoundRate},
    {"-p", 0, Emit::kValue, Emit::kValue, Value::kPercent},
    // "On" unticked is gamma 0: the build would otherwise keep an earlier start's value.
    {"-g", 25, Emit::kValue, Emit::kZero, Value::kGamma, true},
    {"-f", 0, Emit::kValue, Emit::kValue, Value::kFrameSkip},
    {"-z", 1, Emit::kNothing, Emit::kSwitch},  // its switch turns stereo off
    {"-s", 11, Emit::kSwitch, Emit::kNothing},
    {"-ds", 11, Emit::kNothing, Emit::kSwitch},  // sound is on unless switched off
    {"-y", 9, Emit::kSwitch, Emit::kNothing},
    {"-n", 12, Emit::kValue, Emit::kZero, Value::kScanLineMode},
    {"-h", 14, Emit::kSwitch, Emit::kNothing},
    {"-l", 15, Emit::kSwitch, Emit::kNothing},
    {"-u", 7, Emit::kSwitch, Emit::kNothing},
    {"-t", 10, Emit::kSwitch, Emit::kNothing},
    {"-m", 13, Emit::kNothing, Emit::kSwitch, Value::kVideoMode, true},
    {"-d", 21, Emit::kSwitch, Emit::kNothing, Value::kVideoMode, false, true},
    {"-sa", 23, Emit::kSwitch, Emit::kNothing},
};

// The number a value switch passes; -1 when its list entry is none of the known ones.
int NumberOf(Value value, const LinuxZsnesOptions& linuxOptions) {
    const EmulatorOptions& o = linuxOptions.options;
    switch (value) {
        case Value::kVideoMode:
            // Not compared with the fallback list, because the entry may come from the program's
            // own usage text.
            return EntryNumber(o.videoMode);
        case Value::kSoundRate: {
            const auto* found =
                std::find(kLinuxSoundRates.begin(), kLinuxSoundRates.end(), o.soundRate);
            return found == kLinuxSoundRates.end() ? -1 : EntryNumber(*found);
        }
        case Value::kPercent:
            return o.percentToExecute;
        case Value::kGamma:
            return o.gamma;
        case Value::kFrameSkip:
            return o.frameSkip;
        case Value::kScanLineMode: {
            const auto* found = std::find(kLinuxScanLineModes.begin(), kLinuxScanLineModes.end(),
                                          linuxOptions.scanLineMode);
            return found == kLinuxScanLineModes.end() ? -1 : EntryNumber(*found);
        }
    }
    return -1;
}

}  // namespace

// Asks the same rows that build the switches, so a new row is enough to make its box count. Box 21
// has a switch only with the debugger.
bool LinuxZsnesHasBox(int box, bool debugger) {
    return std::any_of(std::begin(kLinuxSwitches), std::end(kLinuxSwitches),
                       [box, debugger](const LinuxSwitch& sw) {
                           return sw.box == box && (debugger || !sw.needsDebugger);
                       });
}

// With mode "2 = 512x448 DR WIN", rate "5 = 32000Hz", the other defaults and no box ticked, the
// result is "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 0 -m".
std::string BuildLinuxZsnesSwitches(const LinuxZsnesOptions& options) {
    std::string s;
    auto append = [&s](std::string_view piece) {
        if (!s.empty()) {
            s += ' ';
        }
        s += piece;
    };
    for (const LinuxSwitch& sw : kLinuxSwitches) {
        if (sw.needsDebugger && !options.debugger) {
            continue;
        }
        const int value =
            sw.box == 0 ? 1 : options.options.checks[static_cast<std::size_t>(sw.box)];
        // Grey is 2 and counts as unticked except in rows with greyTicked, here "-g" and "-m".
        const bool ticked = value == 1 || (value == 2 && sw.greyTicked);
        switch (ticked ? sw.ticked : sw.unticked) {
            case Emit::kNothing:
                break;
            case Emit::kSwitch:
                append(sw.name);
                break;
            case Emit::kValue:
                // The number is checked before the name is appended, so an unknown entry drops the
                // whole switch and never leaves a name without its number.
                if (const int number = NumberOf(sw.value, options); number >= 0) {
                    append(sw.name);
                    append(std::to_string(number));
                }
                break;
            case Emit::kZero:
                append(sw.name);
                append("0");
                break;
        }
    }
    return s;
}

// "-game.smc" becomes "./-game.smc", the same file relative to the working directory. Absolute
// paths begin with "/" and pass unchanged.
std::string LinuxRomArgument(const std::string& romPath) {
    return romPath.starts_with('-') ? "./" + romPath : romPath;
}

std::string CutOutput(std::string_view output, std::size_t maxLines) {
    std::vector<std::string_view> lines = Lines(output);
    // A cut needs room for a first line, the "..." and a last line, hence the minimum of 3.
    if (lines.size() > maxLines && maxLines >= 3) {
        const std::size_t head = maxLines / 2;
        // The marker takes one line of the limit: with maxLines 10, 5 first lines, "..." and 4
        // last lines make 10.
        const std::size_t tail = maxLines - head - 1;
        std::vector<std::string_view> kept(lines.begin(), lines.begin() + head);
        kept.push_back("...");
        kept.insert(kept.end(), lines.end() - tail, lines.end());
        lines = std::move(kept);
    }
    std::string text;
    for (const std::string_view line : lines) {
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return text;
}
