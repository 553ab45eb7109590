/*
 * An empty answer from ShortPathOf counts as not found; any other is cut at its first NUL.
 */
#include "short_path.h"

#include "ini_file.h"
#include "short_path_of.h"
#include "user_dialogs.h"

std::string ToShortPath(const std::string& path, UserDialogs& dialogs) {
    const std::string shortPath = ShortPathOf(path);
    if (shortPath.empty()) {
        dialogs.ShowMessage("File not found!", "Quorvane");
        return "";
    }
    return CutAtNul(shortPath);
}
