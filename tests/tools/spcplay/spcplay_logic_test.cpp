// The player's plain logic: the ID666 reader, the command line, the stop keys, the play length.
#include "player_options.h"
#include "sound_file.h"
#include "sound_renderer.h"
#include "spc_fixture.h"
#include "stop_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using spcfixture::FixtureTag;
using spcfixture::MakeToneSpc;
using spcplay::Id666Tag;

FixtureTag Tag(std::function<void(FixtureTag&)> change) {
    FixtureTag tag;
    change(tag);
    return tag;
}

struct TagCase {
    const char* name;
    std::string file;
    std::optional<Id666Tag> expected;
};

Id666Tag Expected(std::function<void(Id666Tag&)> change) {
    Id666Tag tag{"Square Tone",
                 "Quorvane Fixtures",
                 "Test Artist",
                 "spc fixture",
                 "500 Hz, left louder",
                 1,
                 500,
                 false};
    change(tag);
    return tag;
}

TEST(Id666, ReadsTextAndBinaryTagsAndTellsThemApart) {
    std::string latin1 = MakeToneSpc();
    latin1.replace(0x2E, 6, std::string("Caf\xE9\0\0", 6));
    std::string filledSong = MakeToneSpc();
    filledSong.replace(0x2E, 32, std::string(32, 'S'));
    std::string lineBreaks = MakeToneSpc();
    lineBreaks.replace(0x7E, 9, std::string("one\ntwo\r\0", 9));

    const std::vector<TagCase> cases = {
        {"text tag", MakeToneSpc(), Expected([](Id666Tag&) {})},
        {"no tag flag", MakeToneSpc(Tag([](FixtureTag& t) { t.present = false; })), std::nullopt},
        {"text, empty length and fade",
         MakeToneSpc(Tag([](FixtureTag& t) { t.lengthSeconds = t.fadeMs = -1; })),
         Expected([](Id666Tag& t) { t.lengthSeconds = t.fadeMs = std::nullopt; })},
        {"text, length 0 gives none", MakeToneSpc(Tag([](FixtureTag& t) { t.lengthSeconds = 0; })),
         Expected([](Id666Tag& t) { t.lengthSeconds = std::nullopt; })},
        {"text, three-digit length and five-digit fade", MakeToneSpc(Tag([](FixtureTag& t) {
             t.lengthSeconds = 999;
             t.fadeMs = 99999;
         })),
         Expected([](Id666Tag& t) {
             t.lengthSeconds = 999;
             t.fadeMs = 99999;
         })},
        // 50 s stored as binary is the byte '2': the fade and date still show it is binary.
        {"binary tag whose length byte is a digit", MakeToneSpc(Tag([](FixtureTag& t) {
             t.binary = true;
             t.lengthSeconds = 50;
             t.fadeMs = 5000;
         })),
         Expected([](Id666Tag& t) {
             t.binary = true;
             t.lengthSeconds = 50;
             t.fadeMs = 5000;
         })},
        {"binary tag, artist beginning with a digit", MakeToneSpc(Tag([](FixtureTag& t) {
             t.binary = true;
             t.lengthSeconds = 60;
             t.fadeMs = 0;
             t.artist = "2 Unlimited";
         })),
         Expected([](Id666Tag& t) {
             t.binary = true;
             t.lengthSeconds = 60;
             t.fadeMs = 0;
             t.artist = "2 Unlimited";
         })},
        {"binary length beyond reason", MakeToneSpc(Tag([](FixtureTag& t) {
             t.binary = true;
             t.lengthSeconds = 0xFFFFFF;
         })),
         Expected([](Id666Tag& t) {
             t.binary = true;
             t.lengthSeconds = std::nullopt;
         })},
        {"Latin-1 song title", latin1, Expected([](Id666Tag& t) { t.song = "Caf\u00e9"; })},
        {"song filling its field", filledSong,
         Expected([](Id666Tag& t) { t.song = std::string(32, 'S'); })},
        {"line breaks in a field", lineBreaks,
         Expected([](Id666Tag& t) { t.comment = "one two"; })},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Id666Tag> tag = spcplay::ReadId666(c.file);
        ASSERT_EQ(tag.has_value(), c.expected.has_value());
        if (!tag) {
            continue;
        }
        EXPECT_EQ(tag->song, c.expected->song);
        EXPECT_EQ(tag->game, c.expected->game);
        EXPECT_EQ(tag->artist, c.expected->artist);
        EXPECT_EQ(tag->dumper, c.expected->dumper);
        EXPECT_EQ(tag->comment, c.expected->comment);
        EXPECT_EQ(tag->lengthSeconds, c.expected->lengthSeconds);
        EXPECT_EQ(tag->fadeMs, c.expected->fadeMs);
        EXPECT_EQ(tag->binary, c.expected->binary);
    }
}

