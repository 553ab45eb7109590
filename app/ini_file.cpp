#include "ini_file.h"

#include "user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// Bigger files are not INI files this program wrote; they read as unreadable.
constexpr off_t kMaxFileSize = off_t{64} * 1024 * 1024;
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string& FolderMadeOnFirstSave() {
    static std::string folder;
    return folder;
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string TrimSpaces(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Letter case is folded for A-Z only, so names in other scripts match byte for byte.
std::string Fold(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

struct ParsedLine {
    enum Kind { kOther, kHeader, kEntry };
    Kind kind = kOther;
    std::string_view name;   // section or key, trimmed
    std::string_view value;  // entries only, trimmed
};

ParsedLine Classify(std::string_view line, bool firstLine) {
    if (firstLine && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
        return {ParsedLine::kHeader, Trim(trimmed.substr(1, trimmed.size() - 2)), {}};
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) {
        return {};
    }
    return {ParsedLine::kEntry, key, Trim(line.substr(equals + 1))};
}

// A name that can stand on one line and reads back as itself.
bool IsUsableName(std::string_view name) {
    return !name.empty() && name.find_first_of(std::string_view("\0\r\n", 3)) == name.npos;
}

enum class FileState { kMissing, kRegular, kUnusable };

struct FileText {
    FileState state = FileState::kUnusable;
    std::string text;
};

// Never blocks: a FIFO or a device is opened without waiting and then refused.
FileText ReadWholeFile(const std::string& path) {
    FileText result;
    if (path.empty() || path.find('\0') != std::string::npos) {
        return result;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            result.state = FileState::kMissing;
        }
        return result;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize) {
        close(fd);
        return result;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || static_cast<off_t>(text.size()) + got > kMaxFileSize) {
            close(fd);
            return result;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    result.state = FileState::kRegular;
    result.text = std::move(text);
    return result;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string ReadIniValue(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& defaultValue) {
    const std::optional<std::string> value =
        IniDocument::Load(TrimSpaces(path)).Value(section, key);
    return value ? *value : defaultValue;
}

void WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value) {
    const std::string trimmed = TrimSpaces(path);
    std::optional<IniDocument> document = IniDocument::LoadForChange(trimmed);
    if (!document) {
        return;
    }
    const std::string before = document->ToText();
    document->Set(section, key, value);
    if (document->ToText() != before) {
        document->Save(trimmed);
    }
}

void MakeFolderOnFirstSave(std::string folder) {
    FolderMadeOnFirstSave() = std::move(folder);
}

std::string CutAtNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

std::optional<std::size_t> ParseIniCount(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::size_t value = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::size_t>(c - '0');
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

IniDocument IniDocument::FromText(std::string text) {
    IniDocument document;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            std::string line = text.substr(start);
            std::string end;
            if (line.back() == '\r') {
                line.pop_back();
                end = "\r";
            }
            document.lines_.push_back(std::move(line));
            document.ends_.push_back(std::move(end));
            break;
        }
        const bool crlf = newline > start && text[newline - 1] == '\r';
        document.lines_.push_back(text.substr(start, newline - start - (crlf ? 1 : 0)));
        document.ends_.push_back(crlf ? "\r\n" : "\n");
        start = newline + 1;
    }
    return document;
}

IniDocument IniDocument::Load(const std::string& path) {
    FileText file = ReadWholeFile(path);
    if (file.state != FileState::kRegular) {
        return {};
    }
    return FromText(std::move(file.text));
}

std::optional<IniDocument> IniDocument::LoadForChange(const std::string& path) {
    FileText file = ReadWholeFile(path);
    if (file.state == FileState::kUnusable) {
        return std::nullopt;
    }
    return FromText(std::move(file.text));
}

void IniDocument::BuildIndex() const {
    if (indexed_) {
        return;
    }
    index_.clear();
    SectionIndex* current = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine parsed = Classify(lines_[i], i == 0);
        if (parsed.kind == ParsedLine::kHeader) {
            auto [it, isNew] = index_.try_emplace(Fold(parsed.name));
            // The keys of a section that stands a second time are never seen.
            current = isNew ? &it->second : nullptr;
            if (current != nullptr) {
                current->header = i;
                current->end = i + 1;
            }
        } else if (current != nullptr && !Trim(lines_[i]).empty()) {
            current->end = i + 1;
            if (parsed.kind == ParsedLine::kEntry) {
                current->keys.try_emplace(Fold(parsed.name), i);
            }
        }
    }
    std::size_t crlf = 0;
    std::size_t lf = 0;
    for (const std::string& end : ends_) {
        crlf += end == "\r\n" ? 1 : 0;
        lf += end == "\n" ? 1 : 0;
    }
    lineEnd_ = crlf > lf ? "\r\n" : "\n";
    indexed_ = true;
}

std::optional<std::string> IniDocument::Value(const std::string& section,
                                              const std::string& key) const {
    const std::string foldedSection = Fold(Trim(section));
    const std::string foldedKey = Fold(Trim(key));
    if (foldedSection.empty() || foldedKey.empty()) {
        return std::nullopt;
    }
    BuildIndex();
    const auto found = index_.find(foldedSection);
    if (found == index_.end()) {
        return std::nullopt;
    }
    const auto entry = found->second.keys.find(foldedKey);
    if (entry == found->second.keys.end()) {
        return std::nullopt;
    }
    return std::string(Classify(lines_[entry->second], entry->second == 0).value);
}

void IniDocument::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    // A key with "=" or a leading "[" would read back as something else.
    if (!IsUsableName(sectionName) || !IsUsableName(keyName) || keyName.find('=') != keyName.npos ||
        keyName.front() == '[') {
        return;
    }
    const std::string cut = value.substr(0, value.find_first_of(std::string_view("\0\r\n", 3)));
    const std::string entryLine = std::string(keyName) + "=" + cut;

    BuildIndex();
    const auto found = index_.find(Fold(sectionName));
    if (found == index_.end()) {
        const std::string& end = lineEnd_;
        if (!ends_.empty() && ends_.back() != "\n" && ends_.back() != "\r\n") {
            ends_.back() = end;
        }
        lines_.push_back("[" + std::string(sectionName) + "]");
        ends_.push_back(end);
        lines_.push_back(entryLine);
        ends_.push_back(end);
        SectionIndex& added = index_[Fold(sectionName)];
        added.header = lines_.size() - 2;
        added.end = lines_.size();
        added.keys.emplace(Fold(keyName), lines_.size() - 1);
        return;
    }

    const auto entry = found->second.keys.find(Fold(keyName));
    if (entry != found->second.keys.end()) {
        // Only the value changes; the key as the file spells it stays.
        std::string& line = lines_[entry->second];
        line.resize(line.find('=') + 1);
        line += cut;
        return;
    }

    // A new key goes after the last non-blank line of its section.
    const std::size_t insertAt = found->second.end;
    const std::string& end = lineEnd_;
    if (insertAt == lines_.size() && ends_.back() != "\n" && ends_.back() != "\r\n") {
        ends_.back() = end;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), entryLine);
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(insertAt), end);
    for (auto& [name, other] : index_) {
        if (other.end < insertAt) {
            continue;  // a section wholly before the new line
        }
        for (std::size_t* line : {&other.header, &other.end}) {
            *line += *line >= insertAt ? 1 : 0;
        }
        for (auto& [foldedKey, line] : other.keys) {
            line += line >= insertAt ? 1 : 0;
        }
    }
    found->second.keys.emplace(Fold(keyName), insertAt);
}

