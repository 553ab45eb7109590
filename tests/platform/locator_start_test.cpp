/*
 * Checks which folder a search for a companion program opens in. The fixture puts one program in a
 * folder passed as the program's own and another in a folder that is the whole of PATH, then a
 * table of cases goes through LocatorStartFolder. While the field shows the placeholder, the
 * folder of the program found wins; in the other cases the saved folder is given back as it is.
 */
#include "companion.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr std::string_view kPlaceholder = "SPCPlay dir";

void MakeExecutable(const std::string& path) {
    WriteFileBytes(path, "#!/bin/sh\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Only the test's folders are searched, and PATH is put back afterwards.
class LocatorStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before PATH is changed, because setenv may invalidate the pointer. An unset PATH
        // leaves the optional empty, so TearDown can tell it from one set to an empty string.
        if (const char* path = std::getenv("PATH")) {
            oldPath_ = path;
        }
        for (const std::string& f : {bundled_, searched_}) {
            std::filesystem::create_directory(f);
        }
        MakeExecutable(bundled_ + "/spcplay");
        MakeExecutable(searched_ + "/zsnes");
        // PATH is replaced, not extended, so a zsnes installed on the machine can't be found.
        setenv("PATH", searched_.c_str(), 1);
    }
    void TearDown() override {
        if (oldPath_) {
            setenv("PATH", oldPath_->c_str(), 1);
        } else {
            unsetenv("PATH");
        }
    }

    // Declared before the two paths built from it, since members are initialised in the order of
    // declaration.
    TempFolder folder_;
    const std::string bundled_ = folder_ / "bundled";
    const std::string searched_ = folder_ / "bin";

private:
    std::optional<std::string> oldPath_;
};

TEST_F(LocatorStartTest, FirstUseStartsBesideTheProgramFoundElseInTheSavedFolder) {
    struct Case {
        const char* what;
        std::string shown;
        std::string name;
        std::string programFolder;
        std::string saved;
        std::string expected;
    };
    // In the last three rows spcplay could be found in bundled_, but the field doesn't show the
    // exact placeholder, so /saved is expected. With nothing found and nothing saved the result is
    // empty.
    const Case cases[] = {
        {"bundled beside the program", "SPCPlay dir", "spcplay", bundled_, "/saved", bundled_},
        {"on the search path", "SPCPlay dir", "zsnes", "", "/saved", searched_},
        {"found nowhere", "SPCPlay dir", "missing", bundled_, "/saved", "/saved"},
        {"found nowhere, nothing saved", "SPCPlay dir", "missing", bundled_, "", ""},
        {"a program already chosen", "/opt/spcplay", "spcplay", bundled_, "/saved", "/saved"},
        {"the placeholder only by its case", "spcplay dir", "spcplay", bundled_, "/saved",
         "/saved"},
        {"an emptied field", "", "spcplay", bundled_, "/saved", "/saved"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocatorStartFolder(c.saved, c.shown, kPlaceholder, c.name, c.programFolder),
                  c.expected)
            << c.what;
    }
}

}  // namespace
