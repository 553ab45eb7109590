/*
 * Checks that ToShortPath gives an existing path back as it is and answers a missing one with an
 * empty string and one message, and that FileLocationsFor builds its paths by plain joining. The
 * dialogs are replaced by a RecordingDialogs, so the messages can be read from its list after the
 * call.
 */
#include "short_path.h"

#include "file_locations.h"
#include "recording_dialogs.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ToShortPath, ExistingPathIsGivenUnchangedWithoutAMessage) {
    TempFolder folder;
    const std::string file = folder / "My Game (E).smc";
    WriteFileBytes(file, "rom");
    for (const std::string& path : {file, folder.path(), folder.path() + "/"}) {
        // A new recorder for each path, so a message from an earlier path cannot be counted here.
        RecordingDialogs dialogs;
        EXPECT_EQ(ToShortPath(path, dialogs), path);
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST(ToShortPath, MissingPathShowsOneMessageAndGivesNothing) {
    TempFolder folder;
    using namespace std::string_literals;
    // The s suffix keeps the NUL and the b after it in the name; a plain literal would end at "a".
    for (const std::string& path : {folder / "gone.smc", ""s, folder / "a\0b"s}) {
        RecordingDialogs dialogs;
        EXPECT_EQ(ToShortPath(path, dialogs), "");
        // Ends the test when no message came, as messages[0] would then be out of range.
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "File not found!");
        EXPECT_EQ(dialogs.messages[0].title, "Quorvane");
    }
}

TEST(FileLocationsFor, JoinsFolderAndNameUnchanged) {
    // The slash is added even after one that is already there, so "/" gives "//zsnes.ini".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/opt/quorvane", "/opt/quorvane/"},
        {"/", "//"},
        {"/home/a b", "/home/a b/"},
    };
    for (const auto& [folder, prefix] : cases) {
        const FileLocations locations = FileLocationsFor(folder);
        EXPECT_EQ(locations.programFolder, folder);
        EXPECT_EQ(locations.settingsPath, prefix + "zsnes.ini");
        EXPECT_EQ(locations.playlistPath, prefix + "playlist.ini");
        EXPECT_EQ(locations.romListPath, prefix + "romlist.ini");
    }
}

}  // namespace
