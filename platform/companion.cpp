/*
 * Finds helper programs on disk and works out which folders to look in. A search tries the given
 * folder first and then PATH, and the first regular file with execute permission wins; an empty
 * string means nothing was found. The running program's folder comes from the kernel's link to its
 * executable, and the private install folder is derived from that. Nothing is remembered between
 * calls, so a changed PATH or a new install shows at once.
 */
#include "companion.h"

#include "base_folders.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The regular-file test matters because a folder with search permission also passes access with
// X_OK. stat follows links, so a link to a program counts.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// An empty folder would give "/name", so FindCompanion rules that out before it joins.
std::string Join(std::string_view folder, const std::string& name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path + name;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LocatorStartFolder(const std::string& savedFolder, std::string_view shown,
                               std::string_view placeholder, const std::string& name,
                               const std::string& programFolder) {
    if (shown != placeholder) {
        return savedFolder;
    }
    const std::string found = FindCompanion(name, programFolder);
    return found.empty() ? savedFolder : FolderOf(found);
}

std::string CompanionFolderOf(const std::string& programFolder) {
    if (programFolder.empty()) {
        return programFolder;
    }
    // The ".." is resolved by text alone: "/opt/q/bin" with "../libexec/quorvane" gives
    // "/opt/q/libexec/quorvane".
    const std::string privateFolder =
        (std::filesystem::path(programFolder) / QUORVANE_PRIVATE_FOLDER).lexically_normal();
    const std::string folder = WithoutTrailingSlashes(privateFolder);
    return IsFolder(folder) ? folder : programFolder;
}

std::string CompanionFolder() {
    return CompanionFolderOf(ExecutableFolder());
}

std::string ExecutableFolder() {
    std::string path(4096, '\0');
    while (true) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            // No /proc: Qt's answer, exact for UTF-8 names.
            return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
        }
        // readlink cuts a long path without an error and adds no terminator. A length equal to the
        // buffer's may therefore be a cut path, so the buffer doubles, from 4096 to 8192 and on,
        // until the answer is shorter.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return FolderOf(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string FindCompanion(const std::string& name, const std::string& programFolder) {
    // A slash would lead out of the folder being searched, and a zero byte would cut the path
    // short in the system calls.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return "";
    }
    if (!programFolder.empty()) {
        const std::string beside = Join(programFolder, name);
        if (IsExecutableFile(beside)) {
            return beside;
        }
    }
    const char* searchPath = std::getenv("PATH");
    std::string_view rest = searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty or relative entry would run whatever the current folder holds.
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = Join(folder, name);
            if (IsExecutableFile(candidate)) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            return "";
        }
        rest.remove_prefix(colon + 1);
    }
}
