#include "sounds.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

    EXPECT_FALSE(Loaded("libQt6Multimedia"));
    UiSounds sounds(QStringLiteral("/nonexistent/tab.wav"), QStringLiteral("/nonexistent/opt.wav"));
    EXPECT_FALSE(Loaded("libQt6Multimedia"));
    EXPECT_FALSE(Loaded("libquorvane_sounds"));

    // A missing sound file plays nothing, silently; every request still counts.
    sounds.Play(UiSounds::Sound::TabChange);
    sounds.Play(UiSounds::Sound::OptionChange);
    sounds.Play(UiSounds::Sound::OptionChange);
    EXPECT_TRUE(Loaded("libquorvane_sounds"));
    EXPECT_TRUE(Loaded("libQt6Multimedia"));
    EXPECT_EQ(sounds.Requests(UiSounds::Sound::TabChange), 1);
    EXPECT_EQ(sounds.Requests(UiSounds::Sound::OptionChange), 2);
}
