/*
 * Reports a failed save once per file, in a dialog or on standard error; a later success rearms
 * it.
 */
#include "save_notice.h"

#include "ini_file.h"
#include "user_dialogs.h"

#include <cstdio>

std::string SaveFailureText(const std::string& path, int error) {
    return "Could not save " + path + ": " + SaveErrorText(error) + ".";
}

void SaveFailureNotice::Report(const std::string& path, int error) {
    if (error == 0) {
        told_.erase(path);
        return;
    }
    // insert gives false for a path already told, even if that was in a dialog before the switch.
    if (!told_.insert(path).second) {
        return;
    }
    if (toStandardError_) {
        std::fprintf(stderr, "quorvane: %s\n", SaveFailureText(path, error).c_str());
    } else {
        dialogs_.ShowMessage(SaveFailureText(path, error), "Quorvane");
    }
}
