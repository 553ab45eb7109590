#include "linux_zsnes.h"

#include "run_program.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(EmulatorKind, DecidedByTheFirstBytes) {
    // Two bytes are enough for the classic kind and four for the Linux kind, and case matters, so
    // "mz" stays unknown. The first entry passes its length because the text holds a zero byte
    // that would otherwise end the string. The ELF literals are split after \x7f because E is a
    // hex digit and would be read as part of the escape.
    const std::pair<std::string, EmulatorKind> cases[] = {
        {std::string("MZ\x90\0\x03", 5), EmulatorKind::kClassic},
        {"MZ", EmulatorKind::kClassic},
        {"\x7f"
         "ELF\x01\x01",
         EmulatorKind::kLinux},
        {"\x7f"
         "ELF",
         EmulatorKind::kLinux},
        {"#!/bin/sh\nexec wine zsnes.exe", EmulatorKind::kUnknown},
        {"ELF", EmulatorKind::kUnknown},
        {"\x7f"
         "EL",
         EmulatorKind::kUnknown},
        {"M", EmulatorKind::kUnknown},
        {"mz", EmulatorKind::kUnknown},
        {"", EmulatorKind::kUnknown},
    };
    for (const auto& [bytes, kind] : cases) {
        EXPECT_EQ(EmulatorKindOf(bytes), kind) << bytes;
    }
}

std::map<std::string, std::string> StandInEnvironment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
    std::map<std::string, std::string> environment = CurrentEnvironment();
    environment.erase("QUORVANE_STANDIN_LOG");
    environment.erase("QUORVANE_STANDIN_HOLD");
    for (const auto& [name, value] : extra) {
        environment[name] = value;
    }
    return environment;
}

// The program path goes first in argv and the arguments follow unchanged, one vector element each,
// so a path with spaces needs no quoting.
ProgramRun RunStandIn(const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    std::vector<std::string> argv = {QUORVANE_FAKE_LINUX_ZSNES};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, StandInEnvironment(extra));
}

// The usage text of the Linux build, as its stand-in prints it for a switch it does not know.
TEST(LinuxZsnesUsage, VideoModesAndSwitchesOfEachBuild) {
    const ProgramRun withOpenGl = RunStandIn({"-e"});
    // An unknown switch still ends with status 0, so this only shows that the program ran. Without
    // a run there is no usage text worth parsing, hence the ASSERT.
    ASSERT_EQ(withOpenGl.status, 0);
    const LinuxZsnesUsage full = ParseLinuxZsnesUsage(withOpenGl.output);
    EXPECT_EQ(full.videoModes, std::vector<std::string>(kLinuxFallbackVideoModes.begin(),
                                                        kLinuxFallbackVideoModes.end()));
    EXPECT_FALSE(full.Lists("-d"));
    for (const char* name : {"-1", "-2", "-ad", "-ds", "-v", "-v8", "-sa", "--version", "-zs"}) {
        EXPECT_TRUE(full.Lists(name)) << name;
    }

    // Without OpenGL the list stops at mode 4, and the debugger variable makes -d appear, which
    // the run above must not list.
    const LinuxZsnesUsage plain =
        ParseLinuxZsnesUsage(RunStandIn({"-?"}, {{"QUORVANE_STANDIN_NO_OPENGL", "1"},
                                                 {"QUORVANE_STANDIN_DEBUGGER", "1"}})
                                 .output);
    EXPECT_EQ(plain.videoModes, (std::vector<std::string>{
                                    "0 = 256x224 R WIN", "1 = 256x224 R FULL", "2 = 512x448 DR WIN",
                                    "3 = 512x448 DR FULL", "4 = 640x480 DR FULL"}));
    EXPECT_TRUE(plain.Lists("-d"));

    // Empty or unrelated output gives an empty mode list rather than an error.
    EXPECT_TRUE(ParseLinuxZsnesUsage("").videoModes.empty());
    EXPECT_TRUE(
        ParseLinuxZsnesUsage("err:module:import_dll Library not found\n").videoModes.empty());
    // The list ends where the next switch begins.
    EXPECT_EQ(ParseLinuxZsnesUsage("  -v #  modes\n   0 = A  WIN   1 = B FULL\n  -n #\n   2 = x\n")
                  .videoModes,
              (std::vector<std::string>{"0 = A WIN", "1 = B FULL"}));
}

