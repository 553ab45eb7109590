// Looking at the emulator before its start, and starting it with its output in a log and a
// way to see it end.

#include "program_probe.h"

#include "early_end_watch.h"
#include "process.h"
#include "scoped_environment.h"
#include "temp_folder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether fd turns readable within about ten seconds (it does at once when it is).
bool Readable(int fd, int milliseconds = 10000) {
    pollfd watched{fd, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&watched, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return ready == 1;
}

}  // namespace

TEST(ReadFileHead, TheFirstBytesOrNothing) {
    TempFolder folder;
    WriteFileBytes(folder / "zsnes.exe", std::string("MZ\x90\0rest", 8));
    WriteFileBytes(folder / "short", "M");
    EXPECT_EQ(ReadFileHead(folder / "zsnes.exe", 4), std::string("MZ\x90\0", 4));
    EXPECT_EQ(ReadFileHead(folder / "short", 4), "M");
    EXPECT_EQ(ReadFileHead(QUORVANE_FAKE_LINUX_ZSNES, 4),
              "\x7f"
              "ELF");
    EXPECT_FALSE(ReadFileHead(folder / "missing", 4));
    EXPECT_FALSE(ReadFileHead(folder.path(), 4));
    mkfifo((folder / "fifo").c_str(), 0600);  // a FIFO with no writer must not hang the read
    EXPECT_EQ(ReadFileHead(folder / "fifo", 4), "");
}

TEST(RunBriefly, GivesTheOutputAndStatusWithoutADisplay) {
    ScopedEnvironment environment;
    environment.Set("DISPLAY", ":0");
    environment.Set("WAYLAND_DISPLAY", "wayland-0");
    environment.Set("SDL_VIDEODRIVER", "x11");
    const std::optional<BriefRun> usage =
        RunBriefly(QUORVANE_FAKE_LINUX_ZSNES, {"-?"}, std::chrono::seconds(10));
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->status, 0);
    EXPECT_TRUE(usage->output.starts_with("Usage : zsnes")) << usage->output;
    const std::optional<BriefRun> bad =
        RunBriefly(QUORVANE_FAKE_LINUX_ZSNES, {"-v", "99"}, std::chrono::seconds(10));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 1);
    EXPECT_EQ(bad->output, "Invalid Video Mode!\n");

    const std::optional<BriefRun> shown = RunBriefly("/usr/bin/env", {}, std::chrono::seconds(10));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->output.find("DISPLAY="), std::string::npos) << shown->output;
    EXPECT_NE(shown->output.find("SDL_VIDEODRIVER=dummy\n"), std::string::npos);
    EXPECT_NE(shown->output.find("SDL_AUDIODRIVER=dummy\n"), std::string::npos);
    EXPECT_EQ(shown->output.find("SDL_VIDEODRIVER=x11"), std::string::npos);

    EXPECT_FALSE(RunBriefly("/nonexistent/zsnes", {"-?"}, std::chrono::seconds(1)));
}

// A program that does not end by itself is ended at the limit, and nothing is left to reap.
TEST(RunBriefly, AProgramThatStaysIsEndedAtTheLimit) {
    TempFolder folder;
    ScopedEnvironment environment;
    const std::string fifo = folder / "hold";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    environment.Set("QUORVANE_STANDIN_HOLD", fifo);
    const std::optional<BriefRun> run =
        RunBriefly(QUORVANE_FAKE_LINUX_ZSNES, {"-m"}, std::chrono::milliseconds(100));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->status, -1);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(StartDetachedWatched, TheOutputGoesToTheFileAndTheEndIsSeen) {
    TempFolder folder;
    const std::string log = folder / "zsnes.log";
    WriteFileBytes(log, "from an earlier start\n");
    int logFd = OpenFreshLog(log);
    ASSERT_GE(logFd, 0);
    const DetachedStart start = StartDetachedWatched(QUORVANE_FAKE_LINUX_ZSNES, {"-e"}, logFd);
    close(logFd);
    ASSERT_TRUE(start.started);
    ASSERT_GE(start.endFd, 0);
    EXPECT_TRUE(Readable(start.endFd));
    close(start.endFd);
    EXPECT_TRUE(ReadFileBytes(log).starts_with("Usage : zsnes")) << ReadFileBytes(log);
    struct stat status {};
    ASSERT_EQ(stat(log.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);

    const DetachedStart missing = StartDetachedWatched(folder / "missing", {}, -1);
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.endFd, -1);
}

TEST(StartDetachedWatched, AProgramThatStaysIsNotSeenToEnd) {
    TempFolder folder;
    ScopedEnvironment environment;
    const std::string fifo = folder / "hold";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    environment.Set("QUORVANE_STANDIN_HOLD", fifo);
    environment.Set("QUORVANE_STANDIN_LOG", folder / "arguments.log");
    const DetachedStart start = StartDetachedWatched(QUORVANE_FAKE_LINUX_ZSNES, {"-m"}, -1);
    ASSERT_TRUE(start.started);
    for (int attempt = 0; attempt < 2000 && !std::filesystem::exists(folder / "arguments.log");
         ++attempt) {
        usleep(5000);
    }
    EXPECT_FALSE(Readable(start.endFd, 0));  // it holds
    const int release = open(fifo.c_str(), O_WRONLY);
    close(release);
    EXPECT_TRUE(Readable(start.endFd));
    close(start.endFd);
}

// A link where the log goes is replaced, not followed.
TEST(OpenFreshLog, ReplacesWhatStandsThere) {
    TempFolder folder;
    const std::string target = folder / "elsewhere";
    WriteFileBytes(target, "keep");
    const std::string log = folder / "zsnes.log";
    ASSERT_EQ(symlink(target.c_str(), log.c_str()), 0);
    const int fd = OpenFreshLog(log);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "new", 3), 3);
    close(fd);
    EXPECT_EQ(ReadFileBytes(target), "keep");
    EXPECT_EQ(ReadFileBytes(log), "new");
    // Where no log can be made, the output is dropped, never this program's own.
    const int nothing = OpenFreshLog(folder / "no folder/zsnes.log");
    ASSERT_GE(nothing, 0);
    EXPECT_EQ(write(nothing, "x", 1), 1);
    close(nothing);
}

// The whole start as the window makes it: a log in a folder that a new user does not have
// yet, and a watch that tells the end of a program that ends at once.
TEST(StartDetachedWithWatch, MakesTheLogFolderAndTellsAnEarlyEnd) {
    int argc = 1;
    char name[] = "program_probe_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    TempFolder folder;
    const std::string log = folder / "new/Quorvane/zsnes.log";
    bool started = false;
    EarlyEndWatch* watch = StartDetachedWithWatch(QUORVANE_FAKE_LINUX_ZSNES, {"-e"}, log,
                                                  std::chrono::seconds(30), &application, &started);
    ASSERT_TRUE(started);
    ASSERT_NE(watch, nullptr);
    bool ended = false;
    std::string text;
    QEventLoop loop;  // until the end is told, or for at most ten seconds
    QObject::connect(watch, &EarlyEndWatch::EndedEarly, &loop, [&] {
        ended = true;
        text = watch->LogText();
        loop.quit();
    });
    QTimer::singleShot(std::chrono::seconds(10), &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(text.starts_with("Usage : zsnes")) << text;
    EXPECT_EQ(ReadFileBytes(log), text);

    bool notStarted = true;
    EXPECT_EQ(StartDetachedWithWatch(folder / "missing", {}, log, std::chrono::seconds(1),
                                     &application, &notStarted),
              nullptr);
    EXPECT_FALSE(notStarted);
}
