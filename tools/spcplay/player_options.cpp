/*
 * Turns the command line and the value of SPCPLAY_AUDIO into PlayerOptions, and holds the help
 * text. ParsePlayerArguments has to run first, because ApplyAudioEnvironment reads
 * outputFromCommandLine to let an output chosen there win. Neither function prints or exits: the
 * parser puts its error into ParsedArguments, the other returns false and fills a string, and the
 * caller decides what to do with it.
 */
#include "player_options.h"

namespace spcplay {

namespace {

// Takes exactly one digit, so "33", "" and "+3" are refused and the index stays inside kRates. On
// failure rate is left as it was.
bool ParseRateIndex(const std::string& text, int& rate) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '5') {
        return false;
    }
    // The index follows the order of kRates, which is not ascending: "3" gives 44100 and "4" gives
    // 16000.
    rate = kRates[text[0] - '0'];
    return true;
}

std::string BadRate(const std::string& text) {
    return "unknown rate \"" + text +
           "\": -r takes 0 to 5 (8000, 11025, 22050, 44100, 16000, 32000 Hz)";
}

}  // namespace

ParsedArguments ParsePlayerArguments(const std::vector<std::string>& args) {
    ParsedArguments result;
    PlayerOptions& o = result.options;
    std::vector<std::string> files;
    bool optionsEnded = false;
    // Returns a copy of result, so a failed parse still carries the options read up to that point.
    auto fail = [&result](std::string message) {
        result.ok = false;
        result.error = std::move(message);
        return result;
    };

    // Help is looked for in a pass of its own, so it wins over errors anywhere else on the line.
    // The result is then ok with an empty soundFile, so callers must test help before using the
    // file name.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            result.ok = true;
            return result;
        }
    }

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty()) {
            continue;  // doubled blanks in a split command line
        }
        // A lone "-" counts as a file name, and after "--" so does everything else, which allows
        // names that begin with a dash.
        if (optionsEnded || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-z") {
            o.stereo = true;
        } else if (arg == "-x") {
            o.disableAdsrToGain = true;
        } else if (arg == "-q") {
            o.soundBuffing = true;
        } else if (arg == "-8") {
            o.eightBit = true;
        } else if (arg == "-r") {
            if (i + 1 >= args.size()) {
                return fail("-r needs a rate number from 0 to 5");
            }
            // The next argument is consumed as the value whatever it looks like: "-r -8" is
            // reported as a bad rate, not read as two switches.
            if (!ParseRateIndex(args[++i], o.sampleRate)) {
                return fail(BadRate(args[i]));
            }
        } else if (arg.rfind("-r", 0) == 0 && arg.rfind("--", 0) != 0) {
            // Handles the joined form: "-r3" passes "3" on, while "-r33" passes "33" and fails.
            // The plain "-r" has to be matched before this branch.
            if (!ParseRateIndex(arg.substr(2), o.sampleRate)) {
                return fail(BadRate(arg.substr(2)));
            }
        } else if (arg == "--wave" || arg.rfind("--wave=", 0) == 0) {
            std::string file;
            if (arg == "--wave") {
                if (i + 1 >= args.size()) {
                    return fail("--wave needs the name of the WAVE file to write");
                }
                file = args[++i];
            } else {
                file = arg.substr(7);
            }
            // Catches both "--wave=" and an empty argument after "--wave".
            if (file.empty()) {
                return fail("--wave needs the name of the WAVE file to write");
            }
            // The last output switch wins: "--null-audio --wave a.wav" writes the file, and the
            // reverse order plays to no device and clears the file name.
            o.output = OutputKind::Wave;
            o.waveFile = file;
            o.outputFromCommandLine = true;
        } else if (arg == "--null-audio") {
            o.output = OutputKind::Null;
            o.waveFile.clear();
            o.outputFromCommandLine = true;
        } else if (arg == "--realtime") {
            o.realtime = true;
        } else {
            return fail("unknown switch \"" + arg + "\" (see --help)");
        }
    }

    if (files.empty()) {
        return fail("no sound file given (see --help)");
    }
    if (files.size() > 1) {
        // Extra names are collected first so that the message can quote two of them; a wrong
        // switch later on the line is reported in preference to this.
        return fail("more than one sound file given: \"" + files[0] + "\", \"" + files[1] + "\"");
    }
    o.soundFile = files[0];
    result.ok = true;
    return result;
}

