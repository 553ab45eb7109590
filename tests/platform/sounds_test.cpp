#include "sounds.h"

#include "click_feeder.h"
#include "null_sink_server.h"
#include "scoped_environment.h"
#include "temp_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// Whether a shared object whose path contains the text is mapped into this process.
bool Loaded(const std::string& text) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The audio libraries are expensive to load; the program's start must not pay for them.
TEST(UiSounds, AudioLibrariesLoadWithTheFirstSoundOnly) {
    int argc = 1;
    char name[] = "sounds_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    EXPECT_FALSE(Loaded("libSDL2"));
    UiSounds sounds(QStringLiteral("/nonexistent/tab.wav"), QStringLiteral("/nonexistent/opt.wav"));
    EXPECT_FALSE(Loaded("libSDL2"));
    EXPECT_FALSE(Loaded("libquorvane_sounds"));

    // A missing sound file plays nothing, silently; every request still counts.
    sounds.Play(UiSounds::Sound::TabChange);
    sounds.Play(UiSounds::Sound::OptionChange);
    sounds.Play(UiSounds::Sound::OptionChange);
    EXPECT_TRUE(Loaded("libquorvane_sounds"));
    EXPECT_TRUE(Loaded("libSDL2"));
    EXPECT_EQ(sounds.Requests(UiSounds::Sound::TabChange), 1);
    EXPECT_EQ(sounds.Requests(UiSounds::Sound::OptionChange), 2);
}

namespace {

// The module that the build made (the lookup runs once a process: one lookup a test).
std::string BuiltModule() {
    const char* named = std::getenv("QUORVANE_SOUND_MODULE");
    return named != nullptr ? named : "";
}

// Plays one sound with the module looked for at path.
void PlayWithModuleAt(const std::string& path) {
    ScopedEnvironment environment;
    ASSERT_TRUE(environment.Set("QUORVANE_SOUND_MODULE", path));
    int argc = 1;
    char name[] = "sounds_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    UiSounds sounds(QStringLiteral("/nonexistent/tab.wav"), QStringLiteral("/nonexistent/opt.wav"));
    sounds.Play(UiSounds::Sound::TabChange);
    EXPECT_EQ(sounds.Requests(UiSounds::Sound::TabChange), 1);
}

}  // namespace

// The module's path is handed over as bytes: a folder whose name is not UTF-8 still gives
// sounds.
TEST(UiSounds, ModuleLoadsFromAFolderNamedInBytesThatAreNotUtf8) {
    ASSERT_FALSE(BuiltModule().empty());
    TempFolder folder;
    const std::string odd = folder / "caf\xE9";
    ASSERT_TRUE(std::filesystem::create_directory(odd));
    std::filesystem::copy_file(BuiltModule(), odd + "/libquorvane_sounds.so");
    PlayWithModuleAt(odd + "/libquorvane_sounds.so");
    EXPECT_TRUE(Loaded("caf\xE9/libquorvane_sounds"));
}

// A pipe where the module should be is no module: the sound is silent, nothing waits.
TEST(UiSounds, PipeNamedAsTheModuleGivesSilence) {
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "libquorvane_sounds.so").c_str(), 0600), 0);
    PlayWithModuleAt(folder / "libquorvane_sounds.so");
    EXPECT_FALSE(Loaded("libSDL2"));
}

namespace {

// An audio output that takes a given number of bytes at each turn and keeps, for every
// byte, the click it came from, so cut-off and order can be read back.
struct RecordingOutput {
    std::string samples;  // what was written, in order
    std::size_t refuseAfter = std::string::npos;

    void Turn(ClickFeeder& feeder, std::size_t room) {
        feeder.Feed(room, [this](const char* data, std::size_t length) -> long {
            const std::size_t taken =
                std::min(length, refuseAfter - std::min(refuseAfter, samples.size()));
            samples.append(data, taken);
            return static_cast<long>(taken);
        });
    }
};

// A sound whose bytes tell their own offset: 'a' + offset / 10, so 0..9 is "a", 10..19 "b".
std::string Sound(std::size_t bytes) {
    std::string sound;
    for (std::size_t i = 0; i < bytes; ++i) {
        sound += static_cast<char>('a' + i / 10);
    }
    return sound;
}

}  // namespace

