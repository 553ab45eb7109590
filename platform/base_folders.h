#pragma once

// Folder helpers shared by the platform layer's sources. Inline, as the fuzz build compiles
// some of those sources on their own.

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

inline bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// $HOME when absolute, else the password database's entry; "" when neither is.
inline std::string HomeFolder() {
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

// This program's folder under a base directory: "$variable/Quorvane", or
// "~/homeSubfolder/Quorvane" when the variable is unset, empty or relative (the base
// directory rules ignore relative paths). "" when there is no home folder either.
inline std::string XdgBaseFolder(const char* variable, const char* homeSubfolder) {
    const char* value = std::getenv(variable);
    std::string base;
    std::string under;
    if (value != nullptr && value[0] == '/') {
        base = WithoutTrailingSlashes(value);
    } else {
        base = WithoutTrailingSlashes(HomeFolder());
        if (base.empty()) {
            return "";
        }
        under = std::string("/") + homeSubfolder;
    }
    return (base == "/" ? "" : base) + under + "/Quorvane";
}
