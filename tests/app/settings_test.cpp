/*
 * Checks how settings text is parsed, which keys are saved, and how saving and deleting act on
 * real files in a temporary folder. Refused text comes back as an empty optional, never as a
 * default. Saving is judged by comparing its bytes with those left by single-key writes, so that
 * writer serves as the reference.
 */
#include "settings.h"

#include "ini_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(SettingsValues, ParseOnlyTheFormsTheProgramWrites) {
    struct Case {
        std::string text;
        std::optional<int> tick;
        std::optional<bool> choice;
        std::optional<int> display;
    };
    // Each text goes through all three parsers, since they overlap: "1" is a tick and a display
    // but no choice, while "3" is a display only. The explicit length 2 keeps the zero byte in the
    // string; without it the text would end early and be a plain, valid "1".
    const std::vector<Case> cases = {
        {"0", 0, std::nullopt, std::nullopt},
        {"1", 1, std::nullopt, 1},
        {"2", 2, std::nullopt, 2},
        {"3", std::nullopt, std::nullopt, 3},
        {"True", std::nullopt, true, std::nullopt},
        {"False", std::nullopt, false, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt, std::nullopt},
        {"01", std::nullopt, std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt, std::nullopt},
        {std::string("1\0", 2), std::nullopt, std::nullopt, std::nullopt},
        {"yes", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(ParseTickValue(c.text), c.tick);
        EXPECT_EQ(ParseChoiceValue(c.text), c.choice);
        EXPECT_EQ(ParseRomDisplay(c.text), c.display);
    }
}

