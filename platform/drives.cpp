/*
 * Builds the lists a file chooser shows: mounted volumes, the chain of folders down to a path, and
 * the subfolders or matching files of a folder. MountedDrives passes the text of the mount table
 * to VolumeMountPoints, which filters by type and place, then drops points that are not folders
 * and sorts the rest. SubFolders and FilesMatching both go through ListFolder and differ just in
 * the test they hand it. Nothing is cached between calls, and failures come back as an empty list,
 * "/" or a sentence rather than as exceptions of this code.
 */
#include "drives.h"

#include "base_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folds A-Z alone, whatever the locale, so the bytes of a UTF-8 sequence pass through unchanged.
char FoldChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares folded bytes first, in both directions, and falls back to the plain bytes on a tie. "a"
// and "A" tie when folded, so "A" comes first by its byte value. Without the fallback, the order
// of such names would depend on the order in which the folder was read.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const auto folded = [](char x, char y) {
        // Unsigned, so that bytes of 0x80 and above sort after ASCII where char is signed.
        return static_cast<unsigned char>(FoldChar(x)) < static_cast<unsigned char>(FoldChar(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) {
        return true;
    }
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) {
        return false;
    }
    return a < b;  // the same but for case: a fixed order all the same
}

// The mount table separates fields by blanks and writes a blank inside a name as an octal escape:
// "\040" gives 0*64 + 4*8 + 0 = 32, a space. A backslash without three octal digits after it is
// kept as it is.
std::string DecodeMountField(std::string_view field) {
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            field.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos) {
            decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                         (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// Strictly below the folder: "/mnt/usb" is under "/mnt", but "/mnt" itself and "/mnt2" are not.
// The folder must come without a trailing slash, so "/" does not work here and callers test it
// separately.
bool IsUnder(const std::string& path, std::string_view folder) {
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

bool IsPseudoType(const std::string& type) {
    static const std::set<std::string, std::less<>> kPseudo = {
        "autofs",          "binfmt_misc",    "bpf",           "cgroup",     "cgroup2",
        "configfs",        "debugfs",        "devpts",        "devtmpfs",   "efivarfs",
        "fusectl",         "hugetlbfs",      "mqueue",        "nsfs",       "proc",
        "pstore",          "ramfs",          "rootfs",        "rpc_pipefs", "securityfs",
        "selinuxfs",       "squashfs",       "sysfs",         "tracefs",    "fuse.portal",
        "fuse.gvfsd-fuse", "fuse.lxcfs",     "fuse.snapfuse", "nfsd",       "overlay",
        "fuse.squashfuse", "fuse.appimagefs"};
    return kPseudo.contains(type);
}

// Where users find their disks, sticks and shares: the places desktops and admins mount
// them. Everything else (/boot, /var, a container's bound files) is the system's.
bool IsInDriveArea(const std::string& point, const std::string& type) {
    // Memory file systems count only where a user mounted one as a volume.
    if (type != "tmpfs" && (point == "/mnt" || point == "/media")) {
        return true;
    }
    // The slash rule of IsUnder leaves out "/run/media" itself, which is just the parent of the
    // volumes.
    return IsUnder(point, "/media") || IsUnder(point, "/run/media") || IsUnder(point, "/mnt");
}

// Folders that hold system state, never a drive even when a disk is mounted there.
bool IsSystemFolder(const std::string& point) {
    for (const std::string_view system : {"/proc", "/sys", "/dev", "/snap"}) {
        if (point == system || IsUnder(point, system)) {
            return true;
        }
    }
    // Removable disks are mounted below /run/media, so that part is exempt from the rule for /run.
    return (point == "/run" || IsUnder(point, "/run")) && !IsUnder(point, "/run/media");
}

struct MountRecord {
    std::string point;
    std::string type;
};

// Takes the first three fields of each line and ignores the rest; a line with fewer is skipped.
// Decoding comes after the split, or a decoded space would cut the mount point in two.
std::vector<MountRecord> ParseMountTable(const std::string& mountTable) {
    std::vector<MountRecord> records;
    std::istringstream lines(mountTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device;
        MountRecord record;
        if (fields >> device >> record.point >> record.type) {
            record.point = DecodeMountField(record.point);
            records.push_back(std::move(record));
        }
    }
    return records;
}

// The mount that holds the home folder: the longest mount point above it, the last one
// mounted there when several are. Null when the home folder is not absolute.
const MountRecord* HomeMount(const std::vector<MountRecord>& records, const std::string& home) {
    const std::string folder = WithoutTrailingSlashes(home);
    if (folder.empty() || folder[0] != '/') {
        return nullptr;
    }
    const MountRecord* found = nullptr;
    for (const MountRecord& record : records) {
        const bool holds = record.point == "/" || record.point == folder ||
                           IsUnder(folder, WithoutTrailingSlashes(record.point));
        // With >= an equally long later record replaces the earlier one, because a later mount on
        // the same point hides the one before it.
        if (holds && (found == nullptr || record.point.size() >= found->point.size())) {
            found = &record;
        }
    }
    return found;
}

std::string Join(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The type in the directory entry spares a stat call for most names. Links and file systems that
// report no type need one; it follows links, so a link to a folder counts as a folder and a broken
// link does not.
bool IsFolderEntry(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR) {
        return true;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return false;
    }
    return IsFolder(Join(folder, entry.d_name));
}

// Every entry of a folder but "." and "..", split by whether it is a folder.
template <typename Keep>
std::vector<std::string> ListFolder(const std::string& folder, Keep keep) {
    std::vector<std::string> names;
    // A path with a NUL byte would be cut there by c_str(), and a different folder would be
    // listed.
    if (folder.empty() || folder.find('\0') != std::string::npos) {
        return names;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (keep(name, IsFolderEntry(folder, *entry))) {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

// One character of a name: a whole UTF-8 sequence, so "?" matches "é".
std::size_t CharacterLength(std::string_view name, std::size_t at) {
    std::size_t length = 1;
    // From 0xC0 up a byte starts a sequence, and the 10xxxxxx bytes after it belong to it: "é" is
    // C3 A9, length 2. A stray continuation byte counts as one character, so the matcher still
    // moves on.
    if (static_cast<unsigned char>(name[at]) >= 0xC0) {
        while (at + length < name.size() &&
               (static_cast<unsigned char>(name[at + length]) & 0xC0) == 0x80) {
            ++length;
        }
    }
    return length;
}

// Greedy match that remembers the latest star. On a mismatch that star takes one more byte of the
// name and matching resumes after it. With "*.spc" and "a.b.spc" the try at the first dot fails on
// "b", the star grows to "a.b", and ".spc" then fits to the end. Earlier stars need no retry, so
// there is no recursion.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharacterLength(name, n);
        } else if (p < pattern.size() && FoldChar(pattern[p]) == FoldChar(name[n])) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match an empty run, but any other leftover means no
    // match.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<std::string> VolumeMountPoints(const std::string& mountTable,
                                           const std::string& homeFolder) {
    const std::vector<MountRecord> records = ParseMountTable(mountTable);
    const MountRecord* home = HomeMount(records, homeFolder);
    std::vector<std::string> points;
    for (const MountRecord& record : records) {
        const std::string& point = record.point;
        // These exclusions come before the home test, so a home folder on the root mount adds no
        // second "/".
        if (point.empty() || point[0] != '/' || point == "/" || IsPseudoType(record.type) ||
            IsSystemFolder(point)) {
            continue;
        }
        // Compares addresses, not paths: of several mounts on one point, just the record HomeMount
        // chose qualifies this way.
        if (IsInDriveArea(point, record.type) || &record == home) {
            points.push_back(point);
        }
    }
    return points;
}

std::vector<std::string> MountedDrives() {
    std::ifstream table("/proc/self/mounts");
    const std::string text{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
    std::vector<std::string> points;
    for (const std::string& point : VolumeMountPoints(text, HomeFolder())) {
        // Files bound into place (as containers do with /etc/hosts) are no drives.
        if (IsExistingFolder(point)) {
            points.push_back(point);
        }
    }
    // Sorting brings equal points together, which unique needs. "/" goes in afterwards to stay
    // first, and is there even when the table could not be read.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    points.insert(points.begin(), "/");
    return points;
}

// "/home/u/../v//" gives "/", "/home", "/home/v": ".." drops the name before it without looking at
// links, and at the root it does nothing. An empty argument gives the chain of the current folder.
std::vector<std::string> FolderChain(const std::string& folder) {
    const std::string absolute =
        !folder.empty() && folder[0] == '/' ? folder : Join(CurrentFolder(), folder);
    std::vector<std::string> parts;
    std::istringstream pieces(absolute);
    std::string part;
    while (std::getline(pieces, part, '/')) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }
    std::vector<std::string> chain = {"/"};
    std::string path;
    for (const std::string& name : parts) {
        path += "/" + name;
        chain.push_back(path);
    }
    return chain;
}

std::vector<std::string> SubFolders(const std::string& folder) {
    return ListFolder(
        folder, [](const std::string& name, bool isFolder) { return isFolder && name[0] != '.'; });
}

std::vector<std::string> FilesMatching(const std::string& folder, const std::string& patterns) {
    return ListFolder(folder, [&patterns](const std::string& name, bool isFolder) {
        return !isFolder && NameMatchesPatterns(name, patterns);
    });
}

bool NameMatchesPatterns(const std::string& name, const std::string& patterns) {
    bool anyPattern = false;
    std::string_view rest = patterns;
    while (true) {
        const std::size_t semicolon = rest.find(';');
        // At the last pattern semicolon is npos, and substr then takes the whole rest.
        const std::string_view pattern = TrimBlanks(rest.substr(0, semicolon));
        if (!pattern.empty()) {
            anyPattern = true;
            // "*.*" is special because the plain matcher would demand a dot and miss a name such
            // as "README".
            if (pattern == "*.*" || WildcardMatch(pattern, name)) {
                return true;
            }
        }
        if (semicolon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(semicolon + 1);
    }
    // A list of nothing but blanks and semicolons sets no limit, so it matches like "".
    return !anyPattern;
}

bool IsExistingFolder(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos && IsFolder(path);
}

std::string WhyFileCannotBeRead(const std::string& path) {
    const auto cannotRead = [](int error) {
        return "it cannot be read (" + std::string(std::strerror(error)) + ").";
    };
    struct stat info {};
    if (path.empty() || path.find('\0') != std::string::npos) {
        return "there is no such file.";
    }
    // The kind of file is settled by stat before anything is opened, so a pipe or device is turned
    // down without touching it.
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? "there is no such file." : cannotRead(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return "it is a folder.";
    }
    if (!S_ISREG(info.st_mode)) {
        return "it is not a plain file.";
    }
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the file's place since the stat.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return cannotRead(errno);
    }
    char byte = 0;
    // Opening can succeed where reading fails, so one byte is tried. An empty file gives 0 and
    // counts as readable.
    const bool readable = pread(fd, &byte, 1, 0) >= 0;
    // Saved at once, as close may change errno.
    const int error = errno;
    close(fd);
    return readable ? std::string() : cannotRead(error);
}

std::string CurrentFolder() {
    // With a null buffer getcwd allocates one of the needed size, which must be released with
    // free.
    char* current = getcwd(nullptr, 0);
    if (current == nullptr) {
        return "/";
    }
    std::string folder = current;
    std::free(current);
    // Linux can report a folder outside the current root without a leading slash; FolderChain
    // needs an absolute path, so "/" stands in.
    return folder.empty() || folder[0] != '/' ? "/" : folder;
}
