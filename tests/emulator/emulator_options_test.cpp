/*
 * Checks how emulator options become a switch string, how that string becomes a command text or an
 * argument list, and which boxes a video mode shows. The switch cases each start from FirstStart,
 * change a few options and compare the whole string, so order and blanks count as much as the
 * switches do. The last test joins the two halves: it unticks the boxes that a mode hides and
 * builds the switches again.
 */
#include "emulator_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The options of a first start: mode 3, rate 2, sliders at their starting values.
EmulatorOptions FirstStart() {
    EmulatorOptions o;
    o.videoMode = std::string(kVideoModes[3]);
    o.soundRate = std::string(kEmulatorSoundRates[2]);
    return o;
}

// One row of the switch table: a change to the first-start options and the exact string they must
// then give.
struct SwitchCase {
    const char* name;
    // Gets a fresh set of options for each case, so a case lists only what differs from a first
    // start.
    std::function<void(EmulatorOptions&)> change;
    const char* expected;
};

// gtest calls this to show the parameter of a failed case; the name says more than the bytes of
// the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class SwitchesTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchesTest, BuildsTheExpectedString) {
    EmulatorOptions o = FirstStart();
    GetParam().change(o);
    EXPECT_EQ(BuildZsnesSwitches(o), GetParam().expected);
}

// The double blank before -p is part of the expected text. With SkipEnter the -e comes before it,
// giving "-r 2 -e  -p 150".
const SwitchCase kSwitchCases[] = {
    {"FirstStart", [](EmulatorOptions&) {}, "-v 3 -r 2  -p 150 -f 0 -m"},
    {"SkipEnter", [](EmulatorOptions& o) { o.checks[4] = 1; }, "-v 3 -r 2 -e  -p 150 -f 0 -m"},
    {"AutoFrameSkipReplacesFrameSkip",
     [](EmulatorOptions& o) {
         // The value 7 must not appear anywhere, as -a takes the place of -f.
         o.frameSkip = 7;
         o.checks[2] = 1;
     },
     "-v 3 -r 2  -p 150 -a -m"},
    {"FrameSkipValue", [](EmulatorOptions& o) { o.frameSkip = 9; }, "-v 3 -r 2  -p 150 -f 9 -m"},
    {"GammaOffIgnoresSlider", [](EmulatorOptions& o) { o.gamma = 4; }, "-v 3 -r 2  -p 150 -f 0 -m"},
    {"GammaOnAtZero", [](EmulatorOptions& o) { o.checks[25] = 1; },
     "-v 3 -r 2  -p 150 -g 0 -f 0 -m"},
    {"GreyGammaOnCounts",
     [](EmulatorOptions& o) {
         // A box value of 2 is enough to turn gamma on, so the slider value 5 is passed just as
         // with a value of 1.
         o.checks[25] = 2;
         o.gamma = 5;
     },
     "-v 3 -r 2  -p 150 -g 5 -f 0 -m"},
    {"EagleAndInterpolationGiveOneY",
     [](EmulatorOptions& o) {
         // Either box asks for -y; with both ticked it must still appear once.
         o.checks[8] = 1;
         o.checks[9] = 1;
     },
     "-v 3 -r 2  -p 150 -f 0 -y -m"},
    {"StereoWithoutSoundStillPassed",
     [](EmulatorOptions& o) {
         // The stereo switch does not depend on the sound rate: -z stays although entry 0 gives -r
         // 0.
         o.checks[1] = 1;
         o.soundRate = std::string(kEmulatorSoundRates[0]);
     },
     "-v 3 -r 0  -p 150 -f 0 -z -m"},
    {"GuiTickedDropsM", [](EmulatorOptions& o) { o.checks[13] = 1; }, "-v 3 -r 2  -p 150 -f 0"},
    {"GreyGuiAlsoDropsM", [](EmulatorOptions& o) { o.checks[13] = 2; }, "-v 3 -r 2  -p 150 -f 0"},
    {"GreyBoxesCountAsUnticked",
     [](EmulatorOptions& o) {
         // Boxes 13 and 25 are left out because for them a value of 2 does count, as the cases
         // above show. The result here must equal that of FirstStart.
         for (int box : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 20, 21, 22, 23, 24}) {
             o.checks[box] = 2;
         }
     },
     "-v 3 -r 2  -p 150 -f 0 -m"},
    {"VsyncHighAndLowRomInOrder",
     [](EmulatorOptions& o) {
         // The boxes are ticked in another order than their switches come out, so the output order
         // cannot come from the order of the changes.
         o.checks[5] = 1;
         o.checks[15] = 1;
         o.checks[2] = 1;
     },
     "-v 3 -r 2  -p 150 -a -l -m -w"},
    {"FullModeFour",
     [](EmulatorOptions& o) {
         // Nearly every switch at once, to fix their order. There is no -f because box 2 gives -a,
         // and no -m because box 13 is ticked.
         o.videoMode = std::string(kVideoModes[4]);
         o.soundRate = std::string(kEmulatorSoundRates[3]);
         o.percentToExecute = 100;
         o.gamma = 2;
         for (int box : {25, 2, 14, 4, 3, 1, 11, 8, 12, 16, 24, 7, 10, 13, 6, 21, 22, 23, 20}) {
             o.checks[box] = 1;
         }
     },
     "-v 4 -r 3 -e  -p 100 -g 2 -a -8 -z -s -y -n -c -cc -h -u -t -x -d -om -sa -i"},
    {"NoMatchingEntries",
     [](EmulatorOptions& o) {
         // Without a matching entry -v stays with no number after it, while -r goes altogether.
         o.videoMode = "";
         o.soundRate = "8 = 96000Hz";
     },
     "-v  -p 150 -f 0 -m"},
    {"EntryTextMustMatchWhole",
     [](EmulatorOptions& o) {
         // The number alone, or a text that is nearly an entry, gives the same result as no match
         // at all.
         o.videoMode = "3";
         o.soundRate = "2 = 22050hz";
     },
     "-v  -p 150 -f 0 -m"},
};