TEST(SettingsValues, WholeNumbersWithinTheirRange) {
    struct Case {
        std::string text;
        int minimum;
        int maximum;
        std::optional<int> expected;
    };
    // Both bounds are inclusive, so 50 and 150 pass where 49 and 151 fail. Leading zeros are fine
    // here, unlike in the tick parser above. The very long numbers must be refused, not wrapped or
    // clamped into the range.
    const std::vector<Case> cases = {
        {"150", 50, 150, 150},
        {"50", 50, 150, 50},
        {"49", 50, 150, std::nullopt},
        {"151", 50, 150, std::nullopt},
        {"-3", -5, 5, -3},
        {"007", 0, 9, 7},
        {"", 0, 9, std::nullopt},
        {"-", 0, 9, std::nullopt},
        {"+1", 0, 9, std::nullopt},
        {"1.5", 0, 9, std::nullopt},
        {"2x", 0, 9, std::nullopt},
        {" 2", 0, 9, std::nullopt},
        {"99999999999999999999999", 0, 9, std::nullopt},
        {"-99999999999999999999999", -9, 9, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(ParseWholeNumber(c.text, c.minimum, c.maximum), c.expected);
    }
    EXPECT_EQ(ParseColour("255"), 255);
    EXPECT_EQ(ParseColour("8421504"), 8421504);
    // The largest colour accepted is 2^24 - 1; one more is refused.
    EXPECT_EQ(ParseColour("16777215"), 16777215);
    EXPECT_EQ(ParseColour("16777216"), std::nullopt);
    EXPECT_EQ(ParseColour("-1"), std::nullopt);
}

TEST(SettingsValues, DisplayChoicesAndPlaceholders) {
    EXPECT_TRUE(PlaylistShowsFullPaths("no"));
    // Only the exact lower-case "no" turns full paths on; an empty value counts as off.
    for (const char* other : {"yes", "", "No", "NO", "no "}) {
        EXPECT_FALSE(PlaylistShowsFullPaths(other)) << other;
    }
    EXPECT_EQ(TextOr("", "SPCPlay dir"), "SPCPlay dir");
    EXPECT_EQ(TextOr("/opt/spcplay", "SPCPlay dir"), "/opt/spcplay");
    EXPECT_EQ(TickValue(2), "2");
    EXPECT_EQ(ChoiceValue(true), "True");
    EXPECT_EQ(ChoiceValue(false), "False");
}

TEST(SettingsKeys, FortyTwoDistinctKeysEndingWithTheDisplayChoices) {
    const std::set<std::string_view> distinct(kSettingsKeys.begin(), kSettingsKeys.end());
    // The set drops repeats, so equal sizes mean that no key is listed twice.
    EXPECT_EQ(distinct.size(), kSettingsKeys.size());
    EXPECT_EQ(kSettingsKeys[0], "loop");
    EXPECT_EQ(kSettingsKeys[39], "SavedDir");
    EXPECT_EQ(kSettingsKeys[40], "Realnames");
    EXPECT_EQ(kSettingsKeys[41], "RomDisplay");
    for (std::string_view never : {"17", "18", "19", "21", "24", "picfold"}) {
        EXPECT_EQ(distinct.count(never), 0u) << never;
    }
}

// Gives every key the same text, in the order of kSettingsKeys.
SettingValues AllKeys(const std::string& tick) {
    SettingValues values;
    for (std::string_view key : kSettingsKeys) {
        values.emplace_back(std::string(key), tick);
    }
    return values;
}

// One parsed copy written once gives what a write per key would give.
TEST(SaveSettings, EqualsKeyByKeyWrites) {
    // The starting files differ in ways a rewrite could disturb: CRLF or LF endings, a section
    // after the one being written, other letter case, spaces around the equals sign, and a last
    // line with no newline. In the last one, length 11 counts ten written bytes plus the literal's
    // own closing zero, so the file ends in a zero byte.
    const std::vector<std::string> starts = {
        "",
        "; made by hand\r\n[General]\r\nloop=255\r\npicfold=/pictures\r\n5=1\r\n[Other]\r\nx=1\r\n",
        "[general]\nRes = 4 = 640x480x256(VESA2)\nREALNAMES=no\n\n[General]\n1=9\n",
        "[Roms]\n0=a\n[General]\nSPC1=1",
        std::string("junk\0\xff\n=\n[", 11),
    };
    for (const std::string& start : starts) {
        SCOPED_TRACE(start);
        TempFolder folder;
        const std::string once = folder / "once.ini";
        const std::string byKey = folder / "by-key.ini";
        // For the empty start neither file is made, so both ways of writing must begin from a
        // missing file.
        if (!start.empty()) {
            WriteFileBytes(once, start);
            WriteFileBytes(byKey, start);
        }
        const SettingValues values = AllKeys("1");
        ASSERT_TRUE(SaveSettings(once, values));
        for (const auto& [key, value] : values) {
            WriteIniValue(byKey, std::string(kSettingsSection), key, value);
        }
        // Comparing bytes rather than parsed values also catches changes in line endings, spacing
        // and key order.
        EXPECT_EQ(ReadFileBytes(once), ReadFileBytes(byKey));
    }
}

TEST(SaveSettings, WritesNothingWhereItCannot) {
    TempFolder folder;
    const std::string file = folder / "plain";
    WriteFileBytes(file, "a file, not a folder");
    // A missing parent folder makes the save fail; it is not created on the way.
    EXPECT_FALSE(SaveSettings(folder / "missing/zsnes.ini", AllKeys("0")));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    // Here a plain file stands where a folder is needed, and its contents must survive the failed
    // save.
    EXPECT_FALSE(SaveSettings(file + "/zsnes.ini", AllKeys("0")));
    EXPECT_EQ(ReadFileBytes(file), "a file, not a folder");
    // The target name is now taken by a folder, which must not be replaced.
    std::filesystem::create_directory(folder / "zsnes.ini");
    EXPECT_FALSE(SaveSettings(folder / "zsnes.ini", AllKeys("0")));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "zsnes.ini"));
}

TEST(DeleteFileQuietly, RemovesFilesOnly) {
    TempFolder folder;
    const std::string file = folder / "OUT1.TMP";
    WriteFileBytes(file, "x");
    DeleteFileQuietly(file);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Neither a missing file nor an empty path may throw, as an exception would fail the test.
    DeleteFileQuietly(file);  // gone already
    DeleteFileQuietly("");
    std::filesystem::create_directory(folder / "empty");
    // The folder is empty on purpose: std::filesystem::remove would delete an empty folder, so it
    // survives only if its type is respected.
    DeleteFileQuietly(folder / "empty");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "empty"));
    std::filesystem::create_symlink(folder / "empty", folder / "link");
    DeleteFileQuietly(folder / "link");  // the link goes, the folder stays
    // symlink_status looks at the link itself; a plain exists would follow it to the folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "link")));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "empty"));
}

}  // namespace
