// The program and its companions answer --help and --version on a machine with no display.

#include "run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Erasing a name that is not set does nothing, so this works with or without a desktop. With all
// three gone, Qt has neither a display nor a platform named for it.
std::map<std::string, std::string> WithoutDisplay() {
    std::map<std::string, std::string> environment = CurrentEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.erase(name);
    }
    return environment;
}

TEST(CommandLine, VersionAndHelpNeedNoDisplay) {
    const std::string folder = QUORVANE_PROGRAM_DIR;
    const std::string version = QUORVANE_VERSION;
    struct Case {
        std::string program;
        std::string option;
        std::string expected;
    };
    const Case cases[] = {
        {"quorvane", "--version", "quorvane " + version + "\n"},
        {"quorvane", "-v", "quorvane " + version + "\n"},
        {"spcplay", "--version", "spcplay " + version + "\n"},
        {"pkunzip", "--version", "pkunzip " + version + "\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram({folder + "/" + c.program, c.option}, WithoutDisplay());
        EXPECT_EQ(run.status, 0) << c.program << " " << c.option;
        // Compares the whole captured output, so an extra line beside the version fails as well.
        EXPECT_EQ(run.output, c.expected) << c.program << " " << c.option;
    }

    const ProgramRun help = RunProgram({folder + "/quorvane", "--help"}, WithoutDisplay());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--version"), std::string::npos) << help.output;
    // Where the files live: the build folder keeps them beside the program.
    EXPECT_NE(help.output.find("Settings, ROM list and playlist: " + folder + "\n"),
              std::string::npos)
        << help.output;
}

TEST(CommandLine, AnUnknownOptionIsRefusedBeforeAnyWindow) {
    const std::string folder = QUORVANE_PROGRAM_DIR;
    std::map<std::string, std::string> environment = WithoutDisplay();
    // Gives Qt a platform that needs no display, so that the status of 1 comes from the option and
    // not from a missing display.
    environment["QT_QPA_PLATFORM"] = "offscreen";
    const ProgramRun run = RunProgram({folder + "/quorvane", "--no-such-option"}, environment);
    EXPECT_EQ(run.status, 1);
    // Looks for the name without its dashes, which leaves the wording and quoting of the message
    // free.
    EXPECT_NE(run.output.find("no-such-option"), std::string::npos) << run.output;
}

}  // namespace
