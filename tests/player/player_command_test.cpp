/*
 * Checks how the player's options become a command and how the window decides what to do with a
 * play request, without starting a process. BuildPlayerCommandLine gives both a text to show and a
 * separate argument list to run, and PlanPlayerLaunch puts the checks and messages around it. Both
 * are tested with tables of cases. The last part reads output files back through
 * ReadCapturedOutput, using real files in a temporary folder.
 */
#include "player_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// One set of inputs and the command it must give. The command line is filled in for refused
// commands too, where it holds the part built before the missing piece was noticed.
struct CommandCase {
    const char* what;
    std::string player;
    PlayerOptions options;
    std::string soundFile;
    PlayerCommandResult result;
    std::string commandLine;
    Strings arguments;  // program first when Ready
};

// Keeps the table rows short. The three int boxes have three states: 1 adds the switch, while 0
// and the grey state 2 add nothing.
PlayerOptions Options(bool stereo, int adsr, int buffing, int eightBit, std::string rate) {
    return PlayerOptions{stereo, adsr, buffing, eightBit, std::move(rate)};
}

// Switches come in a fixed order: -z, -x, -q, -8, then -r with the number in front of the rate
// text. The sound file is last. An empty rate stops the build before -r, and a missing file stops
// it after, so "P -z -q -r 3" is what remains without a file. A rate text outside the list drops
// only its switch and the command stays Ready.
TEST(BuildPlayerCommandLine, TextAndArgumentsForEachCombination) {
    const std::string p = "/opt/spc/spcplay";
    // The rows with blanks and shell characters show why two forms exist. The text joins
    // everything with plain spaces and no quoting, so it cannot be split back into arguments; the
    // argument list keeps "/m/it's a; $(song).spc" as one item.
    const std::vector<CommandCase> cases = {
        {"stereo and buffing",
         "C:\\SPC\\SPCPLAY.EXE",
         Options(true, 0, 1, 0, "3 = 44100Hz"),
         "C:\\MUSIC\\SONG.SPC",
         PlayerCommandResult::Ready,
         "C:\\SPC\\SPCPLAY.EXE -z -q -r 3 C:\\MUSIC\\SONG.SPC",
         {"C:\\SPC\\SPCPLAY.EXE", "-z", "-q", "-r", "3", "C:\\MUSIC\\SONG.SPC"}},
        {"mono, no box: no channel switch",
         p,
         Options(false, 0, 0, 0, "0 = 8000Hz"),
         "/m/a.spc",
         PlayerCommandResult::Ready,
         p + " -r 0 /m/a.spc",
         {p, "-r", "0", "/m/a.spc"}},
        {"every box in order",
         p,
         Options(true, 1, 1, 1, "5 = 32000Hz"),
         "/m/a.spc",
         PlayerCommandResult::Ready,
         p + " -z -x -q -8 -r 5 /m/a.spc",
         {p, "-z", "-x", "-q", "-8", "-r", "5", "/m/a.spc"}},
        {"mono with every box",
         p,
         Options(false, 1, 1, 1, "1 = 11025Hz"),
         "/m/a.spc",
         PlayerCommandResult::Ready,
         p + " -x -q -8 -r 1 /m/a.spc",
         {p, "-x", "-q", "-8", "-r", "1", "/m/a.spc"}},
        {"grey boxes add nothing",
         p,
         Options(true, 2, 2, 2, "2 = 22050Hz"),
         "/m/a.spc",
         PlayerCommandResult::Ready,
         p + " -z -r 2 /m/a.spc",
         {p, "-z", "-r", "2", "/m/a.spc"}},
        {"a rate that is no entry adds no switch",
         p,
         Options(true, 0, 0, 0, "6 = 96000Hz"),
         "/m/a.spc",
         PlayerCommandResult::Ready,
         p + " -z /m/a.spc",
         {p, "-z", "/m/a.spc"}},
        {"blanks and shell characters stay in one argument",
         "/opt/my player/spc$play",
         Options(false, 0, 0, 1, "4 = 16000Hz"),
         "/m/it's a; $(song).spc",
         PlayerCommandResult::Ready,
         "/opt/my player/spc$play -8 -r 4 /m/it's a; $(song).spc",
         {"/opt/my player/spc$play", "-8", "-r", "4", "/m/it's a; $(song).spc"}},
        {"placeholder compared exactly",
         p,
         Options(true, 0, 0, 0, "3 = 44100Hz"),
         "sound file",
         PlayerCommandResult::Ready,
         p + " -z -r 3 sound file",
         {p, "-z", "-r", "3", "sound file"}},
        {"no rate: the switches so far",
         p,
         Options(true, 1, 0, 1, ""),
         "/m/a.spc",
         PlayerCommandResult::MissingRate,
         p + " -z -x -8",
         {}},
        {"no rate and no file: the rate wins",
         p,
         Options(false, 0, 0, 0, ""),
         "Sound File",
         PlayerCommandResult::MissingRate,
         p,
         {}},
        {"placeholder file: up to the rate switch",
         p,
         Options(true, 0, 1, 0, "3 = 44100Hz"),
         "Sound File",
         PlayerCommandResult::MissingSoundFile,
         p + " -z -q -r 3",
         {}},
        {"empty file",
         p,
         Options(false, 0, 0, 0, "0 = 8000Hz"),
         "",
         PlayerCommandResult::MissingSoundFile,
         p + " -r 0",
         {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerCommand command = BuildPlayerCommandLine(c.player, c.options, c.soundFile);
        EXPECT_EQ(command.result, c.result);
        EXPECT_EQ(command.commandLine, c.commandLine);
        // Program and arguments are joined so that one list can be compared. For a refused command
        // both must be empty, which leaves a caller nothing to start by mistake.
        Strings started;
        if (command.result == PlayerCommandResult::Ready) {
            started.push_back(command.program);
            started.insert(started.end(), command.arguments.begin(), command.arguments.end());
        } else {
            EXPECT_TRUE(command.program.empty());
            EXPECT_TRUE(command.arguments.empty());
        }
        EXPECT_EQ(started, c.arguments);
    }
}

TEST(BuildPlayerCommandLine, EachRateEntryGivesItsNumber) {
    // The loop below indexes the list with the positions of the expected texts, so a different
    // size has to end the test first.
    ASSERT_EQ(kPlayerSoundRates.size(), 6u);
    const Strings texts = {"0 = 8000Hz",  "1 = 11025Hz", "2 = 22050Hz",
                           "3 = 44100Hz", "4 = 16000Hz", "5 = 32000Hz"};
    // The number passed to -r is the entry's position, not its place by frequency: 44100Hz is 3,
    // while the lower 16000Hz is 4.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(kPlayerSoundRates[i], texts[i]);
        const PlayerCommand command =
            BuildPlayerCommandLine("P", Options(false, 0, 0, 0, texts[i]), "F");
        EXPECT_EQ(command.commandLine, "P -r " + std::to_string(i) + " F");
    }
}

// One play request and the plan it must give. A text7 of nullopt means the shown text stays as it
// is, which is not the same as setting it to an empty string.
struct PlanCase {
    const char* what;
    PlayMode mode;
    bool running;
    std::string player;
    std::string rate;
    std::string soundFile;
    PlayerLaunchPlan::Action action;
    std::optional<std::string> text7;
    std::string messageText;
    std::string messageTitle;
};

// A running player is answered by mode: a direct play gets a message and a captured one is dropped
// silently. A missing player gives no message even when rate and file are missing as well, so that
// check comes before the build. The text is updated for refusals by the build too, and shows how
// far it got, such as "P -z" without a rate.
TEST(PlanPlayerLaunch, ChecksInOrder) {
    using A = PlayerLaunchPlan::Action;
    const auto direct = PlayMode::Direct;
    const auto captured = PlayMode::Captured;
    const std::string r = "3 = 44100Hz";
    // Placeholders are matched with their exact case. "SPCPlay dir" counts as no player, while
    // "spcplay dir" is taken as a program name and started.
    const std::vector<PlanCase> cases = {
        {"running, Play: the one message, text untouched", direct, true, "P", r, "F",
         A::ShowMessage, std::nullopt, "Please... you only have one sound card :D", "Error!"},
        {"running, playlist: nothing at all", captured, true, "P", r, "F", A::Nothing, std::nullopt,
         "", ""},
        {"no player: nothing", direct, false, "", r, "F", A::Nothing, std::nullopt, "", ""},
        {"placeholder player: nothing", captured, false, "SPCPlay dir", "", "", A::Nothing,
         std::nullopt, "", ""},
        {"placeholder compared with case", direct, false, "spcplay dir", r, "F", A::Start,
         "spcplay dir -z -r 3 F", "", ""},
        {"no rate", direct, false, "P", "", "F", A::ShowMessage, "P -z",
         "Must specify a sound rate", "Error!"},
        {"no sound file, Play", direct, false, "P", r, "Sound File", A::ShowMessage, "P -z -r 3",
         "Must specify a sound file!!", "Error!"},
        {"no entry selected, playlist", captured, false, "P", r, "", A::ShowMessage, "P -z -r 3",
         "Must specify a sound file!!", "Error!"},
        {"ready, playlist", captured, false, "P", r, "/m/A.SPC", A::Start, "P -z -r 3 /m/A.SPC", "",
         ""},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerLaunchPlan plan = PlanPlayerLaunch(c.mode, c.running, c.player,
                                                       Options(true, 0, 0, 0, c.rate), c.soundFile);
        EXPECT_EQ(plan.action, c.action);
        EXPECT_EQ(plan.text7, c.text7);
        EXPECT_EQ(plan.messageText, c.messageText);
        EXPECT_EQ(plan.messageTitle, c.messageTitle);
        // The program must stay whole even with a blank in it, and the sound file must be the last
        // argument.
        if (c.action == A::Start) {
            EXPECT_EQ(plan.program, c.player);
            EXPECT_EQ(plan.arguments.back(), c.soundFile);
        }
    }
    EXPECT_EQ(LaunchFailureMessage("/x/spcplay -z -r 3 F"),
              "error while running /x/spcplay -z -r 3 F");
}

// Gives each test its own folder, removed with its contents afterwards.
class CapturedOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quorvane-output-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder_ + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string folder_;
};

