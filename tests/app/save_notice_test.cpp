/*
 * Feeds a save-failure notice made-up outcomes, 0 for a save that worked or an error code, and
 * checks the exact wording that reaches the recorded dialogs or, once switched over, standard
 * error. The notice keeps state between reports, so the order of the calls is what is being
 * tested.
 */
#include "save_notice.h"

#include "ini_file.h"
#include "recording_dialogs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Nothing is cleared here, so a second call returns the earlier texts as well.
std::vector<std::string> Texts(const RecordingDialogs& dialogs) {
    std::vector<std::string> texts;
    for (const RecordingDialogs::Message& message : dialogs.messages) {
        EXPECT_EQ(message.title, "Quorvane");
        texts.push_back(message.text);
    }
    return texts;
}

// Once for each file, until a save of it goes through again.
TEST(SaveFailureNotice, TellsEachFileOnceUntilItIsSavedAgain) {
    RecordingDialogs dialogs;
    SaveFailureNotice notice(dialogs);
    const std::string roms = "/home/u/.config/Quorvane/romlist.ini";
    const std::string plays = "/home/u/.config/Quorvane/playlist.ini";
    notice.Report(roms, 0);
    notice.Report(roms, ENOSPC);
    notice.Report(roms, ENOSPC);
    // A different error on the same path stays silent too: the path decides, not the cause.
    notice.Report(roms, EROFS);
    notice.Report(plays, ENOSPC);
    EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{
                                  "Could not save " + roms + ": No space left on device.",
                                  "Could not save " + plays + ": No space left on device.",
                              }));
    notice.Report(roms, 0);
    notice.Report(roms, EROFS);
    notice.Report(plays, EROFS);
    // Two earlier texts plus one: only roms had a 0 in between, so plays stays silent.
    EXPECT_EQ(Texts(dialogs).size(), 3u);
    EXPECT_EQ(Texts(dialogs).back(), "Could not save " + roms + ": Read-only file system.");
    EXPECT_EQ(SaveFailureText("/x/zsnes.ini", kNotARegularFile),
              "Could not save /x/zsnes.ini: Not a regular file.");
}

TEST(SaveFailureNotice, WithNoOneToAskItWritesToStandardError) {
    RecordingDialogs dialogs;
    SaveFailureNotice notice(dialogs);
    notice.WriteToStandardError();
    testing::internal::CaptureStderr();
    notice.Report("/x/zsnes.ini", EACCES);
    notice.Report("/x/zsnes.ini", EACCES);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "quorvane: Could not save /x/zsnes.ini: Permission denied.\n");
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
