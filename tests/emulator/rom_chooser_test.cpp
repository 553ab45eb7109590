/*
 * Checks the texts the ROM chooser works with: a folder joined to a file name, the title made from
 * what was read of a ROM, and the long name made from a file name. The title tests hang together
 * with the ROM list, since a title must already have the form in which romlist.ini would give it
 * back; one test therefore writes titles through AddRomEntry and loads them again.
 */
#include "rom_chooser.h"

#include "rom_list.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct JoinCase {
    std::string folder;
    std::string name;
    std::string expected;
};

TEST(JoinFolderFile, AddsOneSeparatorOnlyWhereNoneEndsTheFolder) {
    // An empty folder does not end in a separator either, so it gets one and the result is
    // "/GAME.SMC".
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
    // Cutting and trimming come before the test for an empty title or "0": " \t0 \0X" is cut to "
    // \t0 ", trimmed to "0" and so gives the invalid header text. "00" is an ordinary title. The
    // lengths are given explicitly because a string made from a plain literal would stop at its
    // first NUL.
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
        // What the ROM list file would not give back is not kept: the text after a NUL,
        // CR or LF, and outer blanks and tabs.
        {std::string("SKY RACER\0\0\0\0", 13), "sky racer"},
        {std::string("STAR  \0PILOT", 13), "star"},
        {std::string("\0SKY RACER", 10), std::string(kInvalidHeader)},
        {std::string("0\0\0", 3), std::string(kInvalidHeader)},
        {std::string(" \t0 \0X", 7), std::string(kInvalidHeader)},
        {"ONE\rTWO", "one"},
        {"ONE\nTWO", "one"},
        {"\tTAB TITLE\t", "tab title"},
        {"A \x01 B", "a \x01 b"},
    };
    for (const auto& [read, expected] : cases) {
        EXPECT_EQ(ChooserTitle(read), expected) << read;
    }
}

TEST(ChooserTitle, KeptTitleReadsBackFromTheRomListFileUnchanged) {
    // Besides cut and trimmed titles, these include ones that start with characters which have a
    // meaning in an INI file: as values they must be kept as text.
    const std::string read[] = {
        std::string("SKY RACER\0\0\0\0", 13),
        std::string("STAR  \0PILOT", 13),
        "ONE\r\nTWO",
        "\t TAB\t",
        "=EQUALS=",
        "[NOT A SECTION]",
        "; NOT A COMMENT",
    };
    for (const std::string& title : read) {
        // A new folder for each title, so the loaded list holds this one entry.
        TempFolder tmp;
        const std::string file = tmp / "romlist.ini";
        const std::string kept = ChooserTitle(title);
        const RomList shown = AddRomEntry(file, {}, {"/roms/GAME.SMC", "GAME", kept});
        // Compares with the list that the add returned: the title shown now and the one shown
        // after a restart must be the same.
        EXPECT_EQ(LoadRomList(file).titles, shown.titles) << title;
    }
}

// Four characters go wherever the dot is: "RACER.A" has seven and leaves "RAC", and a name of four
// or fewer leaves nothing.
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