TEST(LinuxZsnesUsage, VersionLine) {
    // The version line need not come first, and only the name and number are kept: a carriage
    // return or a trailing word is cut off. The match depends on case, so the lower-case name in
    // the usage line gives an empty result.
    const std::pair<const char*, const char*> cases[] = {
        {"ZSNES 2.1.1\n", "ZSNES 2.1.1"},
        {"ZSNES 1.51\r\n", "ZSNES 1.51"},
        {"warning: x\nZSNES 2.0 extra\n", "ZSNES 2.0"},
        {"Usage : zsnes [-d,-f #, ... ] <filename.sfc>\n", ""},
        {"", ""},
    };
    for (const auto& [output, version] : cases) {
        EXPECT_EQ(ParseZsnesVersion(output), version) << output;
    }
    EXPECT_EQ(ParseZsnesVersion(RunStandIn({"--version"}).output), "ZSNES 2.1.1");
}

// Scan lines and interpolation exist in the software modes of double size only.
TEST(LinuxZsnesModes, FiltersFollowTheMode) {
    for (const std::string_view mode : kLinuxFallbackVideoModes) {
        const int number = EntryNumber(mode);
        // With the fallback list, exactly modes 2, 3 and 4 have the filters.
        EXPECT_EQ(LinuxModeHasFilters(mode), number >= 2 && number <= 4) << mode;
    }
    EXPECT_FALSE(LinuxModeHasFilters(""));
    // This entry also has number 3, yet it has the form of a classic mode and gets no filters, so
    // the number alone does not decide.
    EXPECT_FALSE(LinuxModeHasFilters("3 = 320x240x65536(VESA2)"));
}

// What a first start with the Linux build gives: its defaults, every box unticked.
LinuxZsnesOptions FirstStart() {
    LinuxZsnesOptions o;
    // kLinuxDefaultVideoMode is an index into the fallback list, not the entry text. The fields
    // not set here keep the values that LinuxZsnesOptions starts with, and the expected strings
    // below rely on them, for example on 150 percent.
    o.options.videoMode = std::string(kLinuxFallbackVideoModes[kLinuxDefaultVideoMode]);
    o.options.soundRate = std::string(kLinuxDefaultSoundRate);
    o.scanLineMode = std::string(kLinuxDefaultScanLineMode);
    return o;
}

// One row of the switch table: change edits a fresh FirstStart, and expected is the complete
// switch string. The name becomes part of the test name, so it must be unique and hold only
// letters and digits.
struct LinuxCase {
    const char* name;
    std::function<void(LinuxZsnesOptions&)> change;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LinuxCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const LinuxCase& c, std::ostream* os) {
    *os << c.name;
}

class LinuxSwitchesTest : public testing::TestWithParam<LinuxCase> {};

TEST_P(LinuxSwitchesTest, BuildsTheExpectedString) {
    LinuxZsnesOptions o = FirstStart();
    GetParam().change(o);
    // The whole string is compared, so the order of the switches is fixed as well as their
    // presence.
    EXPECT_EQ(BuildLinuxZsnesSwitches(o), GetParam().expected);
}

// Makes a change that sets the given boxes to one value: 1 is ticked, 2 is grey. The list is
// copied into a vector because the returned lambda runs long after the array behind the
// initializer_list is gone.
auto Tick(std::initializer_list<int> boxes, int value = 1) {
    return [boxes = std::vector<int>(boxes), value](LinuxZsnesOptions& o) {
        for (const int box : boxes) {
            o.options.checks[static_cast<std::size_t>(box)] = value;
        }
    };
}

// Unticked boxes are not all silent: -z comes from box 1, -ds from box 11 and -m from box 13, and
// ticking those boxes removes or replaces the switch.
constexpr const char* kFirst = "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 0 -m";

