// The player's plain logic: what a file is, the command line, the stop keys. Its tags are
// read by the tag library, tested on its own.
#include "player_options.h"
#include "sound_file.h"
#include "spc_fixture.h"
#include "stop_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using spcfixture::MakeToneSpc;

TEST(SoundFile, IdentifiesFilesByTheirContent) {
    // The fixture is longer than kSpcMinimumSize, so it can be cut to that size exactly and to one
    // byte less. The pair pins the boundary: the exact size still counts as a sound file, one byte
    // less does not.
    const std::string spc = MakeToneSpc();
    EXPECT_EQ(spcplay::IdentifyFile(spc), spcplay::FileKind::SoundFile);
    EXPECT_EQ(spcplay::IdentifyFile(spc.substr(0, spcplay::kSpcMinimumSize)),
              spcplay::FileKind::SoundFile);
    EXPECT_EQ(spcplay::IdentifyFile(spc.substr(0, spcplay::kSpcMinimumSize - 1)),
              spcplay::FileKind::Other);
    // The explicit length of 27 covers the 26 characters of text and the 0x1a byte after them.
    EXPECT_EQ(spcplay::IdentifyFile(std::string("ZSNES Save State File V0.6\x1a", 27)),
              spcplay::FileKind::SaveState);
    EXPECT_EQ(spcplay::IdentifyFile(""), spcplay::FileKind::Other);
}

using OptionsChange = std::function<void(spcplay::PlayerOptions&)>;

// One row of the command line table. An empty function in expected marks a row that must fail, so
// error is read just for those rows.
struct ArgsCase {
    std::vector<std::string> args;
    OptionsChange expected;  // applied to the defaults with the file "F.SPC"
    std::string error;       // instead, when the arguments are wrong
};

// A row that must parse. The lambda names just the options that differ from the defaults, so a row
// also claims that its switches leave the other options alone.
ArgsCase Good(std::vector<std::string> args, OptionsChange expected) {
    return {std::move(args), std::move(expected), ""};
}

// A row that must be refused. The nullptr becomes an empty std::function, which tests as false in
// the loop below.
ArgsCase Bad(std::vector<std::string> args, std::string error) {
    return {std::move(args), nullptr, std::move(error)};
}

TEST(PlayerArguments, TakesTheFrontEndsCommandLine) {
    using spcplay::OutputKind;
    using O = spcplay::PlayerOptions;
    // The digit after -r is an index whose rates are not in ascending order: 3 gives 44100, 4
    // gives 16000 and 5 gives 32000. It may stand alone or be joined to the switch, as in "-r2".
    // Empty arguments are skipped, and after "--" a word with a leading dash is a file name.
    const std::vector<ArgsCase> cases = {
        Good({"-z", "-q", "-r", "3", "/m/SONG.SPC"},
             [](O& o) {
                 o.stereo = o.soundBuffing = true;
                 o.sampleRate = 44100;
                 o.soundFile = "/m/SONG.SPC";
             }),
        Good({"-z", "-x", "-q", "-8", "-r", "0", "F.SPC"},
             [](O& o) {
                 o.stereo = o.disableAdsrToGain = o.soundBuffing = o.eightBit = true;
                 o.sampleRate = 8000;
             }),
        Good({"-r", "1", "F.SPC"}, [](O& o) { o.sampleRate = 11025; }),
        Good({"-r2", "F.SPC"}, [](O& o) { o.sampleRate = 22050; }),
        Good({"-r", "4", "F.SPC"}, [](O& o) { o.sampleRate = 16000; }),
        Good({"-r", "5", "F.SPC"}, [](O& o) { o.sampleRate = 32000; }),
        Good({"F.SPC"}, [](O&) {}),
        Good({"", "-8", "", "F.SPC"}, [](O& o) { o.eightBit = true; }),
        Good({"-z", "--wave", "o.wav", "F.SPC"},
             [](O& o) {
                 o.stereo = o.outputFromCommandLine = true;
                 o.output = OutputKind::Wave;
                 o.waveFile = "o.wav";
             }),
        Good({"--wave=o.wav", "--realtime", "F.SPC"},
             [](O& o) {
                 o.realtime = o.outputFromCommandLine = true;
                 o.output = OutputKind::Wave;
                 o.waveFile = "o.wav";
             }),
        Good({"--null-audio", "F.SPC"},
             [](O& o) {
                 o.outputFromCommandLine = true;
                 o.output = OutputKind::Null;
             }),
        Good({"--", "-odd.spc"}, [](O& o) { o.soundFile = "-odd.spc"; }),
        Bad({"-k", "F.SPC"}, "unknown switch \"-k\""),
        Bad({"-Z", "F.SPC"}, "unknown switch \"-Z\""),
        Bad({"--loud", "F.SPC"}, "unknown switch \"--loud\""),
        Bad({"-r", "6", "F.SPC"}, "unknown rate \"6\""),
        Bad({"-r33", "F.SPC"}, "unknown rate \"33\""),
        Bad({"-r", "-z", "F.SPC"}, "unknown rate \"-z\""),
        Bad({"F.SPC", "-r"}, "-r needs a rate"),
        Bad({"-z"}, "no sound file given"),
        Bad({"A.SPC", "B.SPC"}, "more than one sound file given"),
        Bad({"F.SPC", "--wave"}, "--wave needs"),
        Bad({"--wave=", "F.SPC"}, "--wave needs"),
    };
    for (const ArgsCase& c : cases) {
        // Brackets keep empty arguments visible in a failure message: {"", "-8"} shows as
        // "[][-8]".
        std::string joined;
        for (const auto& a : c.args) {
            joined += "[" + a + "]";
        }
        SCOPED_TRACE(joined);
        const spcplay::ParsedArguments parsed = spcplay::ParsePlayerArguments(c.args);
        // The error is matched as a part of the message, so the parser may add more words around
        // it. The continue is needed because calling the empty function would throw.
        if (!c.expected) {
            EXPECT_FALSE(parsed.ok);
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
            continue;
        }
        ASSERT_TRUE(parsed.ok) << parsed.error;
        // The expectation starts from the same defaults as the parser, then takes the usual file
        // name. The row's change runs last, so a row with another file name can replace it.
        O e;
        e.soundFile = "F.SPC";
        c.expected(e);
        const O& o = parsed.options;
        // The options are compared field by field, so a new field in PlayerOptions goes unchecked
        // until it gets its own line here.
        EXPECT_EQ(o.stereo, e.stereo);
        EXPECT_EQ(o.disableAdsrToGain, e.disableAdsrToGain);
        EXPECT_EQ(o.soundBuffing, e.soundBuffing);
        EXPECT_EQ(o.eightBit, e.eightBit);
        EXPECT_EQ(o.sampleRate, e.sampleRate);
        EXPECT_EQ(o.soundFile, e.soundFile);
        EXPECT_EQ(o.output, e.output);
        EXPECT_EQ(o.outputFromCommandLine, e.outputFromCommandLine);
        EXPECT_EQ(o.waveFile, e.waveFile);
        EXPECT_EQ(o.realtime, e.realtime);
        EXPECT_FALSE(o.help);
    }
}

