#include "zip_handover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ZipHandover, IsZipNameLooksAtTheLastThreeCharacters) {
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
    EXPECT_EQ(plain.commandLine, "pkunzip /roms/GAMES.ZIP /home/u/.cache/Quorvane -o");
    EXPECT_EQ(plain.program, "/opt/q/pkunzip");
    EXPECT_EQ(plain.arguments,
              (std::vector<std::string>{"/roms/GAMES.ZIP", "/home/u/.cache/Quorvane", "-o"}));

    // Blanks and shell characters stay inside their own argument.
    const std::string archive = "/roms/my games; rm -rf ~ $(reboot) `id`.zip";
    const std::string folder = "/home/a b/.cache/Quorvane";
    const UnzipLaunch odd = BuildUnzipLaunch("pkunzip", archive, folder);
    EXPECT_EQ(odd.commandLine, "pkunzip " + archive + " " + folder + " -o");
    EXPECT_EQ(odd.arguments, (std::vector<std::string>{archive, folder, "-o"}));

    // A failed short path leaves the archive empty; the command is still made.
    EXPECT_EQ(BuildUnzipLaunch("pkunzip", "", "/u").commandLine, "pkunzip  /u -o");
}

TEST(ZipHandover, AcceptedFileKeepsItsExtension) {
    const UnpackedFileChoice c = AcceptUnpackedFile("/home/u/.cache/Quorvane", "GAME.SMC");
    EXPECT_EQ(c.fullPath, "/home/u/.cache/Quorvane/GAME.SMC");
    EXPECT_EQ(c.title, "Cannot view headers from Zip Files.");
    EXPECT_EQ(c.longName, "GAME.SMC");
}

}  // namespace