std::string IniDocument::ToText() const {
    std::size_t size = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        size += lines_[i].size() + ends_[i].size();
    }
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i];
        text += ends_[i];
    }
    return text;
}

bool IniDocument::Save(const std::string& path) const {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    // Through a link the file it points to is replaced, and the link stays.
    std::string target = path;
    struct stat old {};
    bool exists = false;
    if (lstat(path.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) {
            char* real = realpath(path.c_str(), nullptr);
            if (real == nullptr) {
                return false;
            }
            target = real;
            std::free(real);
            if (stat(target.c_str(), &old) != 0) {
                return false;
            }
        }
        // A file the user made read-only stays as it is.
        if (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0) {
            return false;
        }
        exists = true;
    } else if (errno != ENOENT) {
        return false;
    }

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (!FolderMadeOnFirstSave().empty() && folder == FolderMadeOnFirstSave()) {
        MakeFolderWithParents(folder);
    }
    std::string temporary =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." +
        base.substr(0, 200) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    if (exists) {
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            // Only possible for some callers (root); the file keeps its owner where it can.
            [[maybe_unused]] const int ignored = fchown(fd, old.st_uid, old.st_gid);
        }
        ok = fchmod(fd, old.st_mode & 07777) == 0;
    } else {
        ok = fchmod(fd, NewFileMode()) == 0;
    }
    ok = ok && WriteAll(fd, ToText()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

void SetNumberedValues(IniDocument& document, const std::string& section,
                       const std::vector<std::string>& values, std::size_t highestKey) {
    for (std::size_t k = highestKey + 1; k-- > 0;) {
        document.Set(section, std::to_string(k), k < values.size() ? values[k] : "");
    }
}

void RemoveListFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    if (type == fs::file_type::regular || type == fs::file_type::symlink) {
        fs::remove(path, error);
    }
}
