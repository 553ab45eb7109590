/*
 * Exercises the platform helpers against real files, folders and processes: the unzip folder,
 * folder chains and listings, mounted drives, the search for companion programs and their detached
 * start. Most tests walk a table of inputs and expected results and name the failing row. The
 * environment and the current folder belong to the whole process, so tests that depend on them set
 * them before the call under test.
 */
#include "companion.h"
#include "drives.h"
#include "process.h"
#include "scoped_environment.h"
#include "temp_folder.h"
#include "unzip_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// chmod sets the mode exactly, whatever the umask; with 0644 the file is there but can't be run.
void MakeExecutable(const std::string& path, mode_t mode = 0755) {
    WriteFileBytes(path, "#!/bin/sh\n");
    chmod(path.c_str(), mode);
}

TEST(UnzipFolder, FollowsTheCacheFolderOfThisUser) {
    struct Case {
        std::optional<std::string> cache;
        std::optional<std::string> home;
        std::string expected;
    };
    // With HOME unset, the home folder comes from the user database, which the last row compares
    // with.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // An empty or relative XDG_CACHE_HOME counts as unset: "relative/cache" with home /h gives
    // /h/.cache/Quorvane. A slash at the end of either folder isn't doubled.
    const std::vector<Case> cases = {
        {"/c/cache", "/h", "/c/cache/Quorvane"},
        {"/c/cache/", "/h", "/c/cache/Quorvane"},
        {std::nullopt, "/h", "/h/.cache/Quorvane"},
        {"", "/h/", "/h/.cache/Quorvane"},
        {"relative/cache", "/h", "/h/.cache/Quorvane"},
        {std::nullopt, std::nullopt, std::string(user->pw_dir) + "/.cache/Quorvane"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        environment.Set("XDG_CACHE_HOME", c.cache);
        environment.Set("HOME", c.home);
        EXPECT_EQ(UnzipFolder(), c.expected) << c.cache.value_or("(unset)");
    }
}

TEST(UnzipFolder, IsMadeWithItsParents) {
    TempFolder folder;
    ScopedEnvironment environment;
    // Neither a nor a/b exists yet, so three levels have to be made.
    environment.Set("XDG_CACHE_HOME", folder / "a/b");
    EXPECT_TRUE(MakeUnzipFolder());
    EXPECT_TRUE(IsExistingFolder(folder / "a/b/Quorvane"));
    EXPECT_TRUE(MakeUnzipFolder()) << "an existing folder is no failure";

    WriteFileBytes(folder / "file", "");
    // A plain file stands where the parent folder should be, so nothing can be made below it.
    environment.Set("XDG_CACHE_HOME", folder / "file");
    EXPECT_FALSE(MakeUnzipFolder());
}

TEST(FolderChain, ListsEveryFolderFromTheRootDown) {
    // The path is worked out as text, and the folders needn't exist. "/a/./b/../c" drops the dot
    // and lets ".." take b away, leaving /a/c; ".." at the root stays at the root.
    const std::vector<std::pair<std::string, Names>> cases = {
        {"/", {"/"}},
        {"/home/u/x", {"/", "/home", "/home/u", "/home/u/x"}},
        {"/home//u/", {"/", "/home", "/home/u"}},
        {"/a/./b/../c", {"/", "/a", "/a/c"}},
        {"/..", {"/"}},
        {"/my roms/snes", {"/", "/my roms", "/my roms/snes"}},
    };
    for (const auto& [folder, chain] : cases) {
        EXPECT_EQ(FolderChain(folder), chain) << folder;
    }
}

TEST(NameMatchesPatterns, WildcardsWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* patterns;
        bool matches;
    };
    // "*.*" matches names without a dot, and a list with no pattern in it matches everything. "?"
    // takes one character, not one byte, so it covers the two bytes of the last letter in
    // "caf\xC3\xA9"; case is ignored for ASCII letters but not for the accented pair in the last
    // row. For "*ab?" the star must try again: the first "ab" leaves "abd" over, the second one
    // fits.
    const std::vector<Case> cases = {
        {"song.spc", "*.spc;*.zst", true},
        {"SONG.SPC", "*.spc;*.zst", true},
        {"save.ZST", "*.spc; *.zst", true},
        {"song.spc.bak", "*.spc;*.zst", false},
        {"zsnes.exe", "zsnes.exe", true},
        {"ZSNES.EXE", "zsnes.exe", true},
        {"xzsnes.exe", "zsnes.exe", false},
        {"README", "*.*", true},
        {"README", "", true},
        {"README", ";", true},
        {"a.zs1", "*.zs?", true},
        {"a.zs10", "*.zs?", false},
        {"caf\xC3\xA9", "caf?", true},
        {".spc", "*.spc", true},
        {"abcabd", "*ab?", true},
        {"game.smc", "*.sfc;*.smc", true},
        {"\xC3\x84.smc", "\xC3\xA4.smc", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameMatchesPatterns(c.name, c.patterns), c.matches)
            << c.name << " / " << c.patterns;
    }
}

