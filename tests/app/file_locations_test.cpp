/*
 * Checks which folder the program uses for its settings and lists, and which for its companion
 * programs. UserFileLocations gets the executable's folder and the config folder and answers from
 * what exists on disk, so the tests lay out small folder trees under a temporary root and compare
 * the answer. CompanionFolderOf and UserConfigFolder are the two parts of that decision, tested
 * alone. The last test covers the step after it: MakeFolderOnFirstSave names a folder, and a later
 * WriteIniValue into that folder creates it.
 */
#include "file_locations.h"

#include "companion.h"
#include "ini_file.h"
#include "scoped_environment.h"
#include "temp_folder.h"
#include "user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(UserFileLocations, OneRuleForBuildFolderPortableAndInstalled) {
    // Paths here are relative to the case's temporary root. The text "/config" is a marker for the
    // config folder under that root, not a real path.
    struct Case {
        const char* name;
        std::string bin;                   // the executable's folder
        std::vector<std::string> folders;  // made under the root before the call
        std::vector<std::string> files;
        std::string config;  // "" for an installed program without a home folder
        ProgramPlace place;
        std::string filesIn;  // "" for no files at all
        std::string companionsIn;
    };
    // The private folder is libexec/quorvane beside the executable's folder; lib/quorvane does not
    // count, and neither does a plain file of that name. A portable.txt that is a file moves the
    // settings next to the executable, installed or not, but leaves the companion folder as it
    // was. A folder called portable.txt changes nothing.
    const std::vector<Case> cases = {
        {"build folder",
         "build/bin",
         {"build/bin"},
         {},
         "/config",
         ProgramPlace::BuildFolder,
         "build/bin",
         "build/bin"},
        {"copy with a library folder beside",
         "copy/bin",
         {"copy/bin", "copy/lib/quorvane"},
         {},
         "/config",
         ProgramPlace::BuildFolder,
         "copy/bin",
         "copy/bin"},
        {"installed",
         "usr/bin",
         {"usr/bin", "usr/libexec/quorvane"},
         {},
         "/config",
         ProgramPlace::Installed,
         "/config",
         "usr/libexec/quorvane"},
        {"installed, portable",
         "usr/bin",
         {"usr/bin", "usr/libexec/quorvane"},
         {"usr/bin/portable.txt"},
         "/config",
         ProgramPlace::Portable,
         "usr/bin",
         "usr/libexec/quorvane"},
        {"build folder, portable",
         "stick/bin",
         {"stick/bin"},
         {"stick/bin/portable.txt"},
         "/config",
         ProgramPlace::Portable,
         "stick/bin",
         "stick/bin"},
        {"a folder named portable.txt",
         "p/bin",
         {"p/bin/portable.txt"},
         {},
         "/config",
         ProgramPlace::BuildFolder,
         "p/bin",
         "p/bin"},
        {"a file in place of the private folder",
         "f/bin",
         {"f/bin", "f/libexec"},
         {"f/libexec/quorvane"},
         "/config",
         ProgramPlace::BuildFolder,
         "f/bin",
         "f/bin"},
        {"installed without a home folder",
         "opt/bin",
         {"opt/bin", "opt/libexec/quorvane"},
         {},
         "",
         ProgramPlace::Installed,
         "",
         "opt/libexec/quorvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case, since a portable.txt or private folder left by one case
        // would change the answer of the next.
        TempFolder root;
        for (const std::string& folder : c.folders) {
            fs::create_directories(root / folder);
        }
        for (const std::string& file : c.files) {
            // The files are empty: that portable.txt exists is enough, its content plays no part.
            WriteFileBytes(root / file, "");
        }
        const std::string executable = root / c.bin;
        // This path is handed over without being made, so that the last check of the loop can tell
        // whether the call created anything.
        const std::string config = c.config.empty() ? "" : root / "home/.config/Quorvane";
        const FileLocations locations = UserFileLocations(executable, config);

        // Turns the table's short form into a full path: "build/bin" becomes that folder under the
        // root, "/config" the config path, and "" stays empty instead of turning into the root
        // itself.
        const std::string filesIn = c.filesIn.empty()        ? ""
                                    : c.filesIn == "/config" ? config
                                                             : root / c.filesIn;
        EXPECT_EQ(locations.place, c.place);
        EXPECT_EQ(locations.programFolder, filesIn);
        EXPECT_EQ(locations.companionFolder, root / c.companionsIn);
        // Without a folder the paths must be empty too. Joining the names to "" would give
        // "/zsnes.ini", a file in the system's top folder.
        if (filesIn.empty()) {
            EXPECT_EQ(locations.settingsPath, "");
            EXPECT_EQ(locations.romListPath, "");
            EXPECT_EQ(locations.playlistPath, "");
        } else {
            EXPECT_EQ(locations.settingsPath, filesIn + "/zsnes.ini");
            EXPECT_EQ(locations.romListPath, filesIn + "/romlist.ini");
            EXPECT_EQ(locations.playlistPath, filesIn + "/playlist.ini");
        }
        // Deciding writes nothing: the config folder is made by the first save only.
        EXPECT_FALSE(fs::exists(root / "home"));
    }
}