// The case name becomes part of the test name, so names must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Emulator, SwitchesTest, testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// This text is a plain join: a path with blanks is not quoted, so it cannot be split back into
// arguments. ZsnesArguments serves that purpose.
TEST(ZsnesCommand, JoinsWithSingleBlanksAndNoQuoting) {
    EXPECT_EQ(BuildZsnesCommand("C:\\ZSNES\\ZSNES.EXE", "-v 3 -r 2  -p 150 -f 0 -m",
                                "C:\\ROMS\\GAME.SMC"),
              "C:\\ZSNES\\ZSNES.EXE -v 3 -r 2  -p 150 -f 0 -m C:\\ROMS\\GAME.SMC");
    // The blank in front of " a rom " is kept beside the joining one, which gives two in a row.
    EXPECT_EQ(BuildZsnesCommand("/opt/my zsnes/zsnes", "-v 3", " a rom "),
              "/opt/my zsnes/zsnes -v 3  a rom ");
}

// Only the switches are split at blanks; the ROM path is added afterwards as one argument,
// whatever characters it holds.
TEST(ZsnesArguments, EachSwitchAloneAndTheRomPathWhole) {
    const std::string switches = "-v 3 -r 2 -e  -p 150 -f 0 -m";
    const std::vector<std::string> switchArgs = {"-v", "3",   "-r", "2", "-e",
                                                 "-p", "150", "-f", "0", "-m"};
    // Even an empty path gives an argument of its own, so the list is always one longer than the
    // switches.
    for (const std::string rom : {"/roms/GAME.SMC", "/roms/my game; rm -rf ~ $(reboot).smc",
                                  " leading and trailing ", ""}) {
        auto expected = switchArgs;
        expected.push_back(rom);
        EXPECT_EQ(ZsnesArguments(switches, rom), expected) << rom;
    }
    // Double and trailing blanks must not produce empty arguments.
    EXPECT_EQ(ZsnesArguments("-v  -p 150 ", "x"),
              (std::vector<std::string>{"-v", "-p", "150", "x"}));
}

TEST(VideoModeBoxes, EachModeShowsItsBoxes) {
    struct Case {
        int mode;
        bool scanLines, scaling, eagle, interpolation, center;
        std::optional<std::string> caption;
    };
    // A caption is expected exactly where the scaling box is shown, in modes 3, 4 and 5; its text
    // differs between 3 and the other two.
    const Case cases[] = {
        {0, false, false, false, false, false, std::nullopt},
        {1, true, false, false, false, false, std::nullopt},
        {2, false, false, false, false, false, std::nullopt},
        {3, false, true, false, false, false, "ScaleFit"},
        {4, true, true, true, false, true, "Small Screen"},
        {5, true, true, false, true, true, "Small Screen"},
        {6, false, false, false, false, false, std::nullopt},
        {7, false, false, false, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const VideoModeBoxes b = VideoModeBoxesFor(kVideoModes[c.mode]);
        EXPECT_EQ(b.scanLines, c.scanLines) << c.mode;
        EXPECT_EQ(b.scaling, c.scaling) << c.mode;
        EXPECT_EQ(b.eagle, c.eagle) << c.mode;
        EXPECT_EQ(b.interpolation, c.interpolation) << c.mode;
        EXPECT_EQ(b.center, c.center) << c.mode;
        EXPECT_EQ(b.scalingCaption, c.caption) << c.mode;
    }
    // A text that is no known mode shows no box and has no caption, like mode 0.
    const VideoModeBoxes none = VideoModeBoxesFor("9 = 1024x768");
    EXPECT_FALSE(none.scanLines || none.scaling || none.eagle || none.interpolation || none.center);
    EXPECT_FALSE(none.scalingCaption);
}

// Leaving mode 4 unticks every box that mode 0 hides, so their switches go.
TEST(VideoModeBoxes, ModeFourToModeZeroDropsTheHiddenSwitches) {
    EmulatorOptions o = FirstStart();
    o.videoMode = std::string(kVideoModes[4]);
    // All four boxes are visible in mode 4, and each adds one switch: together -y -n -c -cc.
    for (int box : {12, 16, 8, 24}) {
        o.checks[box] = 1;
    }
    EXPECT_EQ(BuildZsnesSwitches(o), "-v 4 -r 2  -p 150 -f 0 -y -n -c -cc -m");

    o.videoMode = std::string(kVideoModes[0]);
    const VideoModeBoxes b = VideoModeBoxesFor(o.videoMode);
    // The window unticks each box it hides.
    const std::pair<bool, int> shown[] = {
        {b.scanLines, 12}, {b.scaling, 16}, {b.eagle, 8}, {b.interpolation, 9}, {b.center, 24}};
    // BuildZsnesSwitches is given the options alone, so the hidden boxes have to be cleared here
    // before the string is built again.
    for (const auto& [visible, box] : shown) {
        EXPECT_FALSE(visible) << box;
        o.checks[box] = 0;
    }
    EXPECT_EQ(BuildZsnesSwitches(o), "-v 0 -r 2  -p 150 -f 0 -m");
}

}  // namespace