class FolderListing : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"B.SPC", "a.spc", "c.zst", "notes.txt", "zsnes.EXE", ".spc"}) {
            WriteFileBytes(folder / file, "x");
        }
        // Opening a pipe without a writer can block, so the listing has to manage by name and
        // type.
        ASSERT_EQ(mkfifo((folder / "pipe.spc").c_str(), 0644), 0);
        for (const char* sub : {"dir.spc", "Zeta", "alpha", ".hidden"}) {
            std::filesystem::create_directory(folder / sub);
        }
        std::filesystem::create_directory_symlink(folder / "alpha", folder / "link");
        // The target is never made, so this link leads nowhere.
        std::filesystem::create_symlink(folder / "gone", folder / "broken.spc");
    }
    TempFolder folder;
};

TEST_F(FolderListing, FilesMatchThePatternsAndComeSortedIgnoringCase) {
    // dir.spc matches "*.spc" but is a folder, so it is left out, while the pipe and the broken
    // link are listed. Byte order would put B.SPC before a.spc; ignoring case puts it after.
    const std::vector<std::pair<std::string, Names>> cases = {
        {"*.spc;*.zst", {".spc", "a.spc", "B.SPC", "broken.spc", "c.zst", "pipe.spc"}},
        {"zsnes.exe", {"zsnes.EXE"}},
        {"*.*",
         {".spc", "a.spc", "B.SPC", "broken.spc", "c.zst", "notes.txt", "pipe.spc", "zsnes.EXE"}},
        {"*.smc", {}},
    };
    for (const auto& [patterns, names] : cases) {
        EXPECT_EQ(FilesMatching(folder.path(), patterns), names) << patterns;
    }
}

TEST_F(FolderListing, SubFoldersLeaveOutHiddenOnes) {
    // A link to a folder counts as a folder. Names that begin with a dot are left out here, though
    // FilesMatching keeps .spc.
    EXPECT_EQ(SubFolders(folder.path()), (Names{"alpha", "dir.spc", "link", "Zeta"}));
    EXPECT_EQ(SubFolders(folder.path() + "/"), (Names{"alpha", "dir.spc", "link", "Zeta"}));
}

TEST_F(FolderListing, UnreadablePlacesListNothing) {
    for (const std::string& place : {folder / "missing", folder / "a.spc", folder / "pipe.spc",
                                     std::string(), folder / "broken.spc"}) {
        EXPECT_TRUE(SubFolders(place).empty()) << place;
        EXPECT_TRUE(FilesMatching(place, "*.*").empty()) << place;
        EXPECT_FALSE(IsExistingFolder(place)) << place;
    }
    EXPECT_TRUE(IsExistingFolder(folder / "link"));
}

TEST(CurrentFolder, IsWhereTheProcessStands) {
    TempFolder folder;
    // Kept to go back to, since chdir moves the whole process.
    const std::string before = CurrentFolder();
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    // The temporary folder may be reached through a link, while the current folder is reported
    // with links resolved, so the canonical path is compared.
    EXPECT_EQ(CurrentFolder(), std::filesystem::canonical(folder.path()).string());
    // A relative folder is taken from the current folder, and "sub" needn't exist.
    EXPECT_EQ(FolderChain("sub").back(),
              std::filesystem::canonical(folder.path()).string() + "/sub");
    ASSERT_EQ(chdir(before.c_str()), 0);
}

