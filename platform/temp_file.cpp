/*
 * Creates and removes the output files that captured players write to. Creation leaves only a
 * closed, empty file behind, and its path is the handle that the caller keeps and later passes to
 * removal.
 */
#include "temp_file.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string TempFolder() {
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "/tmp";
}

}  // namespace

std::string CreateTempOutputFile() {
    std::string folder = TempFolder();
    // "/tmp//" becomes "/tmp", while a lone "/" stays and is dropped when the pattern is built.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    const std::string pattern = (folder == "/" ? "" : folder) + "/OUTXXXXXX.TMP";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkostemps writes the chosen name into this buffer, which must end in a null; its 4 is the
    // length of ".TMP".
    name.push_back('\0');
    // mkostemps opens with O_CREAT | O_EXCL and retries other names while one is taken.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        return "";
    }
    // Exactly 0600 whatever the umask.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        ::unlink(name.data());
        return "";
    }
    ::close(fd);
    return std::string(name.data());
}

void RemoveTempOutputFile(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link is left alone.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    ::unlink(path.c_str());
}
