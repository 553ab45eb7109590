// The program and its companions answer --help and --version on a machine with no display.

#include "run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Edits its own copy of the environment, so the erased names are gone for the started program but
// stay set for this test process.
std::map<std::string, std::string> WithoutDisplay() {
    std::map<std::string, std::string> environment = CurrentEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as offscreen, inherited from the test run, would let
    // Qt start without a display and hide a program that starts it too early.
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
    // The whole output is compared, so one extra line, such as a toolkit warning in the captured
    // text, fails the case.
    const Case cases[] = {
        {"quorvane", "--version", "quorvane " + version + "\n"},
        {"quorvane", "-v", "quorvane " + version + "\n"},
        {"spcplay", "--version", "spcplay " + version + "\n"},
        {"pkunzip", "--version", "pkunzip " + version + "\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram({folder + "/" + c.program, c.option}, WithoutDisplay());
        EXPECT_EQ(run.status, 0) << c.program << " " << c.option;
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

// Refused before the toolkit starts: the same answer with no display at all.
TEST(CommandLine, MistakesAreRefusedWithoutADisplay) {
    const std::string program = std::string(QUORVANE_PROGRAM_DIR) + "/quorvane";
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    // One dash or two gives the same message, with the dashes dropped from the name. In the last
    // case the unknown option wins over --version: the status is 1 and no version is printed.
    const Case cases[] = {
        {{"--bogus"}, "quorvane: Unknown option 'bogus'.\n"},
        {{"-bogus"}, "quorvane: Unknown option 'bogus'.\n"},
        {{"a.smc", "b.spc"}, "quorvane: one file to open at most, not 2.\n"},
        {{"--version", "--bogus"}, "quorvane: Unknown option 'bogus'.\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = RunProgram(argv, WithoutDisplay());
        // The label takes the first argument, so a case needs at least one; front() on an empty
        // list is undefined.
        EXPECT_EQ(run.status, 1) << c.arguments.front();
        EXPECT_EQ(run.output, c.expected) << c.arguments.front();
    }
}

// The toolkit's own options are its business, not unknown ones.
TEST(CommandLine, ToolkitOptionsPass) {
    const std::string program = std::string(QUORVANE_PROGRAM_DIR) + "/quorvane";
    // Three spellings: a value as a separate argument, a value after an equals sign, and a bare
    // flag.
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"-platform", "offscreen"}, {"--style=fusion"}, {"-reverse"}}) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), options.begin(), options.end());
        // Makes the program print and exit instead of opening a window. As an unknown option beats
        // --version, seeing the version shows the options before it were accepted.
        argv.push_back("--version");
        const ProgramRun run = RunProgram(argv, WithoutDisplay());
        EXPECT_EQ(run.status, 0) << options.front() << ": " << run.output;
        EXPECT_EQ(run.output, "quorvane " QUORVANE_VERSION "\n") << options.front();
    }
}

}  // namespace