// One mount line each, on top of a root file system, with the user's home in /home/u.
TEST(VolumeMountPoints, ShowsWhatAUserCallsADrive) {
    struct Case {
        const char* line;
        const char* shown;  // the mount point as listed, or null when it is no drive
    };
    // The mount table writes a blank as \040 and a backslash as \134, in octal, and both must be
    // decoded. Place and file system type both count: tmpfs is a drive at /mnt/ram but not at /tmp
    // or /media itself, and overlay is none even at /home. /home/other is left out because the
    // home folder given is /home/u. Lines with too few fields are passed over.
    const Case cases[] = {
        {"/dev/sdb1 /media/u/MY\\040ROMS vfat rw 0 0", "/media/u/MY ROMS"},
        {"/dev/sdc1 /run/media/u/USB\\134STICK exfat rw 0 0", "/run/media/u/USB\\STICK"},
        {"/dev/sdd1 /mnt ext4 rw 0 0", "/mnt"},
        {"/dev/sdd2 /mnt/games ext4 rw 0 0", "/mnt/games"},
        {"server:/srv /mnt/nas nfs4 rw 0 0", "/mnt/nas"},
        {"//nas/roms /media/roms cifs rw 0 0", "/media/roms"},
        {"tmpfs /mnt/ram tmpfs rw 0 0", "/mnt/ram"},
        {"/dev/sda2 /home ext4 rw 0 0", "/home"},
        {"/dev/mapper/home-u /home/u ext4 rw 0 0", "/home/u"},
        {"/dev/sda3 /boot ext4 rw 0 0", nullptr},
        {"/dev/sda4 /boot/efi vfat rw 0 0", nullptr},
        {"/dev/sda5 /var ext4 rw 0 0", nullptr},
        {"/dev/sda6 /home/other ext4 rw 0 0", nullptr},
        {"/dev/vda /etc/hosts ext4 rw 0 0", nullptr},
        {"proc /proc proc rw 0 0", nullptr},
        {"sysfs /sys sysfs rw 0 0", nullptr},
        {"cgroup /sys/fs/cgroup/cpu cgroup rw 0 0", nullptr},
        {"cgroup2 /sys/fs/cgroup cgroup2 rw 0 0", nullptr},
        {"devpts /dev/pts devpts rw 0 0", nullptr},
        {"tmpfs /dev/shm tmpfs rw 0 0", nullptr},
        {"overlay /mnt/container overlay rw 0 0", nullptr},
        {"overlay /home overlay rw 0 0", nullptr},
        {"/dev/loop3 /snap/core/1 squashfs ro 0 0", nullptr},
        {"/dev/loop4 /media/u/image squashfs ro 0 0", nullptr},
        {"tmpfs /run tmpfs rw 0 0", nullptr},
        {"tmpfs /run/user/1000 tmpfs rw 0 0", nullptr},
        {"tmpfs /run/lock tmpfs rw 0 0", nullptr},
        {"/dev/sde1 /run/mount/data ext4 rw 0 0", nullptr},
        {"tmpfs /tmp tmpfs rw 0 0", nullptr},
        {"tmpfs /media tmpfs rw 0 0", nullptr},
        {"gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0", nullptr},
        {"binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0", nullptr},
        {"broken line", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // The root line heads each table but is in no expected list: VolumeMountPoints leaves the
        // root out.
        const std::string table = std::string("/dev/sda1 / ext4 rw 0 0\n") + c.line + "\n";
        const Names expected = c.shown != nullptr ? Names{c.shown} : Names{};
        EXPECT_EQ(VolumeMountPoints(table, "/home/u"), expected) << c.line;
    }
}

TEST(VolumeMountPoints, HomeMountIsTheOneThatHoldsTheHomeFolder) {
    const std::string table =
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sda3 /srv/users ext4 rw 0 0\n"
        "/dev/sdb1 /media/u/STICK vfat rw 0 0\n";
    // /srv/users holds the home folder here, so /home is no longer listed; the slash at the end of
    // the home path makes no difference.
    EXPECT_EQ(VolumeMountPoints(table, "/srv/users/u/"), (Names{"/srv/users", "/media/u/STICK"}));
    EXPECT_EQ(VolumeMountPoints(table, "/home/u"), (Names{"/home", "/media/u/STICK"}));
    // A home on the root file system, or none known, adds nothing.
    EXPECT_EQ(VolumeMountPoints(table, "/root"), (Names{"/media/u/STICK"}));
    EXPECT_EQ(VolumeMountPoints(table, ""), (Names{"/media/u/STICK"}));
    EXPECT_EQ(VolumeMountPoints(table, "relative/u"), (Names{"/media/u/STICK"}));
}

TEST(MountedDrives, RootFirstThenSortedFoldersOnce) {
    const Names drives = MountedDrives();
    // Must stop the test when it fails: front() and begin() + 1 need at least one entry.
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), "/");
    // The root has its fixed place in front, so the order is checked from the second entry on. In
    // a sorted list equal entries are neighbours, which is why adjacent_find is enough to find
    // duplicates.
    EXPECT_TRUE(std::is_sorted(drives.begin() + 1, drives.end()));
    EXPECT_EQ(std::adjacent_find(drives.begin(), drives.end()), drives.end());
    EXPECT_EQ(std::count(drives.begin(), drives.end(), "/"), 1);
    for (const std::string& drive : drives) {
        EXPECT_TRUE(IsExistingFolder(drive)) << drive;
        EXPECT_FALSE(drive.starts_with("/proc") || drive.starts_with("/sys")) << drive;
    }
}