bool ApplyAudioEnvironment(const char* value, PlayerOptions& options, std::string& error) {
    if (value == nullptr || *value == '\0') {
        return true;
    }
    const std::string text = value;
    std::string waveFile;
    OutputKind kind;
    if (text == "null") {
        kind = OutputKind::Null;
    } else if (text.rfind("wave:", 0) == 0 && text.size() > 5) {
        kind = OutputKind::Wave;
        waveFile = text.substr(5);
    } else {
        error = "SPCPLAY_AUDIO must be \"null\" or \"wave:FILE\", not \"" + text + "\"";
        return false;
    }
    // Checked only after the value has been parsed, so a malformed setting is an error even when
    // the command line has chosen the output.
    if (options.outputFromCommandLine) {
        return true;
    }
    options.output = kind;
    options.waveFile = waveFile;
    options.realtime = true;  // it stands in for a device, so it keeps a device's pace
    return true;
}

// The rates, defaults and exit statuses are written out by hand here, so a change to kRates, the
// PlayerOptions defaults or the kExit constants needs the same change in this text.
std::string UsageText() {
    return "Usage: spcplay [-z] [-x] [-q] [-8] [-r N] [--wave FILE [--realtime] | --null-audio] "
           "FILE\n"
           "Plays a SNES sound file (.spc) on the default audio output.\n"
           "\n"
           "  -z            stereo (mono without it)\n"
           "  -8            8-bit samples (16-bit without it)\n"
           "  -r N          sample rate: 0 = 8000 Hz, 1 = 11025 Hz, 2 = 22050 Hz,\n"
           "                3 = 44100 Hz, 4 = 16000 Hz, 5 = 32000 Hz (the default);\n"
           "                \"-r3\" is taken as well as \"-r 3\"\n"
           "  -x            (\"Disable ADSR->Gain\") accepted; changes nothing, as the\n"
           "                sound emulation offers no such setting\n"
           "  -q            (\"Enable Sound Buffing\") accepted; changes nothing, as the\n"
           "                sound emulation offers no such setting\n"
           "  --wave FILE   write the sound to the WAVE file FILE instead of playing it,\n"
           "                as fast as it renders\n"
           "  --realtime    with --wave: write at the pace of a real audio device\n"
           "  --null-audio  play to no device, at the pace of a real one\n"
           "  --help        this text\n"
           "  --version     the version, alone on the command line\n"
           "\n"
           "The environment variable SPCPLAY_AUDIO=null does what --null-audio does, and\n"
           "SPCPLAY_AUDIO=wave:FILE what --wave FILE --realtime does, unless the command\n"
           "line chooses the output itself.\n"
           "\n"
           "While it plays, a line break followed by \".\" on standard input stops it, and\n"
           "a line break followed by \"n\" stops the song so that the next one can start.\n"
           "At the end of input it plays on. It ends by itself after the play length and\n"
           "fade of the file's tags (the extended tag's before the ID666 tag's), or after\n"
           "150 s and a 10 s fade when the file gives no length.\n"
           "\n"
           "Text that standard output does not take within a moment (a pipe that nobody\n"
           "reads) is dropped, with one line on standard error, so that the play never\n"
           "waits for a reader.\n"
           "\n"
           "Exit status: 0 at the end of the song or when stopped; 1 when the file cannot\n"
           "be played or the sound cannot be written; 2 for a wrong command line; 3 when\n"
           "there is no audio device.\n";
}

}  // namespace spcplay