// An empty file gives an empty string, as a player may print nothing. An empty path, a missing
// file, a folder and a pipe give nullopt, so callers can tell "no output" from "nothing to read".
TEST_F(CapturedOutput, ShowsTheFileOrNothing) {
    EXPECT_EQ(ReadCapturedOutput(Write("out", "line 1\nline 2\r\n")), "line 1\nline 2\r\n");
    EXPECT_EQ(ReadCapturedOutput(Write("empty", "")), "");
    EXPECT_EQ(ReadCapturedOutput(""), std::nullopt);
    EXPECT_EQ(ReadCapturedOutput(folder_ + "/gone"), std::nullopt);
    EXPECT_EQ(ReadCapturedOutput(folder_), std::nullopt);
    const std::string fifo = folder_ + "/fifo";
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does so here, so a reader that opened it that way would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadCapturedOutput(fifo), std::nullopt);  // and does not wait for a writer
}

TEST_F(CapturedOutput, HugeOutputIsCut) {
    // Round brackets matter here: they ask for that many x characters, where braces would make a
    // list of two characters. The 100 extra ones must be dropped, leaving exactly the limit.
    const std::string text(kMaxShownOutput + 100, 'x');
    const auto shown = ReadCapturedOutput(Write("big", text));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->size(), kMaxShownOutput);
}

}  // namespace