TEST(ClickFeeder, FastClicksEachBeginInOrderAndCutTheOneBefore) {
    const std::string sound = Sound(100);  // 100 bytes, 20-byte attack, 4-byte frames
    struct Case {
        const char* what;
        std::size_t roomBetweenClicks;  // what the output takes between two clicks
        std::size_t roomAtClick;        // what it takes right at a click
        std::string written;            // the output's bytes after the last click ends
    };
    const std::string whole = sound;
    const Case cases[] = {
        // The output is full at every click: each click waits for the attack of the one
        // before, then plays its own attack; the last one plays whole.
        {"output full", 0, 0, sound.substr(0, 20) + sound.substr(0, 20) + whole},
        // Room for part of the attack: the click is still given its whole attack.
        {"room for 8 bytes", 0, 8, sound.substr(0, 20) + sound.substr(0, 20) + whole},
        // Plenty of room: each click is cut where the next one comes.
        {"room for 60 bytes", 0, 60, sound.substr(0, 60) + sound.substr(0, 60) + whole},
        {"room for 12 then 40", 40, 12, sound.substr(0, 52) + sound.substr(0, 52) + whole},
    };
    for (const Case& c : cases) {
        ClickFeeder feeder(sound, 20, 4);
        RecordingOutput output;
        for (int click = 0; click < 3; ++click) {
            feeder.Start();
            output.Turn(feeder, c.roomAtClick);
            output.Turn(feeder, c.roomBetweenClicks);
        }
        while (feeder.Pending()) {
            output.Turn(feeder, 16);
        }
        EXPECT_EQ(output.samples, c.written) << c.what;
        EXPECT_EQ(feeder.ClicksWritten(), 3) << c.what;
    }
}

TEST(ClickFeeder, StopKeepsTheAttackAndWritesWholeFramesOnly) {
    const std::string sound = Sound(50);
    ClickFeeder feeder(sound, 20, 4);
    RecordingOutput output;
    feeder.Start();
    feeder.Stop();           // before any of it went out: the attack still sounds
    output.Turn(feeder, 7);  // one frame fits
    EXPECT_EQ(output.samples, sound.substr(0, 4));
    while (feeder.Pending()) {
        output.Turn(feeder, 100);
    }
    EXPECT_EQ(output.samples, sound.substr(0, 20));

    // Stopped past its attack, a click ends where it is.
    feeder.Start();
    output.Turn(feeder, 32);
    feeder.Stop();
    EXPECT_FALSE(feeder.Pending());
    EXPECT_EQ(output.samples, sound.substr(0, 20) + sound.substr(0, 32));
    EXPECT_EQ(feeder.ClicksWritten(), 2);

    // An output that takes nothing loses nothing: the click waits for it.
    output.refuseAfter = output.samples.size();
    feeder.Start();
    output.Turn(feeder, 100);
    EXPECT_EQ(feeder.ClicksWritten(), 2);
    EXPECT_TRUE(feeder.Pending());
    output.refuseAfter = std::string::npos;
    output.Turn(feeder, 100);
    EXPECT_EQ(feeder.ClicksWritten(), 3);
    EXPECT_FALSE(feeder.Pending());

    // A sound shorter than one frame is nothing to play.
    ClickFeeder tiny("ab", 20, 4);
    tiny.Start();
    EXPECT_FALSE(tiny.Pending());
}

namespace {

void PutLittle(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

// A PCM WAVE of the click sounds' format: 22,050 Hz, 16-bit, stereo.
std::string ClickWave(double seconds) {
    const std::uint32_t frames = static_cast<std::uint32_t>(22050 * seconds);
    std::string samples;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::uint32_t value = (i / 10) % 2 == 0 ? 0x3000 : 0xD000;  // a square wave
        PutLittle(samples, value, 2);
        PutLittle(samples, value, 2);
    }
    std::string wave = "RIFF";
    PutLittle(wave, static_cast<std::uint32_t>(36 + samples.size()), 4);
    wave += "WAVEfmt ";
    PutLittle(wave, 16, 4);
    PutLittle(wave, 1, 2);          // PCM
    PutLittle(wave, 2, 2);          // channels
    PutLittle(wave, 22050, 4);      // frames a second
    PutLittle(wave, 22050 * 4, 4);  // bytes a second
    PutLittle(wave, 4, 2);          // bytes a frame
    PutLittle(wave, 16, 2);         // bits a sample
    wave += "data";
    PutLittle(wave, static_cast<std::uint32_t>(samples.size()), 4);
    return wave + samples;
}

void RunEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (clock.elapsed() < milliseconds);
}

}  // namespace

