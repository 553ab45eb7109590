#include "rom_chooser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct JoinCase {
    std::string folder;
    std::string name;
    std::string expected;
};

TEST(JoinFolderFile, AddsOneSeparatorOnlyWhereNoneEndsTheFolder) {
    const JoinCase cases[] = {
        {"/", "GAME.SMC", "/GAME.SMC"},
        {"/roms", "GAME.SMC", "/roms/GAME.SMC"},
        {"/roms/", "GAME.SMC", "/roms/GAME.SMC"},
        {"/my roms", "Sky Racer.smc", "/my roms/Sky Racer.smc"},
        {"", "GAME.SMC", "/GAME.SMC"},
    };
    for (const JoinCase& c : cases) {
        EXPECT_EQ(JoinFolderFile(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
    }
}

TEST(ChooserTitle, LowerCaseOrTheInvalidHeaderText) {
    const std::pair<std::string, std::string> cases[] = {
        {"SKY RACER", "sky racer"},
        {"Star Pilot 2", "star pilot 2"},
        {"", std::string(kInvalidHeader)},
        {"0", std::string(kInvalidHeader)},
        {"00", "00"},
        {std::string(kZipNotice), "zip file - double click on file box to unzip."},
        // Only A-Z change case; katakana of a Japanese title stay as they are.
        {"\xEF\xBD\xB1\xEF\xBD\xB2 RPG", "\xEF\xBD\xB1\xEF\xBD\xB2 rpg"},
        {"\xC3\x89TOILE", "\xC3\x89toile"},
    };
    for (const auto& [read, expected] : cases) {
        EXPECT_EQ(ChooserTitle(read), expected) << read;
    }
}

TEST(LongFileName, DropsTheLastFourCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"GAME.SMC", "GAME"},
        {"Sky Racer.smc", "Sky Racer"},
        {"Racer.fig", "Racer"},
        {"RACER.A", "RAC"},
        {"ABCD", ""},
        {"x.a", ""},
        {"", ""},
        {".spc", ""},
        {"SONG.SPC", "SONG"},
        // Characters, not bytes: an accented letter is one character.
        {"Caf\xC3\xA9.smc", "Caf\xC3\xA9"},
        {"AB\xC3\xA9.a", "A"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(LongFileName(name), expected) << name;
    }
}

}  // namespace
