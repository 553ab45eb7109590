// A companion run with the stand-in unpacker: what it says, how it ended, and that it is
// reaped whoever holds the run.

#include "companion_run.h"

#include "standin_log.h"
#include "temp_folder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Each test gets its own folder_, so a log or release file left by one test can't satisfy the wait
// of another.
class CompanionRunTest : public testing::Test {
protected:
    // Qt keeps references to argc and argv for as long as the application lives, so all three are
    // static like the application itself. The event loops and timers below need it.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "companion_run_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }

    void SetUp() override {
        setenv("QUORVANE_STANDIN_LOG", (folder_ / "log").c_str(), 1);
        setenv("QUORVANE_STANDIN_RELEASE", (folder_ / "release").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUORVANE_STANDIN_LOG");
        unsetenv("QUORVANE_STANDIN_RELEASE");
        unsetenv("QUORVANE_STANDIN_REPEAT");
    }

    // Runs the event loop until done() holds, ten seconds at most.
    static bool Eventually(const std::function<bool()>& done) {
        // The poll timer asks done() every 5 ms and quits the loop once it holds. The ten-second
        // timer quits the same loop, so the loop's end alone doesn't tell success from timeout;
        // the last done() does.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done()) {
                loop.quit();
            }
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        poll.start(5);
        // A condition that already holds returns at once, without entering the loop.
        if (!done()) {
            loop.exec();
        }
        return done();
    }

    TempFolder folder_;
};

TEST_F(CompanionRunTest, KeepsWhatItSaysAndHowItEnded) {
    WriteFileBytes(folder_ / "release", "");
    // More than a pipe holds: the run reads while the program writes.
    setenv("QUORVANE_STANDIN_REPEAT", "3000", 1);
    const auto run = CompanionRun::Start(QUORVANE_FAKE_UNZIP, {"a.zip", "folder", "-o"});
    ASSERT_NE(run, nullptr);
    // A count rather than a flag, so a second call of the callback would fail the test too.
    int ends = 0;
    run->OnEnd([&ends] { ++ends; });
    ASSERT_TRUE(Eventually([&] { return run->Ended(); }));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(run->ExitCode(), 1);
    // Output past kMessageLimit is dropped from the end: the kept text has exactly the limit's
    // length and still begins with the first message.
    EXPECT_EQ(run->Messages().size(), CompanionRun::kMessageLimit);
    EXPECT_EQ(run->Messages().rfind("pkunzip: released after a long wait\n", 0), 0u);
    EXPECT_EQ(ReadFileBytes(folder_ / "log").rfind("a.zip\nfolder\n-o\n", 0), 0u);
}

TEST_F(CompanionRunTest, ASignalEndsItWithoutAnExitCode) {
    const auto run = CompanionRun::Start(QUORVANE_FAKE_UNZIP, {});
    ASSERT_NE(run, nullptr);
    // Once the log exists the program is running, and with no release file written it is still
    // there to be killed.
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(folder_ / "log"); }));
    EXPECT_FALSE(run->Ended());
    EXPECT_EQ(StandInPid(folder_ / "log"), run->ProcessId());
    ::kill(run->ProcessId(), SIGKILL);
    ASSERT_TRUE(Eventually([&] { return run->Ended(); }));
    // -1 stands for an end by signal, where there is no exit code to report.
    EXPECT_EQ(run->ExitCode(), -1);
    EXPECT_EQ(run->Messages(), "");
}

TEST_F(CompanionRunTest, ARunLetGoOfIsStillReaped) {
    // A weak pointer watches the run without keeping it alive.
    std::weak_ptr<CompanionRun> kept;
    {
        const auto run = CompanionRun::Start(QUORVANE_FAKE_UNZIP, {});
        ASSERT_NE(run, nullptr);
        kept = run;
    }
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(folder_ / "log"); }));
    const pid_t pid = StandInPid(folder_ / "log");
    // The test's own pointer is gone, yet the run lives on until its program ends.
    EXPECT_FALSE(kept.expired());
    WriteFileBytes(folder_ / "release", "");
    // Signal 0 sends nothing and only asks whether the process exists. A zombie still answers it,
    // so ESRCH means the program was reaped, not merely that it ended.
    EXPECT_TRUE(
        Eventually([&] { return ::kill(pid, 0) != 0 && errno == ESRCH && kept.expired(); }));
}

TEST_F(CompanionRunTest, AProgramThatCannotStartGivesNoRun) {
    // An empty path, a missing file and a folder are each refused at the start with null, not with
    // a run that ends early.
    EXPECT_EQ(CompanionRun::Start("", {}), nullptr);
    EXPECT_EQ(CompanionRun::Start(folder_ / "missing", {}), nullptr);
    EXPECT_EQ(CompanionRun::Start(folder_.path(), {}), nullptr);
}

}  // namespace