TEST(FindCompanion, ProgramFolderFirstThenSearchPath) {
    TempFolder folder;
    const std::string program = folder / "program";
    const std::string first = folder / "bin1";
    const std::string second = folder / "bin2";
    for (const std::string& f : {program, first, second}) {
        std::filesystem::create_directory(f);
    }
    // Each name tests one rule: "both" is in two places, "plain" and "later" come first as files
    // that can't be run, and "folder" comes first as a directory. The search must go past the
    // unusable ones to the next place.
    MakeExecutable(program + "/both");
    MakeExecutable(first + "/both");
    MakeExecutable(program + "/plain", 0644);
    MakeExecutable(first + "/plain");
    MakeExecutable(second + "/later");
    MakeExecutable(first + "/later", 0644);
    std::filesystem::create_directory(program + "/folder");
    MakeExecutable(second + "/folder");
    MakeExecutable(folder / "here");

    ScopedEnvironment environment;
    // Empty entries and "." in PATH mean the current folder, which holds "here"; the search must
    // not look there. The slash after the second folder must not show up doubled in a result.
    environment.Set("PATH", "::.:" + first + ":" + second + "/");
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    // A name with a slash is refused even though ../bin1/both, seen from the program folder, is a
    // real program.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"both", program + "/both"},
        {"plain", first + "/plain"},
        {"later", second + "/later"},
        {"folder", second + "/folder"},
        {"missing", ""},
        {"here", ""},
        {"", ""},
        {"../bin1/both", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(FindCompanion(name, program), expected) << name;
    }
    // Without a program folder the search begins with PATH.
    EXPECT_EQ(FindCompanion("both", ""), first + "/both");
    EXPECT_EQ(FindCompanion("both", program + "/"), program + "/both");
    // Steps out of the temporary folder so that later tests don't start in it.
    ASSERT_EQ(chdir("/"), 0);
}

}  // namespace

// Names as old archives carry them: Latin-1, Shift-JIS, stray bytes, blanks, shell characters.
const std::string kByteNames[] = {
    "caf\xE9.smc",
    "\x82\xA0\x82\xA2.spc",
    "\xFF\xFE",
    "two  blanks $(rm -rf x) `x` 'q' \"d\";|&",
};

TEST(StartDetached, EveryByteReachesTheProgramAndNothingIsLeftToReap) {
    TempFolder folder;
    ScopedEnvironment environment;
    const std::string log = folder / "arguments.log";
    // Set before the start, because the program gets its environment from this process.
    environment.Set("QUORVANE_STANDIN_LOG", log);

    std::vector<std::string> arguments(std::begin(kByteNames), std::end(kByteNames));
    ASSERT_TRUE(StartDetached(QUORVANE_FAKE_EMULATOR, arguments));
    // StartDetached doesn't wait for the program to do its work, so the log is polled: 2000 turns
    // of 5 ms, about ten seconds.
    for (int attempt = 0; attempt < 2000 && !std::filesystem::exists(log); ++attempt) {
        usleep(5000);
    }
    std::string expected;
    for (const std::string& argument : arguments) {
        expected += argument + "\n";
    }
    EXPECT_EQ(ReadFileBytes(log), expected);
    // The program is no child of this process: init adopted it.
    errno = 0;
    // -1 asks about any child. A running child would give 0 and a dead one its process id; only
    // having no child at all gives ECHILD.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(StartDetached, AProgramThatCannotRunIsAFailure) {
    TempFolder folder;
    const std::string notExecutable = folder / "zsnes";
    WriteFileBytes(notExecutable, "#!/bin/sh\n");
    chmod(notExecutable.c_str(), 0644);
    EXPECT_FALSE(StartDetached(notExecutable, {}));
    EXPECT_FALSE(StartDetached(folder / "missing", {"x"}));
    EXPECT_FALSE(StartDetached(folder.path(), {}));
    EXPECT_FALSE(StartDetached("", {}));
    // The explicit length keeps the zero byte and "here" in the string. A program's arguments end
    // at the first zero byte, so it would receive just "cut"; the start is refused instead.
    EXPECT_FALSE(StartDetached(QUORVANE_FAKE_EMULATOR, {std::string("cut\0here", 8)}));
    errno = 0;
    // The failed starts must leave no child behind either.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(ExecutableFolder, IsTheFolderOfTheRunningProgram) {
    // /proc/self/exe is the kernel's link to the running program, a source independent of how the
    // test was started.
    EXPECT_EQ(ExecutableFolder(), std::filesystem::canonical("/proc/self/exe").parent_path());
    EXPECT_EQ(FolderOf("/usr/bin/zsnes"), "/usr/bin");
    // Directly under the root the slash itself is the folder; a name without a slash has none and
    // gives an empty string.
    EXPECT_EQ(FolderOf("/zsnes"), "/");
    EXPECT_EQ(FolderOf("zsnes"), "");
}
