/*
 * Checks the steps around unpacking a zip file: recognising it by name, making the unpacker's
 * command, turning its exit code and output into an error text, describing the chosen unpacked
 * file, and emptying the unpack folder. The first four are tested with plain values. The last
 * works on a real temporary folder with files, links, a pipe and a subfolder.
 */
#include "zip_handover.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

TEST(ZipHandover, IsZipNameLooksAtTheLastThreeCharacters) {
    // No dot is needed, so "zip" and "gzip" count, and case does not matter. Names shorter than
    // three characters must simply give false.
    const std::pair<const char*, bool> cases[] = {
        {"GAMES.zip", true}, {"GAMES.ZIP", true},  {"games.Zip", true}, {"zip", true},
        {"gzip", true},      {"GAME.SMC", false},  {"zi", false},       {"", false},
        {"zip.smc", false},  {"GAME.zi p", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(IsZipName(name), expected) << name;
    }
}

TEST(ZipHandover, CommandLineTextAndArgumentsMadeTogether) {
    const UnzipLaunch plain =
        BuildUnzipLaunch("/opt/q/pkunzip", "/roms/GAMES.ZIP", "/home/u/.cache/Quorvane");
    // The text shows only the file name of the program, while program keeps the full path that is
    // to be started.
    EXPECT_EQ(plain.commandLine, "pkunzip /roms/GAMES.ZIP /home/u/.cache/Quorvane -o");
    EXPECT_EQ(plain.program, "/opt/q/pkunzip");
    EXPECT_EQ(plain.arguments,
              (std::vector<std::string>{"/roms/GAMES.ZIP", "/home/u/.cache/Quorvane", "-o"}));

    // Blanks and shell characters stay inside their own argument.
    const std::string archive = "/roms/my games; rm -rf ~ $(reboot) `id`.zip";
    const std::string folder = "/home/a b/.cache/Quorvane";
    const UnzipLaunch odd = BuildUnzipLaunch("pkunzip", archive, folder);
    // The text is joined without quoting, so only the arguments show where the archive ends and
    // the folder begins.
    EXPECT_EQ(odd.commandLine, "pkunzip " + archive + " " + folder + " -o");
    EXPECT_EQ(odd.arguments, (std::vector<std::string>{archive, folder, "-o"}));

    // A failed short path leaves the archive empty; the command is still made.
    EXPECT_EQ(BuildUnzipLaunch("pkunzip", "", "/u").commandLine, "pkunzip  /u -o");
}

TEST(ZipHandover, FailureTextIsTheUnpackersOwnMessage) {
    // There are 31 lines: the first 10 and the last are kept, and the 20 between them become one
    // line with their number.
    std::string many;
    for (int i = 1; i <= 30; ++i) {
        many += "pkunzip: refused ../" + std::to_string(i) + ".smc: name contains \"..\"\n";
    }
    many += "pkunzip: nothing unpacked\n";
    std::string shortened;
    for (int i = 1; i <= 10; ++i) {
        shortened += "pkunzip: refused ../" + std::to_string(i) + ".smc: name contains \"..\"\n";
    }
    shortened += "(20 more lines)\npkunzip: nothing unpacked";
    // Exit code 0 gives no text even when there are messages. Otherwise the messages are used
    // without line ends around them, and if nothing is left the exit code is named instead; -1 has
    // its own wording.
    const struct {
        int exitCode;
        std::string messages;
        std::string text;
    } cases[] = {
        {0, "", ""},
        {0, "pkunzip: a warning\n", ""},
        {1, "pkunzip: /r/g.zip holds GAME.SMC twice\npkunzip: nothing unpacked\n",
         "pkunzip: /r/g.zip holds GAME.SMC twice\npkunzip: nothing unpacked"},
        {1, "\r\n\npkunzip: cut", "pkunzip: cut"},
        {1, "", "pkunzip failed with exit code 1"},
        {127, "\n", "pkunzip failed with exit code 127"},
        {-1, "", "pkunzip was stopped before it ended"},
        {1, many, shortened},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnzipFailureText(c.exitCode, c.messages), c.text) << c.messages;
    }
}

TEST(ZipHandover, AcceptedFileKeepsItsExtension) {
    // The long name keeps ".SMC", unlike LongFileName, which drops the last four characters. The
    // title is a notice, not something read from the file.
    const UnpackedFileChoice c = AcceptUnpackedFile("/home/u/.cache/Quorvane", "GAME.SMC");
    EXPECT_EQ(c.fullPath, "/home/u/.cache/Quorvane/GAME.SMC");
    EXPECT_EQ(c.title, "Cannot view headers from Zip Files.");
    EXPECT_EQ(c.longName, "GAME.SMC");
}

TEST(ZipHandover, DeleteUnpackedFilesEmptiesTheFolderOfFilesOnly) {
    namespace fs = std::filesystem;
    TempFolder tmp;
    const std::string folder = tmp / "Quorvane";
    // Lies beside the folder to be emptied and is reachable from it only through the links made
    // below.
    const std::string outside = tmp / "outside";
    fs::create_directories(folder + "/sub");
    fs::create_directories(outside);
    WriteFileBytes(folder + "/GAME.SMC", "rom");
    WriteFileBytes(folder + "/my game.sfc", "rom");
    WriteFileBytes(folder + "/.hidden", "x");
    WriteFileBytes(folder + "/sub/INNER.SMC", "rom");
    WriteFileBytes(outside + "/KEEP.SMC", "keep");
    // A pipe must be removed like a file; reading from it would wait for a writer.
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
    // Each link has to go as an entry of its own: one leads to a folder, one to a file and one to
    // nothing.
    fs::create_symlink(outside, folder + "/link to folder");
    fs::create_symlink(outside + "/KEEP.SMC", folder + "/link to file");
    fs::create_symlink(folder + "/missing", folder + "/broken");

    DeleteUnpackedFiles(folder);

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    // Only the subfolder stays, with its content, as the delete does not go down into it.
    EXPECT_EQ(left, std::vector<std::string>{"sub"});
    EXPECT_EQ(ReadFileBytes(folder + "/sub/INNER.SMC"), "rom");
    EXPECT_EQ(ReadFileBytes(outside + "/KEEP.SMC"), "keep");  // links are not followed

    // An empty folder, a missing one and no folder at all change nothing and do not fail.
    DeleteUnpackedFiles(folder + "/sub/..");
    DeleteUnpackedFiles(tmp / "missing");
    // An empty name must not be taken for the current folder.
    DeleteUnpackedFiles("");
    EXPECT_TRUE(fs::exists(folder + "/sub/INNER.SMC"));
    EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