TEST(Id666, TagTextIsOneLineOfUtf8) {
    const struct {
        std::string field;
        std::string text;
    } cases[] = {
        {std::string("Plain\0junk", 10), "Plain"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},  // UTF-8 kept
        {"Caf\xE9", "Caf\xC3\xA9"},      // Latin-1 turned into UTF-8
        {"\x81\x40", "?@"},              // no picture for C1 codes
        {"a\tb\x7F"
         "c   ",
         "a b c"},                  // controls as blanks, tail trimmed
        {"\xE3\x81", "\xC3\xA3?"},  // cut UTF-8 is not UTF-8
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(spcplay::TagText(c.field.data(), c.field.size()), c.text);
    }
}

TEST(Id666, IdentifiesFilesByTheirContent) {
    const std::string spc = MakeToneSpc();
    EXPECT_EQ(spcplay::IdentifyFile(spc), spcplay::FileKind::SoundFile);
    EXPECT_EQ(spcplay::IdentifyFile(spc.substr(0, spcplay::kSpcMinimumSize)),
              spcplay::FileKind::SoundFile);
    EXPECT_EQ(spcplay::IdentifyFile(spc.substr(0, spcplay::kSpcMinimumSize - 1)),
              spcplay::FileKind::Other);
    EXPECT_EQ(spcplay::IdentifyFile(std::string("ZSNES Save State File V0.6\x1a", 27)),
              spcplay::FileKind::SaveState);
    EXPECT_EQ(spcplay::IdentifyFile(""), spcplay::FileKind::Other);
}

using OptionsChange = std::function<void(spcplay::PlayerOptions&)>;

struct ArgsCase {
    std::vector<std::string> args;
    OptionsChange expected;  // applied to the defaults with the file "F.SPC"
    std::string error;       // instead, when the arguments are wrong
};

ArgsCase Good(std::vector<std::string> args, OptionsChange expected) {
    return {std::move(args), std::move(expected), ""};
}

ArgsCase Bad(std::vector<std::string> args, std::string error) {
    return {std::move(args), nullptr, std::move(error)};
}

TEST(PlayerArguments, TakesTheFrontEndsCommandLine) {
    using spcplay::OutputKind;
    using O = spcplay::PlayerOptions;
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
        std::string joined;
        for (const auto& a : c.args) {
            joined += "[" + a + "]";
        }
        SCOPED_TRACE(joined);
        const spcplay::ParsedArguments parsed = spcplay::ParsePlayerArguments(c.args);
        if (!c.expected) {
            EXPECT_FALSE(parsed.ok);
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
            continue;
        }
        ASSERT_TRUE(parsed.ok) << parsed.error;
        O e;
        e.soundFile = "F.SPC";
        c.expected(e);
        const O& o = parsed.options;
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
        EXPECT_EQ(spcplay::ApplyAudioEnvironment(c.value, options, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(options.output, c.output);
        EXPECT_EQ(options.waveFile, c.wave);
        EXPECT_EQ(options.realtime, c.realtime);
    }
}

TEST(StopKeys, LineBreakThenFullStopOrNEndsThePlay) {
    using spcplay::KeyAction;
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
        spcplay::StopKeyScanner scanner;
        KeyAction action = KeyAction::None;
        for (const std::string& chunk : c.chunks) {
            all += chunk + "|";
            if (action == KeyAction::None) {
                action = scanner.Feed(chunk.data(), chunk.size());
            }
        }
        SCOPED_TRACE(all);
        EXPECT_EQ(action, c.action);
    }
}

TEST(PlayLength, ComesFromTheTagOrTheDefaults) {
    const struct {
        std::optional<Id666Tag> tag;
        long long lengthMs, fadeMs;
        std::string reason;
    } cases[] = {
        {std::nullopt, 150000, 10000, "as the file has no ID666 tag"},
        {Expected([](Id666Tag&) {}), 1000, 500, "the tag's play length plus fade"},
        {Expected([](Id666Tag& t) { t.fadeMs = std::nullopt; }), 1000, 10000,
         "plus the default fade"},
        {Expected([](Id666Tag& t) { t.lengthSeconds = std::nullopt; }), 150000, 500,
         "the default length, as the tag gives none, plus the tag's fade"},
        {Expected([](Id666Tag& t) { t.lengthSeconds = t.fadeMs = std::nullopt; }), 150000, 10000,
         "as the tag gives neither"},
        {Expected([](Id666Tag& t) { t.fadeMs = 0; }), 1000, 0, "the tag's play length plus fade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const spcplay::PlayLength length = spcplay::ChoosePlayLength(c.tag);
        EXPECT_EQ(length.lengthMs, c.lengthMs);
        EXPECT_EQ(length.fadeMs, c.fadeMs);
        EXPECT_NE(length.reason.find(c.reason), std::string::npos) << length.reason;
    }
    EXPECT_EQ(spcplay::FormatSeconds(0), "0 s");
    EXPECT_EQ(spcplay::FormatSeconds(2500), "2.5 s");
    EXPECT_EQ(spcplay::FormatSeconds(160000), "160 s");
    EXPECT_EQ(spcplay::FormatSeconds(1005), "1.005 s");
}

}  // namespace