// Fast clicks, each cutting the one before, and a tab change among them: every click that
// was asked for reaches the sound server's output, none is lost in the hand-over.
TEST(UiSounds, EveryFastClickReachesTheSoundServer) {
    TempFolder folder;
    NullSinkServer server(folder);
    if (const std::string why = NoSinkReason(server); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ScopedEnvironment environment;
    ASSERT_TRUE(environment.Set("PULSE_SERVER", server.Address()));
    int argc = 1;
    char name[] = "sounds_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    WriteFileBytes(folder / "tab.wav", ClickWave(0.15));
    WriteFileBytes(folder / "option.wav", ClickWave(0.20));
    UiSounds sounds(QString::fromStdString(folder / "tab.wav"),
                    QString::fromStdString(folder / "option.wav"));
    using Sound = UiSounds::Sound;
    // Faster than anyone clicks: no time at all between clicks, then 40 ms.
    for (const int gap : {0, 40}) {
        for (int click = 0; click < 10; ++click) {
            sounds.Play(click == 5 ? Sound::TabChange : Sound::OptionChange);
            RunEventsFor(gap);
        }
    }
    QElapsedTimer waited;
    waited.start();
    while (sounds.Written(Sound::OptionChange) < 18 && waited.elapsed() < 10000) {
        RunEventsFor(20);
    }
    EXPECT_EQ(sounds.Requests(Sound::OptionChange), 18);
    EXPECT_EQ(sounds.Written(Sound::OptionChange), 18);
    EXPECT_EQ(sounds.Requests(Sound::TabChange), 2);
    EXPECT_EQ(sounds.Written(Sound::TabChange), 2);
}

// A click is heard whole, from its first sample to its last, through the stream that stays
// open for it: what the null sink received sounds as long as each sound is.
TEST(UiSounds, EachClickSoundsWhole) {
    TempFolder folder;
    NullSinkServer server(folder);
    const SinkRecording recording(server);
    if (const std::string why = NoSinkReason(server, &recording); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ScopedEnvironment environment;
    ASSERT_TRUE(environment.Set("PULSE_SERVER", server.Address()));
    int argc = 1;
    char name[] = "sounds_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    WriteFileBytes(folder / "tab.wav", ClickWave(0.15));
    WriteFileBytes(folder / "option.wav", ClickWave(0.20));
    UiSounds sounds(QString::fromStdString(folder / "tab.wav"),
                    QString::fromStdString(folder / "option.wav"));

    constexpr int kLoud = 1000;
    const std::size_t from = recording.Frames();
    std::vector<double> heard;
    // Each click again once the one before has been heard to its end, the stream paused
    // in between or not.
    for (const UiSounds::Sound sound :
         {UiSounds::Sound::TabChange, UiSounds::Sound::OptionChange, UiSounds::Sound::TabChange}) {
        const std::size_t before = recording.Stretches(from, kLoud, 20).size();
        sounds.Play(sound);
        QElapsedTimer waited;
        waited.start();
        // Heard to its end: a stretch followed by a pause longer than the split.
        while (waited.elapsed() < 10000) {
            const auto stretches = recording.Stretches(from, kLoud, 20);
            if (stretches.size() > before &&
                recording.Frames() - stretches.back().end > SinkRecording::kRate / 10) {
                heard.push_back(stretches.back().Ms());
                break;
            }
            RunEventsFor(10);
        }
    }
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[0], 150, 10);
    EXPECT_NEAR(heard[1], 200, 10);
    EXPECT_NEAR(heard[2], 150, 10);
}
