/*
 * Existence is tested with stat, so a link whose target is gone gives "".
 */
#include "short_path_of.h"

#include <sys/stat.h>

std::string ShortPathOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || path.find('\0') != std::string::npos || stat(path.c_str(), &info) != 0) {
        return "";
    }
    return path;
}
