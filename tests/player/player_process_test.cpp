#include "player_process.h"

#include "player_command.h"
#include "temp_file.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The path comes from the build as a macro, which has to expand to a string literal.
const std::string kFakePlayer = QUORVANE_FAKE_PLAYER;

// A file that cannot be opened gives an empty string and no error.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits (bounded) for something a child process does, letting the event loop run.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Sets or removes an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The value is copied into a string because the pointer from getenv may no longer be
            // valid once setenv has run.
            old_ = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// Gives each test a folder and a log path inside it. Children inherit the environment when they
// start, so the log variable has to be set before a test starts a player.
class PlayerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvane-player-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        log_ = folder_ + "/log";
        logEnv_.emplace("QUORVANE_STANDIN_LOG", log_);
    }
    void TearDown() override {
        // The variable is put back first, while the folder it points into still exists.
        logEnv_.reset();
        fs::remove_all(folder_);
    }
    // Expects one argument per line with the program itself first, so an argument containing a
    // line break would appear as two.
    Strings LoggedArguments() const {
        Strings lines;
        std::istringstream text(ReadWhole(log_));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::string LoggedInput() const { return ReadWhole(log_ + ".stdin"); }
    Strings OutFiles(const std::string& folder) const {
        Strings names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test. Other files in the folder, such as the log, are left out.
            if (name.rfind("OUT", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    std::string folder_;
    std::string log_;
    // Optional because the log path is known only in SetUp, after the folder has been made.
    std::optional<ScopedEnv> logEnv_;
};

// In the keys, "~" reaches the player as a line feed and the other character unchanged, so "~."
// arrives as "\n.". Sending fails both before the start and after the end. The second round writes
// to the same out.txt and must find only its own line there, so a start replaces the old contents.
TEST_F(PlayerProcessTest, GetsTheArgumentsAndTheKeysAndWritesTheOutputFile) {
    const std::vector<std::pair<std::string, std::string>> keys = {{"~.", "\n."}, {"~n", "\nn"}};
    for (const auto& [sent, received] : keys) {
        SCOPED_TRACE(sent);
        PlayerProcess player;
        EXPECT_FALSE(player.IsRunning());
        EXPECT_FALSE(player.SendKeys(sent));

        const PlayerCommand command = BuildPlayerCommandLine(
            kFakePlayer, PlayerOptions{true, 0, 1, 0, "3 = 44100Hz"}, "/music/a song; $(x).spc");
        ASSERT_EQ(command.result, PlayerCommandResult::Ready);
        const std::string out = folder_ + "/out.txt";
        ASSERT_TRUE(player.Start(command.program, command.arguments, out));
        EXPECT_TRUE(player.IsRunning());
        // The caller's check refuses a second play while this one runs.
        const PlayerLaunchPlan again = PlanPlayerLaunch(PlayMode::Direct, player.IsRunning(),
                                                        kFakePlayer, PlayerOptions{}, "/m/b.spc");
        EXPECT_EQ(again.messageText, "Please... you only have one sound card :D");

        EXPECT_TRUE(player.SendKeys(sent));
        // The logs and the output file are read only after the player has ended, when they are
        // complete.
        ASSERT_TRUE(Eventually([&] { return !player.IsRunning(); }));
        EXPECT_EQ(LoggedArguments(),
                  (Strings{kFakePlayer, "-z", "-q", "-r", "3", "/music/a song; $(x).spc"}));
        EXPECT_EQ(LoggedInput(), received);
        EXPECT_EQ(ReadWhole(out), "fake player playing /music/a song; $(x).spc\n");
        EXPECT_FALSE(player.SendKeys(sent));
    }
}

// TEMP points at the test's folder, so the new file can be found and counted there. The later
// direct play must neither write to that file nor make a second one.
TEST_F(PlayerProcessTest, CapturedOutputLandsInANewOutFile) {
    ScopedEnv temp("TEMP", folder_);
    PlayerProcess player;
    const std::string out = player.StartCaptured(kFakePlayer, {"/m/A.SPC"});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(fs::path(out).parent_path(), fs::path(folder_));
    ASSERT_TRUE(player.SendKeys("~."));
    ASSERT_TRUE(Eventually([&] { return !player.IsRunning(); }));
    EXPECT_EQ(ReadCapturedOutput(out), "fake player playing /m/A.SPC\n");

    // Direct plays send the output nowhere.
    ASSERT_TRUE(player.Start(kFakePlayer, {"/m/B.SPC"}, ""));
    ASSERT_TRUE(player.SendKeys("~."));
    ASSERT_TRUE(Eventually([&] { return !player.IsRunning(); }));
    EXPECT_EQ(ReadWhole(out), "fake player playing /m/A.SPC\n");
    EXPECT_EQ(OutFiles(folder_).size(), 1u);
}

// Covers an empty name, a missing file, a folder, a file without execute permission and an
// executable file that has no interpreter line. Some ways of starting a program hand that last
// kind to a shell; if that happened, the text in it would create the "ran" file checked below.
TEST_F(PlayerProcessTest, WhatIsNoProgramFailsToStart) {
    ScopedEnv temp("TEMP", folder_);
    const std::string text = folder_ + "/notes.txt";
    std::ofstream(text) << "echo started > " << folder_ << "/ran\n";
    const std::string script = folder_ + "/script";
    std::ofstream(script) << "echo started > " << folder_ << "/ran\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);  // executable, but no program: no shell runs it
    const Strings notPrograms = {"", folder_ + "/missing", folder_, text, script};
    for (const std::string& program : notPrograms) {
        SCOPED_TRACE(program);
        PlayerProcess player;
        EXPECT_FALSE(player.Start(program, {"/m/A.SPC"}, ""));
        EXPECT_FALSE(player.IsRunning());
        EXPECT_EQ(player.StartCaptured(program, {"/m/A.SPC"}), "");
        EXPECT_FALSE(player.SendKeys("~."));
    }
    EXPECT_TRUE(OutFiles(folder_).empty());  // failed captured starts leave no file behind
    EXPECT_FALSE(fs::exists(folder_ + "/ran"));

    PlayerProcess player;
    // The program is fine here, but its output file cannot be created, and that alone must make
    // the start fail.
    EXPECT_FALSE(player.Start(kFakePlayer, {}, folder_ + "/no/such/folder/out"));
}

TEST_F(PlayerProcessTest, EndedPlayersAreReapedByTheEventLoop) {
    PlayerProcess player;
    ASSERT_TRUE(player.Start(kFakePlayer, {"/m/A.SPC"}, ""));
    const pid_t pid = player.ProcessId();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(player.SendKeys("~."));
    // Without asking the player object anything: gone, not even a zombie.
    EXPECT_TRUE(Eventually([&] { return kill(pid, 0) != 0 && errno == ESRCH; }));
}

TEST_F(PlayerProcessTest, PlayerOutlivesTheObject) {
    pid_t pid = 0;
    {
        PlayerProcess player;
        ASSERT_TRUE(player.Start(kFakePlayer, {"/m/A.SPC"}, ""));
        pid = player.ProcessId();
    }
    // It was not killed: it ends by itself once its input is closed.
    int status = 0;
    // The event loop is not run in this test, which leaves the exit status for this call to
    // collect. A player ended by a signal would fail the WIFEXITED check that follows.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(LoggedInput(), "");
}

TEST_F(PlayerProcessTest, PlayerInItsOwnSession) {
    PlayerProcess player;
    ASSERT_TRUE(player.Start(kFakePlayer, {"/m/A.SPC"}, ""));
    const pid_t pid = player.ProcessId();
    // A process whose session number equals its own process number leads that session.
    EXPECT_EQ(getsid(pid), pid);  // a terminal's Ctrl+C for this program does not reach it
    ASSERT_TRUE(player.SendKeys("~."));
    ASSERT_TRUE(Eventually([&] { return !player.IsRunning(); }));
}

// Adds nothing to the fixture; it only gives the temporary file tests a suite name of their own.
class TempOutputFile : public PlayerProcessTest {};

// TEMP decides when it is set and not empty, then TMPDIR, then /tmp. There is no falling back
// after that choice: with TEMP naming a missing or read-only folder the result is an empty path,
// although TMPDIR names a usable one.
TEST_F(TempOutputFile, FolderChoiceAndFailures) {
    const std::string other = folder_ + "/other";
    fs::create_directory(other);
    struct Case {
        const char* what;
        std::optional<std::string> temp;
        std::optional<std::string> tmpdir;
        std::string folder;  // "" when no file can be made
    };
    // As root, folder permissions bind nobody: a system folder that refuses files stands in.
    std::string readOnly = folder_ + "/read-only";
    fs::create_directory(readOnly);
    chmod(readOnly.c_str(), 0500);
    if (geteuid() == 0) {
        readOnly = "/sys";
    }
    const std::vector<Case> cases = {
        {"TEMP", folder_, other, folder_},
        {"TEMP with a trailing slash", folder_ + "/", std::nullopt, folder_},
        {"empty TEMP: TMPDIR", "", other, other},
        {"no TEMP: TMPDIR", std::nullopt, other, other},
        {"neither: /tmp", std::nullopt, std::nullopt, "/tmp"},
        {"missing folder", folder_ + "/missing", other, ""},
        {"read-only folder", readOnly, other, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv temp("TEMP", c.temp);
        ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        const std::string path = CreateTempOutputFile();
        if (c.folder.empty()) {
            EXPECT_EQ(path, "");
            continue;
        }
        ASSERT_FALSE(path.empty());
        // The 4 is the length of "/OUT". Comparing folder and prefix in one piece also shows that
        // a trailing slash in TEMP is not doubled.
        EXPECT_EQ(path.substr(0, c.folder.size() + 4), c.folder + "/OUT");
        EXPECT_EQ(path.substr(path.size() - 4), ".TMP");
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // Only the owner may read or write the file, which matters in a shared folder such as
        // /tmp.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_size, 0);
        // The /tmp case lies outside the test's folder, so TearDown would not remove its file.
        fs::remove(path);
    }
    // The path is spelled out again because readOnly names /sys when the test runs as root, and
    // that folder must not be changed.
    chmod((folder_ + "/read-only").c_str(), 0700);
}

// Removal is limited to regular files. An empty path and a file already gone are ignored, and a
// symbolic link stays, together with the file it points to, as does a folder.
TEST_F(TempOutputFile, EachCallMakesANewFile) {
    ScopedEnv temp("TEMP", folder_);
    const std::string first = CreateTempOutputFile();
    const std::string second = CreateTempOutputFile();
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_TRUE(fs::is_regular_file(second));
    EXPECT_EQ(OutFiles(folder_).size(), 2u);

    RemoveTempOutputFile(first);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    RemoveTempOutputFile("");
    RemoveTempOutputFile(first);  // already gone: no error
    const std::string link = folder_ + "/OUTLINK.TMP";
    fs::create_symlink(second, link);
    RemoveTempOutputFile(link);
    RemoveTempOutputFile(folder_);
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(folder_));
}

}  // namespace

// The tests need their own main because the application object has to exist before any of them
// processes events, and it has to live until the last one is done.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