// The last row holds an unknown switch and two file names, each an error in the table above. With
// --help among them the parse must still succeed.
TEST(PlayerArguments, HelpWinsOverEverythingElse) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-z", "-h"}, {"-k", "--help", "A", "B"}}) {
        const spcplay::ParsedArguments parsed = spcplay::ParsePlayerArguments(args);
        EXPECT_TRUE(parsed.ok);
        EXPECT_TRUE(parsed.options.help);
    }
}

TEST(PlayerArguments, AudioEnvironmentStandsInForTheDeviceUnlessTheCommandLineChose) {
    using spcplay::OutputKind;
    // A null value stands for an unset variable and behaves like an empty one. An output taken
    // from the environment also turns on realtime. With --wave on the command line, "null" changes
    // nothing: the output stays Wave, the file "cli.wav" and realtime false.
    const struct {
        const char* value;
        bool commandLineWave;
        bool ok;
        OutputKind output;
        std::string wave;
        bool realtime;
    } cases[] = {
        {nullptr, false, true, OutputKind::AudioDevice, "", false},
        {"", false, true, OutputKind::AudioDevice, "", false},
        {"null", false, true, OutputKind::Null, "", true},
        {"wave:/tmp/x.wav", false, true, OutputKind::Wave, "/tmp/x.wav", true},
        {"null", true, true, OutputKind::Wave, "cli.wav", false},
        {"wave:", false, false, OutputKind::AudioDevice, "", false},
        {"speakers", false, false, OutputKind::AudioDevice, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        std::vector<std::string> args = {"F.SPC"};
        if (c.commandLineWave) {
            args = {"--wave", "cli.wav", "F.SPC"};
        }
        spcplay::PlayerOptions options = spcplay::ParsePlayerArguments(args).options;
        std::string error;
        // The error text must be filled exactly when the call fails. The refused rows also expect
        // the output to remain the audio device.
        EXPECT_EQ(spcplay::ApplyAudioEnvironment(c.value, options, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(options.output, c.output);
        EXPECT_EQ(options.waveFile, c.wave);
        EXPECT_EQ(options.realtime, c.realtime);
    }
}

TEST(StopKeys, LineBreakThenFullStopOrNEndsThePlay) {
    using spcplay::KeyAction;
    // The two keys must be neighbours, in either order for the full stop: "\n." and ".\n" stop,
    // while "\nx." does nothing. A letter or full stop without a line break, as in "an" or "x.",
    // is ignored too.
    const struct {
        std::vector<std::string> chunks;
        KeyAction action;
    } cases[] = {
        {{"\n."}, KeyAction::Stop},
        {{"\nn"}, KeyAction::Next},
        {{"\r\n."}, KeyAction::Stop},
        {{"\n", "."}, KeyAction::Stop},  // the two keys in separate reads
        {{".\n"}, KeyAction::Stop},      // typed at a terminal: "." then Enter
        {{"abc\n."}, KeyAction::Stop},
        {{"\nN"}, KeyAction::Next},
        {{"x."}, KeyAction::None},
        {{"an"}, KeyAction::None},
        {{"\nx."}, KeyAction::None},
        {{"hello", " world"}, KeyAction::None},
        {{""}, KeyAction::None},
    };
    for (const auto& c : cases) {
        std::string all;
        // The scanner remembers keys from one Feed to the next, so each row needs a fresh one.
        // Otherwise a line break left by one row could combine with the first key of the next.
        spcplay::StopKeyScanner scanner;
        KeyAction action = KeyAction::None;
        for (const std::string& chunk : c.chunks) {
            all += chunk + "|";
            // Feeding ends at the first action, so a later chunk cannot replace the result.
            if (action == KeyAction::None) {
                action = scanner.Feed(chunk.data(), chunk.size());
            }
        }
        SCOPED_TRACE(all);
        EXPECT_EQ(action, c.action);
    }
}

}  // namespace
