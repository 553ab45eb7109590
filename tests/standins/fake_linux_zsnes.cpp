// Stands in for the Linux build of ZSNES in tests. It reads its command line as that build's
// parser does: every switch and argument form it accepts, its usage text (exit 0) for one it
// does not know, a message and exit 1 for a bad value, "--version". Numbers are read as that
// parser reads them: digits only, kept in a variable of its width, so "256" for a byte is 0.
//
// A command line that it accepts is written, one argument a line, to the file named by
// QUORVANE_STANDIN_LOG (written beside and renamed, so it appears whole). Then it ends,
// unless QUORVANE_STANDIN_HOLD names a FIFO: it then stays until someone opens that for
// writing, and afterwards writes QUORVANE_STANDIN_LOG with ".done" added.
//
// QUORVANE_STANDIN_NO_OPENGL=1 makes it a build without OpenGL (video modes 0 to 4);
// QUORVANE_STANDIN_DEBUGGER=1 one with the debugger ("-d").

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Only the exact value "1" turns a flag on; an unset variable, an empty one, "0" or "true" leaves
// it off.
bool Flag(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Both settings are read once, during static initialisation before main runs, so the variables
// must be in the environment when the process starts. They shape the usage text as well as what
// the parser accepts.
const bool kOpenGl = !Flag("QUORVANE_STANDIN_NO_OPENGL");
const bool kDebugger = Flag("QUORVANE_STANDIN_DEBUGGER");
// This build's input device count, against which "-1" and "-2" are checked.
constexpr unsigned kInputDevices = 0;

// Prints to stdout and exits with 0, the same code as a successful run. Since exit happens before
// main reaches Record, a missing log is what tells a test that the command line was not accepted.
// The callers rely on this not returning: several have no return after it.
[[noreturn]] void Usage() {
    std::puts("Usage : zsnes [-d,-f #, ... ] <filename.sfc>");
    std::puts("   Eg : zsnes -s -r 2 game.sfc");
    std::puts("");
    std::puts("  -1 #/-2 #   Select Player 1/2 Input :");
    std::puts("                0 = None       1 = Keyboard/Gamepad");
    std::puts("  -ad <>  Select Audio Driver :");
    std::puts("                  auto = Auto-detect best backend (recommended)");
    std::puts("                  none = Disable audio output backend");
    std::puts("                   sdl = Simple DirectMedia Layer output");
    if (kDebugger) {
        std::puts("  -d      Start with debugger enabled");
    }
    std::puts("  -dd     Disable sound SPC700/DSP emulation which also disables sound output");
    std::puts("  -ds     Disable sound output");
    std::puts("  -dh     Disable ROM-specific hacks");
    std::puts("  -f #    Enable fixed frame rate [0..9]");
    std::puts("  -g #    Specify gamma correction value [0..15]");
    std::puts("  -h      Force HiROM");
    std::puts("  -j      Disable mouse (Automatically turns off right mouse click)");
    std::puts("  -js #   Set joystick sensitivity [0..32767]");
    std::puts("  -k #    Set volume level [0..100]");
    std::puts("  -l      Force LoROM");
    std::puts("  -m      Disable GUI (Must specify ROM filename)");
    std::puts("  -mc     Exit ZSNES when closing a movie (use with -zm)");
    std::puts("  -md #   Dump Video (use with -zm)");
    std::puts("             1 = Raw  2 = FFV1 3 = x264");
    std::puts("             4 = XviD 5 = Custom");
    std::puts("  -ml #   Define movie dump length in amount of frames (use with -md)");
    std::puts("  -n #    Enable scanlines (when available)");
    std::puts("             0 = None, 1 = Full, 2 = 25%, 3 = 50%");
    std::puts("  -p #    Percentage of instructions to execute [50..150]");
    std::puts("  -r #    Set sound sampling rate:");
    std::puts("             0 = 8000Hz  1 = 11025Hz 2 = 22050Hz 3 = 44100Hz");
    std::puts("             4 = 16000Hz 5 = 32000Hz 6 = 48000Hz");
    std::puts("  -s      Enable sound output and enable SPC700/DSP emulation");
    std::puts("  -sa     Show all files in GUI (*.*)");
    std::puts("  -t      Force NTSC timing");
    std::puts("  -u      Force PAL timing");
    std::puts("  -v  #    Select video mode :");
    std::puts("             0 = 256x224      R WIN     1 = 256x224      R FULL");
    std::puts("             2 = 512x448     DR WIN     3 = 512x448     DR FULL");
    std::puts("             4 = 640x480     DR FULL");
    if (kOpenGl) {
        std::puts("             5 = 256x224    O R WIN     6 = 512x448    ODR WIN");
        std::puts("             7 = 640x480    ODS FULL    8 = 640x480    ODS WIN");
        std::puts("             9 = 640x560    ODR WIN    10 = 768x672    ODR WIN");
        std::puts("            11 = 800x600    ODS FULL   12 = 800x600    ODS WIN");
        std::puts("            13 = 896x784    ODR WIN    14 = 1024x768   ODS FULL");
        std::puts("            15 = 1024x768   ODS WIN    16 = 1024x896   ODR WIN");
        std::puts("            17 = 1280x960   ODS FULL   18 = 1280x1024  ODS FULL");
        std::puts("            19 = 1600x1200  ODS FULL   20 = VARIABLE   ODR WIN");
        std::puts("            21 = VARIABLE   ODS WIN    22 = CUSTOM     OD  FULL");
    }
    std::puts("  -v8       Grayscale mode");
    std::puts("  -y        Enable anti-aliasing (video interpolation)");
    std::puts("  -z        Disable stereo sound");
    std::puts("  -zm #     Auto load specified movie slot on startup [0..9]");
    std::puts("  -zs #     Auto load specified save state slot on startup [0..99]");
    std::puts("  --version Output version information");
    std::puts("");
    std::puts("  File Formats Supported by GUI : SMC,SFC,SWC,FIG,MGD,MGH,UFO,BIN,");
    std::puts("                                  GD3,GD7,USA,EUR,JAP,AUS,ST,BS,");
    std::puts("                                  DX2,048,058,078,1,A,GZ,ZIP");
    std::puts("");
    std::exit(0);
}

// Ends the process during parsing, so neither the log nor the ".done" file is written for a bad
// value.
[[noreturn]] void Fail(const char* message) {
    std::puts(message);
    std::exit(1);
}

// Digits only, else all bits set (also for a missing argument), as the build reads numbers.
std::size_t Number(const char* text) {
    // argv[argc] is null, so a switch that comes last on the command line passes null here when it
    // looks for its value.
    if (text == nullptr) {
        return ~std::size_t{0};
    }
    // A sign is not a digit, so "-5" gives all bits set. An empty string never enters the loop and
    // reads as 0.
    for (const char* c = text; *c != '\0'; ++c) {
        if (std::isdigit(static_cast<unsigned char>(*c)) == 0) {
            return ~std::size_t{0};
        }
    }
    return static_cast<std::size_t>(std::atoi(text));
}

// Keeps the low eight bits: 256 becomes 0, 257 becomes 1, and the all-bits-set result of Number
// becomes 255. Range checks made on the result therefore see the wrapped value.
std::uint8_t Byte(std::size_t value) {
    return static_cast<std::uint8_t>(value);
}

// Compares the two characters after the dash without regard to case. Pass first and second in
// lower case, since only the argument is lowered, and an argument of at least two characters, so
// that index 2 is still inside the string.
bool Is(const char* argument, char first, char second) {
    return std::tolower(static_cast<unsigned char>(argument[1])) == first &&
           std::tolower(static_cast<unsigned char>(argument[2])) == second;
}

// Checks a switch of one character, already lowered by main. i is a reference: a switch with a
// value steps it onto that value, so the loop in main does not take the value for the next switch
// or the ROM. If the value is missing, i ends at argc and the loop stops.
void OneLetter(char letter, int& i, char** argv) {
    switch (letter) {
        case '1':
            if (Byte(Number(argv[++i])) >= kInputDevices) {
                Fail("Player 1 Input must be a value from 0 to 0!");
            }
            return;
        case '2':
            // Passes only when the low byte is 0, so "0" and "256" are accepted, while a missing
            // or non-numeric value becomes 255 and fails.
            if (Byte(Number(argv[++i])) > kInputDevices) {
                Fail("Player 2 Input must be a value from 0 to 0!");
            }
            return;
        case 'd':
            if (!kDebugger) {
                Usage();
            }
            return;
        case 'f':
            // The 1 is added before narrowing, which shifts the accepted range: 9 gives 10 and
            // passes, 10 gives 11 and fails. A missing or non-numeric value is all bits set, wraps
            // to 0 and passes, as does 255.
            if (Byte(Number(argv[++i]) + 1) > 10) {
                Fail("Frame Skip must be a value of 0 to 9!");
            }
            return;
        case 'g':
            // No 1 is added here, so a missing or non-numeric value stays 255 and is refused. The
            // volume and scanline checks below work the same way.
            if (Byte(Number(argv[++i])) > 15) {
                Fail("Gamma Correction Level must be a value of 0 to 15!");
            }
            return;
        case 'k':
            if (Byte(Number(argv[++i])) > 100) {
                Fail("Volume must be a value from 0 to 100!");
            }
            return;
        case 'n':
            if (Byte(Number(argv[++i])) > 3) {
                Fail("Scanlines must be a value 0 to 3!");
            }
            return;
        case 'p': {
            // Held in 32 bits, so 256 stays 256 and is refused, where a byte would have wrapped. A
            // non-number becomes 4294967295 and fails the upper bound.
            const auto percent = static_cast<std::uint32_t>(Number(argv[++i]));
            if (percent > 150 || percent < 50) {
                Fail("Percentage of instructions to execute must be a value from 50 to 150!");
            }
            return;
        }
        case 'r':
            // Also 32 bits wide: "-r 256" is refused, whereas "-n 256" wraps to 0 and passes.
            if (static_cast<std::uint32_t>(Number(argv[++i])) > 6) {
                Fail("Sound Sampling Rate must be a value of 0 to 6!");
            }
            return;
        case 'v':
            // The upper limit depends on the build being imitated: "-v 5" passes with OpenGL and
            // exits with 1 without it. The value is a byte, so "-v 256" counts as mode 0.
            if (Byte(Number(argv[++i])) > (kOpenGl ? 22 : 4)) {
                Fail("Invalid Video Mode!");
            }
            return;
        // These switches take no value, so i stays put and the next argument is parsed on its own.
        case 'h':
        case 'j':
        case 'l':
        case 'm':
        case 's':
        case 't':
        case 'u':
        case 'y':
        case 'z':
            return;
        default:
            Usage();
    }
}

// Handles switches of exactly two characters after the dash, with the same contract for i as
// OneLetter. The first group takes no value; the others step i onto theirs.
void TwoLetters(const char* argument, int& i, char** argv) {
    if (Is(argument, 'd', 'd') || Is(argument, 'd', 's') || Is(argument, 'd', 'h') ||
        Is(argument, 'm', 'c') || Is(argument, 's', 'a') ||
        (std::tolower(static_cast<unsigned char>(argument[1])) == 'v' && argument[2] == '8')) {
        return;
    }
    if (Is(argument, 'a', 'd')) {
        const char* driver = argv[++i];
        // A missing driver name gives the usage text and exit 0, unlike an unknown name, which
        // exits with 1. The test must come before the std::string is built, because constructing
        // one from null is undefined.
        if (driver == nullptr) {
            Usage();
        }
        const std::string name = driver;
        // Driver names are compared with case intact, although the switch itself is not: "-AD sdl"
        // is accepted and "-ad SDL" fails. "pulse" only warns on stderr, and parsing goes on.
        if (name == "pulse") {
            std::fputs("WARNING: -ad pulse is deprecated; using auto backend selection.\n", stderr);
        } else if (name == "ao" || name.starts_with("ao:")) {
            Fail("This build has no libao support.");
        } else if (name != "auto" && name != "none" && name != "sdl") {
            Fail("Audio driver selection invalid.");
        }
        return;
    }
    if (Is(argument, 'j', 's')) {
        if (static_cast<std::uint16_t>(Number(argv[++i]) + 1) > 32767) {
            Fail("Joystick sensitivity must be a value of 0 to 32767!");
        }
        return;
    }
    if (Is(argument, 'm', 'd')) {
        if (Byte(Number(argv[++i])) > 5) {
            Fail("Movie mode must be a number 1 to 5");
        }
        return;
    }
    if (Is(argument, 'm', 'l')) {
        ++i;  // any length
        return;
    }
    if (Is(argument, 'z', 's')) {
        // Shifted by 1 like "-f": 99 gives 100 and passes, 100 gives 101 and fails, and a
        // non-number wraps to 0 and passes. "-zm" below does the same with a limit of 9.
        if (Byte(Number(argv[++i]) + 1) > 100) {
            Fail("State load position must be a value of 0 to 99!");
        }
        return;
    }
    if (Is(argument, 'z', 'm')) {
        if (Byte(Number(argv[++i]) + 1) > 10) {
            Fail("Movie load position must be a value of 0 to 9!");
        }
        return;
    }
    Usage();
}

// Writes the arguments as given, including the ROM and whatever follows it, not the parsed values.
// An existing log is replaced.
void Record(int argc, char** argv, const std::string& log) {
    const std::string partial = log + ".part";
    {
        // The inner scope closes the stream, and so flushes it, before the rename; otherwise the
        // log could appear under its final name with its contents incomplete.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (int i = 1; i < argc; ++i) {
            out << argv[i] << '\n';
        }
    }
    std::rename(partial.c_str(), log.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // An empty argument also stops the parsing here, since its first character is the
        // terminator. Nothing after this point is checked, so a switch placed behind the ROM is
        // recorded without being validated.
        if (argument[0] != '-') {
            break;  // the ROM; what follows is a second cartridge
        }
        // Dispatches on length, testing one character at a time so that no index goes past the
        // terminator. A lone "-" gets the usage text.
        if (argument[1] == '\0') {
            Usage();
        } else if (argument[2] == '\0') {
            OneLetter(static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1]))), i,
                      argv);
        } else if (argument[3] == '\0') {
            TwoLetters(argument, i, argv);
        } else if (argument[1] == '-' &&
                   std::tolower(static_cast<unsigned char>(argument[2])) == 'v') {
            // Only the third character decides, so any longer argument starting with "--v" lands
            // here, while "--v" itself goes to TwoLetters and gets the usage text. Switches before
            // it have already been checked, later ones are ignored, and no log is written.
            std::puts("ZSNES 2.1.1");
            return 0;
        } else {
            Usage();
        }
    }

    // Reached only once parsing has accepted the command line, so the log's existence means
    // acceptance. It is written before the hold below, which lets a test see the arguments while
    // the process is still running.
    const char* log = std::getenv("QUORVANE_STANDIN_LOG");
    if (log != nullptr && *log != '\0') {
        Record(argc, argv, log);
    }
    const char* hold = std::getenv("QUORVANE_STANDIN_HOLD");
    if (hold != nullptr && *hold != '\0') {
        // Nothing is read from the FIFO; a writer opening it is the whole signal. If the open
        // fails, the process does not wait and goes straight on to the ".done" file.
        const int fifo = ::open(hold, O_RDONLY);  // blocks until a writer comes
        if (fifo >= 0) {
            ::close(fifo);
        }
        if (log != nullptr && *log != '\0') {
            // Holds the same lines as the first log and appears whole in the same way, by way of a
            // ".done.part" file.
            Record(argc, argv, std::string(log) + ".done");
        }
    }
    return 0;
}