// A slash at the end of the folder makes no difference. For "prefix" itself there is no
// libexec/quorvane beside it, so the folder comes back unchanged, as does an empty name.
TEST(CompanionFolderOf, ThePrivateFolderBesideTheProgramsFolder) {
    TempFolder root;
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/libexec/quorvane");
    EXPECT_EQ(CompanionFolderOf(root / "prefix/bin"), root / "prefix/libexec/quorvane");
    EXPECT_EQ(CompanionFolderOf(root / "prefix/bin/"), root / "prefix/libexec/quorvane");
    EXPECT_EQ(CompanionFolderOf(root / "prefix"), root / "prefix");
    EXPECT_EQ(CompanionFolderOf(""), "");
}

TEST(UserConfigFolder, FollowsTheBaseDirectoryRules) {
    // No value means the variable is unset, which must give the same result as an empty one.
    struct Case {
        std::optional<std::string> xdgConfigHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // XDG_CONFIG_HOME counts only as an absolute path; empty or relative, it gives way to .config
    // under HOME. Slashes at the end are dropped before the name is added, so "/" gives
    // "/Quorvane" and not "//Quorvane".
    const std::vector<Case> cases = {
        {"/x/config", "/home/a", "/x/config/Quorvane"},
        {"/x/config//", "/home/a", "/x/config/Quorvane"},
        {"/", "/home/a", "/Quorvane"},
        {std::nullopt, "/home/a", "/home/a/.config/Quorvane"},
        {"", "/home/a/", "/home/a/.config/Quorvane"},
        {"relative/config", "/home/a", "/home/a/.config/Quorvane"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        environment.Set("XDG_CONFIG_HOME", c.xdgConfigHome);
        environment.Set("HOME", c.home);
        EXPECT_EQ(UserConfigFolder(), c.expected) << c.xdgConfigHome.value_or("(unset)");
    }
}

// The installed program's config folder is made with its parents by the first save into it,
// and by nothing else.
TEST(MakeFolderOnFirstSave, OnlyTheNamedFolderIsMade) {
    TempFolder root;
    const std::string config = root / "home/.config/Quorvane";
    MakeFolderOnFirstSave(config);
    // Neither write may create a folder: the first goes to a folder that was not named, the second
    // to one below the named folder, and that must not bring the named one into being either.
    WriteIniValue(root / "elsewhere/zsnes.ini", "General", "1", "x");
    WriteIniValue(config + "/sub/zsnes.ini", "General", "1", "x");
    EXPECT_FALSE(fs::exists(root / "elsewhere"));
    EXPECT_FALSE(fs::exists(root / "home"));

    WriteIniValue(config + "/zsnes.ini", "General", "1", "x");
    EXPECT_EQ(ReadFileBytes(config + "/zsnes.ini"), "[General]\n1=x\n");
    // The word struct is needed because stat is also the name of the function called next.
    struct stat info {};
    ASSERT_EQ(stat(config.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A parent made on the way is as private as the folder itself: 0700, open to the owner alone.
    ASSERT_EQ(stat((root / "home").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A file where a parent should be: nothing is made and the file stays.
    const std::string blocked = root / "file/Quorvane";
    WriteFileBytes(root / "file", "mine");
    MakeFolderOnFirstSave(blocked);
    WriteIniValue(blocked + "/zsnes.ini", "General", "1", "x");
    EXPECT_EQ(ReadFileBytes(root / "file"), "mine");
    // An empty name must be accepted. It comes last, so the test does not end with a path under
    // its own temporary root as the last one named.
    MakeFolderOnFirstSave("");
}

}  // namespace
