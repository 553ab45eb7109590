// pkunzip ARCHIVE FOLDER -o: unpacks every member of a zip archive into FOLDER, replacing
// files of the same name. Members with absolute names, ".." in their names, or that are
// links are refused; the archive is checked whole before anything is written, so a refused
// archive leaves FOLDER as it was. Every file is written under a temporary name and renamed
// into place, so a member that cannot be read never replaces a good file with half of one.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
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
    std::vector<std::string> parts;  // folders, then the file's own name
    bool isFolder = false;
};

bool IsLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
        return false;
    }
    return system == ZIP_OPSYS_UNIX && S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

// Splits a member name into its parts ("/" and "\" both separate); the reason for refusing
// the member when it may not be unpacked.
std::optional<std::string> SplitName(const std::string& name, std::vector<std::string>& parts) {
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
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\') {
            part += name[i];
            continue;
        }
        if (part == "..") {
            return "name contains \"..\"";
        }
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    if (parts.empty()) {
        return "empty name";
    }
    return std::nullopt;
}

// Opens a folder inside `parent` without following a link, making it when missing.
int OpenFolder(int parent, const std::string& name) {
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(parent, name.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        if (mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
            return -1;
        }
        fd = openat(parent, name.c_str(), flags);
    }
    return fd;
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

// Copies the member into a new temporary file in `folder`; the reason on failure.
std::optional<std::string> CopyMember(zip_t* archive, zip_uint64_t index, int fd) {
    zip_file_t* member = zip_fopen_index(archive, index, 0);
    if (member == nullptr) {
        return std::string("cannot read: ") + zip_strerror(archive);
    }
    std::vector<char> buffer(1 << 16);
    std::optional<std::string> failure;
    for (;;) {
        const zip_int64_t got = zip_fread(member, buffer.data(), buffer.size());
        if (got < 0) {
            failure = std::string("damaged: ") + zip_file_strerror(member);
            break;
        }
        if (got == 0) {
            break;
        }
        if (!WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) {
            failure = "cannot write: " + ErrnoText();
            break;
        }
    }
    zip_fclose(member);
    if (!failure && fsync(fd) != 0) {
        failure = "cannot write: " + ErrnoText();
    }
    return failure;
}

std::optional<std::string> UnpackFile(zip_t* archive, const Member& m, int folder) {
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
    std::optional<std::string> failure = CopyMember(archive, m.index, fd);
    if (close(fd) != 0 && !failure) {
        failure = "cannot write: " + ErrnoText();
    }
    // A rename replaces a link or another name for the same file instead of writing through it.
    if (!failure && renameat(folder, temporary.c_str(), folder, m.parts.back().c_str()) != 0) {
        failure = "cannot replace: " + ErrnoText();
    }
    if (failure) {
        unlinkat(folder, temporary.c_str(), 0);
    }
    return failure;
}

std::optional<std::string> Unpack(zip_t* archive, const Member& m, int root) {
    int folder = dup(root);
    if (folder < 0) {
        return "cannot open folder: " + ErrnoText();
    }
    const std::size_t folders = m.isFolder ? m.parts.size() : m.parts.size() - 1;
    for (std::size_t i = 0; i < folders; ++i) {
        const int next = OpenFolder(folder, m.parts[i]);
        const int openError = errno;
        close(folder);
        if (next < 0) {
            errno = openError;
            return "cannot make folder " + m.parts[i] + ": " + ErrnoText();
        }
        folder = next;
    }
    std::optional<std::string> failure;
    if (!m.isFolder) {
        failure = UnpackFile(archive, m, folder);
    }
    close(folder);
    return failure;
}

// Opens the archive only when it is a regular file, so a named pipe cannot hold us up.
zip_t* OpenArchive(const std::string& path, std::string& failure) {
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
    zip_t* archive = zip_fdopen(fd, ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        close(fd);
        zip_error_t z;
        zip_error_init_with_code(&z, error);
        failure = std::string("damaged archive: ") + zip_error_strerror(&z);
        zip_error_fini(&z);
    }
    return archive;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[3], "-o") != 0 || argv[1][0] == '\0' || argv[2][0] == '\0') {
        std::fprintf(stderr, "usage: pkunzip ARCHIVE FOLDER -o\n");
        return kExitUsage;
    }
    const std::string archivePath = argv[1];
    const std::string folderPath = argv[2];

    std::string failure;
    zip_t* archive = OpenArchive(archivePath, failure);
    if (archive == nullptr) {
        Complain(archivePath + ": " + failure);
        return kExitFailed;
    }

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<Member> members;
    bool refused = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        Member m;
        m.index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(archive, m.index, ZIP_FL_ENC_GUESS);
        if (name == nullptr) {
            Complain(archivePath + ": damaged archive: " + zip_strerror(archive));
            refused = true;
            continue;
        }
        m.name = name;
        std::optional<std::string> reason = SplitName(m.name, m.parts);
        if (!reason && IsLink(archive, m.index)) {
            reason = "link";
        }
        if (reason) {
            Complain("refused " + m.name + ": " + *reason);
            refused = true;
            continue;
        }
        m.isFolder = m.name.back() == '/' || m.name.back() == '\\';
        members.push_back(std::move(m));
    }
    if (refused) {
        Complain("nothing unpacked");
        zip_discard(archive);
        return kExitFailed;
    }

    if (mkdir(folderPath.c_str(), 0777) != 0 && errno != EEXIST) {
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

    int status = 0;
    for (const Member& m : members) {
        if (const auto reason = Unpack(archive, m, root)) {
            Complain(m.name + ": " + *reason);
            status = kExitFailed;
        }
    }
    close(root);
    zip_discard(archive);
    return status;
}
