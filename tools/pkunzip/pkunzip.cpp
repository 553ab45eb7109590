// pkunzip ARCHIVE FOLDER -o: unpacks every member of a zip archive straight into FOLDER,
// under the last part of its name (folders in names are dropped, as the DOS unpacker does
// without its folder switch), replacing files of the same name. Members with absolute
// names, ".." in their names, or that are links, two members of the same file name, and
// an archive that would not fit on the disk (each member's bytes in whole blocks, one block
// more and a file of its own) are refused, as is a name longer than the disk takes: the archive is checked whole before
// anything is written, so a refused archive leaves FOLDER as it was. A run that fails part
// way removes the files it made; files it replaced stay replaced.

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void Complain(const std::string& what) {
    std::fprintf(stderr, "pkunzip: %s\n", what.c_str());
}

std::string ErrnoText() {
    return std::strerror(errno);
}

struct Member {
    zip_uint64_t index = 0;
    std::string name;
    std::string fileName;   // the last part of the name: where the member is unpacked
    zip_uint64_t size = 0;  // as its entry declares it
};

bool IsLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
        return false;
    }
    return system == ZIP_OPSYS_UNIX && S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

// The last part of a member name ("/" and "\" both separate), or the reason for refusing the
// member. A name that ends in a separator or "." is a folder entry.
std::optional<std::string> LastPart(const std::string& name, std::string& last, bool& isFolder) {
    if (name.empty()) {
        return "empty name";
    }
    const bool driveLetter =
        name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (name[0] == '/' || name[0] == '\\' || driveLetter) {
        return "absolute name";
    }
    std::string part;
    last.clear();
    isFolder = false;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') {
            part += name[i];
            continue;
        }
        if (part == "..") {
            return "name contains \"..\"";
        }
        isFolder = part.empty() || part == ".";
        if (!isFolder) {
            last = part;
        }
        part.clear();
    }
    if (last.empty()) {
        return "empty name";
    }
    return std::nullopt;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// 2048 -> "2,048".
std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t i = digits.size(); i > 3; i -= 3) {
        digits.insert(i - 3, ",");
    }
    return digits;
}

constexpr std::uint64_t kMiB = 1024 * 1024;

struct Space {
    std::uint64_t free = 0;       // bytes an unprivileged writer may still use
    std::uint64_t size = 0;       // bytes of the whole file system
    std::uint64_t block = 4096;   // what the smallest file takes
    std::uint64_t freeFiles = 0;  // files an unprivileged writer may still make
    std::uint64_t files = 0;      // files the file system holds; 0 where it does not count them
};

// The free space of the folder's file system. QUORVANE_PKUNZIP_SPACE="FREE SIZE [BLOCK [FREE
// FILES]]" (bytes, then files) stands in for it, so that a test can show a full disk without
// filling one.
std::optional<Space> FreeSpace(int folder) {
    if (const char* seam = std::getenv("QUORVANE_PKUNZIP_SPACE")) {
        Space space;
        if (std::sscanf(seam, "%" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64,
                        &space.free, &space.size, &space.block, &space.freeFiles,
                        &space.files) >= 2 &&
            space.block > 0) {
            return space;
        }
    }
    struct statvfs info {};
    if (fstatvfs(folder, &info) != 0) {
        return std::nullopt;
    }
    const std::uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return Space{static_cast<std::uint64_t>(info.f_bavail) * block,
                 static_cast<std::uint64_t>(info.f_blocks) * block, block != 0 ? block : 1,
                 static_cast<std::uint64_t>(info.f_favail), static_cast<std::uint64_t>(info.f_files)};
}

std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

// What is left of `free` once the margin that must stay free is kept.
std::uint64_t Usable(std::uint64_t free, std::uint64_t margin) {
    return free > margin ? free - margin : 0;
}

// The reason the members cannot be unpacked into the folder without filling its disk. Each
// member takes whole blocks and one more for its entry, and a file of its own. Some space
// always stays free, so that the user's other saves do not fail because of us.
std::optional<std::string> CheckSpace(const std::vector<Member>& members, int folder) {
    const std::optional<Space> space = FreeSpace(folder);
    if (!space) {
        return "cannot tell the free space: " + ErrnoText();
    }
    std::uint64_t needed = 0;
    for (const Member& m : members) {
        const std::uint64_t blocks = m.size / space->block + (m.size % space->block != 0 ? 1 : 0);
        needed = Add(needed, blocks > UINT64_MAX / space->block - 1 ? UINT64_MAX
                                                                     : (blocks + 1) * space->block);
    }
    const std::uint64_t margin = std::min<std::uint64_t>(space->size / 20, 256 * kMiB);
    if (needed > Usable(space->free, margin)) {
        const std::uint64_t neededMiB = needed / kMiB + (needed % kMiB != 0 ? 1 : 0);
        return "needs " + Grouped(neededMiB) + " MiB, " + Grouped(space->free / kMiB) +
               " MiB free (" + Grouped(margin / kMiB) + " MiB must stay free)";
    }
    // The same share of the files stays free, at most 65,536; a file system that does not
    // count its files has room for any number.
    const std::uint64_t fileMargin = std::min<std::uint64_t>(space->files / 20, 65536);
    if (space->files != 0 && members.size() > Usable(space->freeFiles, fileMargin)) {
        return "needs " + Grouped(members.size()) + " files, room for " +
               Grouped(space->freeFiles) + " more (" + Grouped(fileMargin) + " must stay free)";
    }
    return std::nullopt;
}

