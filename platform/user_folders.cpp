#include "user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return entry->pw_dir;
    }
    return "";
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Relative paths are ignored, as the base directory rules ask.
    if (config != nullptr && config[0] == '/') {
        const std::string base = WithoutTrailingSlashes(config);
        return (base == "/" ? "" : base) + "/Quorvane";
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        return "";
    }
    const std::string base = WithoutTrailingSlashes(home);
    return (base == "/" ? "" : base) + "/.config/Quorvane";
}

bool MakeFolderWithParents(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') {
        return false;
    }
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string parent = folder.substr(0, slash);
        if (!IsFolder(parent) && mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    mkdir(folder.c_str(), 0700);
    return IsFolder(folder);
}

bool HasPortableMark(const std::string& programFolder) {
    struct stat info {};
    const std::string mark = programFolder + "/portable.txt";
    return stat(mark.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
