/*
 * Locates the config folder, creates folder chains and checks for the portable mark. Only absolute
 * paths are created.
 */
#include "user_folders.h"

#include "base_folders.h"

#include <cerrno>
#include <sys/stat.h>

std::string UserConfigFolder() {
    return XdgBaseFolder("XDG_CONFIG_HOME", ".config");
}

bool MakeFolderWithParents(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') {
        return false;
    }
    // For "/a/b/c" this makes "/a" and "/a/b"; the last part follows below.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string parent = folder.substr(0, slash);
        // EEXIST is accepted because another process may create the parent after the check.
        if (!IsFolder(parent) && mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // The result is ignored: IsFolder decides, so an existing folder succeeds.
    mkdir(folder.c_str(), 0700);
    return IsFolder(folder);
}

bool HasPortableMark(const std::string& programFolder) {
    struct stat info {};
    const std::string mark = programFolder + "/portable.txt";
    return stat(mark.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