// The member whose file name is longer than the folder's file system takes, if any.
std::optional<std::string> CheckNames(const std::vector<Member>& members, int folder) {
    const long longest = fpathconf(folder, _PC_NAME_MAX);
    if (longest <= 0) {
        return std::nullopt;  // no limit told
    }
    for (const Member& m : members) {
        if (m.fileName.size() > static_cast<std::size_t>(longest)) {
            const std::string shown =
                m.fileName.size() > 40 ? m.fileName.substr(0, 40) + "..." : m.fileName;
            return "refused " + shown + ": a name of " + Grouped(m.fileName.size()) +
                   " bytes, longer than the " + std::to_string(longest) + " the disk takes";
        }
    }
    return std::nullopt;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies the member into the open file, never more than its declared size: data that goes
// on past it is a damaged archive, refused at once rather than after filling the disk.
std::optional<std::string> CopyMember(zip_t* archive, const Member& m, int fd) {
    zip_file_t* member = zip_fopen_index(archive, m.index, 0);
    if (member == nullptr) {
        return std::string("cannot read: ") + zip_strerror(archive);
    }
    std::vector<char> buffer(1 << 16);
    std::uint64_t left = m.size;
    std::optional<std::string> failure;
    for (;;) {
        // One byte more than is left shows a stream that is too long.
        const std::uint64_t wanted = std::min<std::uint64_t>(buffer.size(), left + 1);
        const zip_int64_t got = zip_fread(member, buffer.data(), wanted);
        if (got < 0) {
            failure = std::string("damaged: ") + zip_file_strerror(member);
            break;
        }
        if (got == 0) {
            break;
        }
        if (static_cast<std::uint64_t>(got) > left) {
            failure = "damaged: more data than the " + Grouped(m.size) + " bytes it declares";
            break;
        }
        if (!WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) {
            failure = "cannot write: " + ErrnoText();
            break;
        }
        left -= static_cast<std::uint64_t>(got);
    }
    zip_fclose(member);
    if (!failure && fsync(fd) != 0) {
        failure = "cannot write: " + ErrnoText();
    }
    return failure;
}

// A file that a run put in place under a name that was free: what a failed run removes.
struct MadeFile {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};

// Writes the member under a temporary name and renames it into place, so a member that
// cannot be read never replaces a good file with half of one. A file under a name that was
// free goes to `made`.
std::optional<std::string> UnpackFile(zip_t* archive, const Member& m, int folder,
                                      std::vector<MadeFile>& made) {
    static unsigned counter = 0;
    std::string temporary;
    int fd = -1;
    while (fd < 0) {
        temporary = ".pkunzip-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
        if (fd < 0 && errno != EEXIST) {
            return "cannot write: " + ErrnoText();
        }
    }
    std::optional<std::string> failure = CopyMember(archive, m, fd);
    struct stat written {};
    if (!failure && fstat(fd, &written) != 0) {
        failure = "cannot write: " + ErrnoText();
    }
    if (close(fd) != 0 && !failure) {
        failure = "cannot write: " + ErrnoText();
    }
    struct stat there {};
    const bool isNew =
        fstatat(folder, m.fileName.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    // A rename replaces a link or another name for the same file instead of writing through it.
    if (!failure && renameat(folder, temporary.c_str(), folder, m.fileName.c_str()) != 0) {
        failure = "cannot replace: " + ErrnoText();
    }
    if (failure) {
        unlinkat(folder, temporary.c_str(), 0);
    } else if (isNew) {
        made.push_back({m.fileName, written.st_dev, written.st_ino});
    }
    return failure;
}

// "1 file", "10 files".
std::string Files(std::size_t count) {
    return Grouped(count) + (count == 1 ? " file" : " files");
}

// Removes the files a failed run made, each only while its name still holds that very file;
// what is said about it.
std::string RemoveMadeFiles(const std::vector<MadeFile>& made, int folder) {
    if (made.empty()) {
        return "it had made no file";
    }
    std::size_t removed = 0;
    std::string kept;
    for (const MadeFile& file : made) {
        struct stat there {};
        if (fstatat(folder, file.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
            there.st_dev != file.device || there.st_ino != file.inode) {
            continue;  // gone, or someone else's by now
        }
        if (unlinkat(folder, file.name.c_str(), 0) == 0) {
            ++removed;
        } else if (kept.empty()) {
            kept = "; cannot remove " + file.name + ": " + ErrnoText();
        }
    }
    return "removed the " + Files(removed) + " it had made" + kept;
}

// Opens the archive only when it is a regular file, so a named pipe cannot hold us up.
// `checked` asks libzip to check the archive whole, which also refuses a name that stands
// twice; `exists` then tells that case apart.
zip_t* OpenArchive(const std::string& path, bool checked, std::string& failure, bool& exists) {
    exists = false;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = ErrnoText();
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        failure = "not a regular file";
        return nullptr;
    }
    int error = 0;
    zip_t* archive = zip_fdopen(fd, checked ? ZIP_CHECKCONS : 0, &error);
    if (archive == nullptr) {
        close(fd);
        exists = error == ZIP_ER_EXISTS;
        zip_error_t z;
        zip_error_init_with_code(&z, error);
        failure = std::string("damaged archive: ") + zip_error_strerror(&z);
        zip_error_fini(&z);
    }
    return archive;
}

// Every member to unpack, or false after saying why the archive is refused whole.
bool ListMembers(zip_t* archive, const std::string& archivePath, std::vector<Member>& members) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool refused = false;
    std::map<std::string, std::string> seen;  // lower-case file name -> as first seen
    std::set<std::string> twice;
    for (zip_int64_t i = 0; i < count; ++i) {
        Member m;
        m.index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(archive, m.index, ZIP_FL_ENC_GUESS);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (name == nullptr || zip_stat_index(archive, m.index, 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0) {
            Complain(archivePath + ": damaged archive: " + zip_strerror(archive));
            refused = true;
            continue;
        }
        m.name = name;
        m.size = stat.size;
        bool isFolder = false;
        std::optional<std::string> reason = LastPart(m.name, m.fileName, isFolder);
        if (!reason && IsLink(archive, m.index)) {
            reason = "link";
        }
        if (reason) {
            Complain("refused " + m.name + ": " + *reason);
            refused = true;
            continue;
        }
        if (isFolder) {
            continue;
        }
        const auto [first, added] = seen.emplace(LowerAscii(m.fileName), m.fileName);
        if (!added && twice.insert(first->first).second) {
            Complain(archivePath + " holds " + first->second + " twice");
            refused = true;
        }
        members.push_back(std::move(m));
    }
    return !refused;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("pkunzip " QUORVANE_VERSION);
        return 0;
    }
    if (argc != 4 || std::strcmp(argv[3], "-o") != 0 || argv[1][0] == '\0' || argv[2][0] == '\0') {
        std::fprintf(stderr, "usage: pkunzip ARCHIVE FOLDER -o\n");
        return kExitUsage;
    }
    // A reader of our messages that has gone must not end us half-way through a file.
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file-size limit a write fails, and the run removes what it made.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string archivePath = argv[1];
    const std::string folderPath = argv[2];

    std::string failure;
    bool exists = false;
    zip_t* archive = OpenArchive(archivePath, true, failure, exists);
    if (archive == nullptr && exists) {
        // Opened unchecked only to name what stands twice; it is refused below.
        archive = OpenArchive(archivePath, false, failure, exists);
    }
    if (archive == nullptr) {
        Complain(archivePath + ": " + failure);
        return kExitFailed;
    }

    std::vector<Member> members;
    if (!ListMembers(archive, archivePath, members)) {
        Complain("nothing unpacked");
        zip_discard(archive);
        return kExitFailed;
    }

    const bool made = mkdir(folderPath.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) {
        Complain(folderPath + ": " + ErrnoText());
        zip_discard(archive);
        return kExitFailed;
    }
    const int root = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        Complain(folderPath + ": " + ErrnoText());
        zip_discard(archive);
        return kExitFailed;
    }
    std::optional<std::string> refused = CheckNames(members, root);
    if (!refused) {
        if (const auto reason = CheckSpace(members, root)) {
            refused = archivePath + " " + *reason;
        }
    }
    if (refused) {
        Complain(*refused);
        Complain("nothing unpacked");
        close(root);
        if (made) {
            rmdir(folderPath.c_str());
        }
        zip_discard(archive);
        return kExitFailed;
    }

    int status = 0;
    std::size_t unpacked = 0;
    std::vector<MadeFile> madeFiles;
    for (const Member& m : members) {
        if (const auto reason = UnpackFile(archive, m, root, madeFiles)) {
            Complain(m.name + ": " + *reason);
            const std::size_t replaced = unpacked - madeFiles.size();
            std::string outcome = "stopped after " + Grouped(unpacked) + " of " +
                                  Files(members.size()) + "; " + RemoveMadeFiles(madeFiles, root);
            if (replaced > 0) {
                outcome += "; the " + Files(replaced) + " it replaced " +
                           (replaced == 1 ? "stays" : "stay") + " replaced";
            }
            Complain(outcome);
            status = kExitFailed;
            break;
        }
        ++unpacked;
    }
    close(root);
    if (status != 0 && made) {
        rmdir(folderPath.c_str());  // only once empty: a folder of our own goes with its files
    }
    zip_discard(archive);
    return status;
}