// Grey does not mean the same for each box. Grey box 11 counts as unticked and still gives -ds,
// while grey boxes 13 and 25 count as ticked.
const LinuxCase kLinuxCases[] = {
    {"FirstStart", [](LinuxZsnesOptions&) {}, kFirst},
    {"StereoTickedPassesNothing", Tick({1}), "-v 2 -r 5 -p 150 -g 0 -f 0 -ds -n 0 -m"},
    {"SoundTickedEnablesIt", Tick({11}), "-v 2 -r 5 -p 150 -g 0 -f 0 -z -s -n 0 -m"},
    {"GreySoundCountsAsUnticked", Tick({11}, 2), kFirst},
    {"GammaOn",
     [](LinuxZsnesOptions& o) {
         // Box 25 gates the slider: ticked with gamma 15 gives -g 15, while unticked gives -g 0
         // even with the slider at 9.
         o.options.checks[25] = 1;
         o.options.gamma = 15;
     },
     "-v 2 -r 5 -p 150 -g 15 -f 0 -z -ds -n 0 -m"},
    {"GammaOffIsZeroWhateverTheSlider", [](LinuxZsnesOptions& o) { o.options.gamma = 9; }, kFirst},
    {"GreyOnPassesTheGamma",
     [](LinuxZsnesOptions& o) {
         o.options.checks[25] = 2;
         o.options.gamma = 3;
     },
     "-v 2 -r 5 -p 150 -g 3 -f 0 -z -ds -n 0 -m"},
    {"FrameSkipAndPercent",
     [](LinuxZsnesOptions& o) {
         o.options.frameSkip = 9;
         o.options.percentToExecute = 50;
     },
     "-v 2 -r 5 -p 50 -g 0 -f 9 -z -ds -n 0 -m"},
    {"ScanLinesPassTheirMode",
     [](LinuxZsnesOptions& o) {
         // The number in front of the entry text is what gets passed, so "3 = 50%" becomes -n 3.
         // With box 12 unticked, -n 0 is passed.
         o.options.checks[12] = 1;
         o.scanLineMode = "3 = 50%";
     },
     "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 3 -m"},
    {"InterpolationAlone", Tick({9}), "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -y -n 0 -m"},
    {"EagleHasNoSwitch", Tick({8}), kFirst},
    {"GuiTickedKeepsTheGui", Tick({13}), "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 0"},
    {"GreyGuiCountsAsTicked", Tick({13}, 2), "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 0"},
    {"RomAndTimingForcing", Tick({14, 7, 10}),
     "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 0 -h -u -t -m"},
    {"LowRom", Tick({15}), "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 0 -l -m"},
    {"AllFilesInTheGui", Tick({23}), "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 0 -m -sa"},
    {"DebuggerOnlyWhereItIsBuilt", Tick({21}), kFirst},
    {"DebuggerOfADebuggerBuild",
     [](LinuxZsnesOptions& o) {
         // Both the box and the debugger flag are needed for -d; the row above ticks the box alone
         // and gets nothing.
         o.options.checks[21] = 1;
         o.debugger = true;
     },
     "-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 0 -m -d"},
    {"ClassicOnlyBoxesPassNothing", Tick({2, 3, 4, 5, 6, 16, 20, 22, 24}), kFirst},
    {"HighestModeAndRate",
     [](LinuxZsnesOptions& o) {
         o.options.videoMode = "22 = CUSTOM OD FULL";
         o.options.soundRate = "6 = 48000Hz";
     },
     "-v 22 -r 6 -p 150 -g 0 -f 0 -z -ds -n 0 -m"},
    {"ClassicEntriesAreNoLinuxRate",
     [](LinuxZsnesOptions& o) { o.options.soundRate = "9 = 96000Hz"; },
     "-v 2 -p 150 -g 0 -f 0 -z -ds -n 0 -m"},
    {"NoModeSelected", [](LinuxZsnesOptions& o) { o.options.videoMode.clear(); },
     "-r 5 -p 150 -g 0 -f 0 -z -ds -n 0 -m"},
    {"TypicalPlay",
     [](LinuxZsnesOptions& o) {
         // Traced through: box 1 drops -z, box 11 turns -ds into -s, box 9 adds -y, box 12 lets
         // scan line mode 2 through and box 25 lets gamma 2 through. Box 13 stays unticked, so -m
         // remains.
         o.options.videoMode = "3 = 512x448 DR FULL";
         o.options.soundRate = "3 = 44100Hz";
         for (const int box : {1, 11, 9, 12, 25}) {
             o.options.checks[static_cast<std::size_t>(box)] = 1;
         }
         o.options.gamma = 2;
         o.options.frameSkip = 1;
         o.scanLineMode = "2 = 25%";
     },
     "-v 3 -r 3 -p 150 -g 2 -f 1 -s -y -n 2 -m"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinuxSwitchesTest, testing::ValuesIn(kLinuxCases),
                         [](const testing::TestParamInfo<LinuxCase>& info) {
                             // Replaces the default numeric suffix, so a failing case can be found
                             // and filtered by name.
                             return std::string(info.param.name);
                         });

TEST(LinuxZsnesBoxes, WhichBoxesHaveASwitch) {
    for (int box = 1; box <= 25; ++box) {
        const bool has =
            box == 1 || box == 7 || box == 9 || (box >= 10 && box <= 15) || box == 23 || box == 25;
        EXPECT_EQ(LinuxZsnesHasBox(box, false), has) << box;
        // The second argument says whether the build has the debugger, and it changes the answer
        // for box 21 only.
        EXPECT_EQ(LinuxZsnesHasBox(box, true), has || box == 21) << box;
    }
}

TEST(LinuxZsnesRom, APathThatLooksLikeASwitchIsMadeAPath) {
    // Only a dash at the very start of the argument matters; one later in the path is left alone.
    EXPECT_EQ(LinuxRomArgument("/roms/-game.smc"), "/roms/-game.smc");
    EXPECT_EQ(LinuxRomArgument("-m.smc"), "./-m.smc");
    EXPECT_EQ(LinuxRomArgument("game.smc"), "game.smc");
}

TEST(CutOutput, KeepsTheFirstAndTheLastLines) {
    auto numbered = [](int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) {
            text += "line " + std::to_string(i) + "\n";
        }
        return text;
    };
    EXPECT_EQ(CutOutput("", 20), "");
    EXPECT_EQ(CutOutput("one\r\ntwo", 20), "one\ntwo");
    // Exactly 20 lines still fit uncut; only the final line break is dropped.
    EXPECT_EQ(CutOutput(numbered(20), 20), numbered(20).substr(0, numbered(20).size() - 1));
    const std::string cut = CutOutput(numbered(45), 20);
    std::vector<std::string> lines;
    // The bound is inclusive so that a last line without a line break is collected too. When find
    // reports no match, min clamps end to the size, and the next start lies past it and ends the
    // loop.
    for (std::size_t start = 0, end; start <= cut.size(); start = end + 1) {
        end = std::min(cut.find('\n', start), cut.size());
        lines.push_back(cut.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front(), "line 1");
    EXPECT_EQ(lines[9], "line 10");
    EXPECT_EQ(lines[10], "...");
    EXPECT_EQ(lines[11], "line 37");
    EXPECT_EQ(lines.back(), "line 45");
}

// Every command line that the tab can build for the Linux build is one it accepts: each box
// in each of its values and each value of each list and slider, from the first start and
// from a state with every box ticked.
TEST(LinuxZsnesWalk, TheStandInAcceptsEveryCommandLine) {
    TempFolder folder;
    const std::string rom = folder / "game.smc";
    WriteFileBytes(rom, std::string(0x8000, '\0'));

    std::vector<LinuxZsnesOptions> states;
    LinuxZsnesOptions allTicked = FirstStart();
    allTicked.options.checks.fill(1);
    allTicked.debugger = true;
    // Each state changes one setting of its base, or a few sliders together, so the number of
    // program starts grows with the sum of the choices and not their product. Both bases are
    // needed: scan line modes and gamma only show in the command line when boxes 12 and 25 are on.
    for (const LinuxZsnesOptions& base : {FirstStart(), allTicked}) {
        for (std::size_t box = 1; box <= 25; ++box) {
            for (const int value : {0, 1, 2}) {
                LinuxZsnesOptions o = base;
                o.options.checks[box] = value;
                states.push_back(o);
            }
        }
        for (const std::string_view mode : kLinuxFallbackVideoModes) {
            LinuxZsnesOptions o = base;
            o.options.videoMode = std::string(mode);
            states.push_back(o);
        }
        for (const std::string_view rate : kLinuxSoundRates) {
            LinuxZsnesOptions o = base;
            o.options.soundRate = std::string(rate);
            states.push_back(o);
        }
        for (const std::string_view scan : kLinuxScanLineModes) {
            LinuxZsnesOptions o = base;
            o.scanLineMode = std::string(scan);
            states.push_back(o);
        }
        // One loop covers three ranges to save program starts. Value 5 sets the frame skip to 5
        // and leaves the percentage alone, while value 60 does the reverse.
        for (int value = 0; value <= 150; ++value) {
            LinuxZsnesOptions o = base;
            if (value <= kLinuxGammaMaximum) {
                o.options.gamma = value;
            }
            if (value <= 9) {
                o.options.frameSkip = value;
            }
            if (value >= 50) {
                o.options.percentToExecute = value;
            }
            states.push_back(o);
        }
    }
    for (const LinuxZsnesOptions& o : states) {
        const std::string switches = BuildLinuxZsnesSwitches(o);
        const ProgramRun run = RunStandIn(ZsnesArguments(switches, LinuxRomArgument(rom)),
                                          {{"QUORVANE_STANDIN_DEBUGGER", o.debugger ? "1" : "0"}});
        EXPECT_EQ(run.status, 0) << switches;
        // The status is not enough, because a rejected switch prints the usage text and still ends
        // with 0. Empty output shows that no usage text or warning appeared.
        EXPECT_EQ(run.output, "") << switches;
    }
}

// The stand-in reads its command line as the Linux build does.
TEST(LinuxZsnesStandIn, AcceptsWhatTheBuildAccepts) {
    // printedStart is a prefix of the expected output, except that an empty one demands no output
    // whatsoever.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* printedStart;
    };
    // Unknown switches print the usage with status 0, but a bad or missing value gives status 1
    // and a message. A switch takes the next argument as its value even if it is a ROM path, as
    // the -n row shows.
    const Case cases[] = {
        {{"-v", "22", "-r", "6", "-g", "15", "-n", "3", "-p", "50", "-f", "9", "game"}, 0, ""},
        {{"-V", "4", "-S", "-DS", "-Sa", "-v8", "-ad", "sdl", "-k", "100", "-zs", "99"}, 0, ""},
        {{"-f", "255", "x"}, 0, ""},  // a byte: 255 + 1 is 0, auto frame skip
        {{"-ad", "pulse"}, 0, "WARNING: -ad pulse"},
        {{"-e"}, 0, "Usage : zsnes"},
        {{"-a"}, 0, "Usage : zsnes"},
        {{"-cc"}, 0, "Usage : zsnes"},
        {{"-om"}, 0, "Usage : zsnes"},
        {{"-d"}, 0, "Usage : zsnes"},
        {{"-"}, 0, "Usage : zsnes"},
        {{"-abc"}, 0, "Usage : zsnes"},
        {{"--version"}, 0, "ZSNES 2.1.1"},
        {{"-v", "23"}, 1, "Invalid Video Mode!"},
        {{"-v", "x"}, 1, "Invalid Video Mode!"},
        {{"-n", "/roms/game.smc"}, 1, "Scanlines must be a value 0 to 3!"},
        {{"-n"}, 1, "Scanlines must be a value 0 to 3!"},
        {{"-g", "16"}, 1, "Gamma Correction Level must be a value of 0 to 15!"},
        {{"-p", "151"}, 1, "Percentage of instructions"},
        {{"-r", "7"}, 1, "Sound Sampling Rate must be a value of 0 to 6!"},
        {{"-f", "10"}, 1, "Frame Skip must be a value of 0 to 9!"},
        {{"-1", "0"}, 1, "Player 1 Input must be"},
        {{"-ad", "ao"}, 1, "This build has no libao support."},
        {{"-ad", "oss"}, 1, "Audio driver selection invalid."},
        {{"game.smc", "-e"}, 0, ""},  // after the ROM, the second cartridge
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunStandIn(c.arguments);
        std::string shown;
        for (const std::string& argument : c.arguments) {
            shown += argument + " ";
        }
        EXPECT_EQ(run.status, c.status) << shown;
        EXPECT_TRUE(run.output.starts_with(c.printedStart)) << shown << run.output;
        // Every string starts with the empty string, so the check above would pass on any output
        // here.
        if (*c.printedStart == '\0') {
            EXPECT_EQ(run.output, "") << shown;
        }
    }
    const ProgramRun withDebugger = RunStandIn({"-d"}, {{"QUORVANE_STANDIN_DEBUGGER", "1"}});
    EXPECT_EQ(withDebugger.output, "");
    // Mode 5 is refused because without OpenGL the modes end at 4.
    EXPECT_EQ(RunStandIn({"-v", "5"}, {{"QUORVANE_STANDIN_NO_OPENGL", "1"}}).status, 1);
}

}  // namespace
