#include "ini_file.h"

#include "user_folders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <signal.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// Bigger files are not INI files this program wrote; they read as unreadable.
constexpr off_t kMaxFileSize = off_t{64} * 1024 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Between the file's name and the writer's process id in a temporary's name.
constexpr std::string_view kTemporaryTag = ".quorvane-save.";

SaveFault& Fault() {
    static SaveFault fault;
    return fault;
}

// The errno a test makes this step fail with; 0 when none.
int InjectedFault(const std::string& path, SaveStep step) {
    return Fault() ? Fault()(path, step) : 0;
}

bool Fail(int* error, int code) {
    if (error != nullptr) {
        *error = code;
    }
    return false;
}

// The errno of the call that just failed; a failure that set none still reads as one.
int LastError() {
    return errno != 0 ? errno : EIO;
}

std::string& FolderMadeOnFirstSave() {
    static std::string folder;
    return folder;
}

// Hand-written scans: these run for every line of a list file of 100,000 entries, and the
// library's find_first_of family tests each character with a search of its own.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline std::string_view Trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// The text up to its first NUL, CR or LF.
std::string_view UpToLineBreak(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\0' && text[end] != '\r' && text[end] != '\n') {
        ++end;
    }
    return text.substr(0, end);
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

// Without `withValue` an entry's value is left empty: the index needs kinds and names only.
ParsedLine Classify(std::string_view line, bool firstLine, bool withValue = true) {
    if (firstLine && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
    }
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) {
        ++first;
    }
    // "[Roms] ; my roms" and "[General]x" are headers too, named up to the last "]".
    if (first < line.size() && line[first] == '[') {
        const std::string_view trimmed = Trim(line);
        if (const std::size_t close = trimmed.rfind(']');
            close != std::string_view::npos && close > 0) {
            return {ParsedLine::kHeader, Trim(trimmed.substr(1, close - 1)), {}};
        }
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    // Blanks are no "=", so the key starts at the first non-blank.
    const std::string_view key = Trim(line.substr(first, equals - first));
    if (key.empty()) {
        return {};
    }
    if (!withValue) {
        return {ParsedLine::kEntry, key, {}};
    }
    // A NUL ends the value, as it ends a value that is written; the blanks before it go too,
    // so a value reads the same before and after it is written back.
    std::string_view value = line.substr(equals + 1);
    value = value.substr(0, value.find('\0'));
    return {ParsedLine::kEntry, key, Trim(value)};
}

// The value of a line that Classify found to be an entry: the same text, without classifying
// the line again (a byte order mark stands before the key, so it never reaches the value).
// The NUL search is skipped for text known to hold none.
std::string_view EntryValue(std::string_view line, bool mayHoldNul) {
    // List keys are a few digits: a plain loop reaches their "=" sooner than a library search.
    std::size_t equals = 0;
    while (equals < line.size() && line[equals] != '=') {
        ++equals;
    }
    std::string_view value = line.substr(equals < line.size() ? equals + 1 : 0);
    if (const void* nul = mayHoldNul ? std::memchr(value.data(), '\0', value.size()) : nullptr) {
        value =
            value.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - value.data()));
    }
    return Trim(value);
}

// A name that can stand on one line and reads back as itself.
bool IsUsableName(std::string_view name) {
    return !name.empty() && UpToLineBreak(name).size() == name.size();
}

enum class FileState { kMissing, kRegular, kUnusable };

struct FileText {
    FileState state = FileState::kUnusable;
    int error = 0;  // why it is unusable
    std::string text;
};

int NotARegularFileError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : kNotARegularFile;
}

// Never blocks: a FIFO or a device is opened without waiting and then refused.
FileText ReadWholeFile(const std::string& path) {
    FileText result;
    if (path.empty() || path.find('\0') != std::string::npos) {
        result.error = ENOENT;
        return result;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = LastError();
        if (errno == ENOENT) {
            result.state = FileState::kMissing;
        }
        return result;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        result.error = LastError();
    } else if (!S_ISREG(info.st_mode)) {
        result.error = NotARegularFileError(info.st_mode);
    } else if (info.st_size > kMaxFileSize) {
        result.error = EFBIG;
    }
    if (result.error != 0) {
        close(fd);
        return result;
    }
    // Read straight into the text, one byte more than the file holds so that the end is seen
    // without growing it; a file that grows meanwhile is read on in larger steps.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == text.size()) {
            text.resize(text.size() * 2);
        }
        const ssize_t got = read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || static_cast<off_t>(done) + got > kMaxFileSize) {
            result.error = got < 0 ? LastError() : EFBIG;
            close(fd);
            return result;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    text.resize(done);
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
            if (put == 0) {
                errno = ENOSPC;
            }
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

// The process id in a temporary's name after its prefix ("PID.XXXXXX"); none when the name
// is not one of ours.
std::optional<pid_t> TemporaryWriter(std::string_view rest) {
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos || rest.size() - dot - 1 != 6 || dot > 9) {
        return std::nullopt;
    }
    long pid = 0;
    for (const char c : rest.substr(0, dot)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0 || pid > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

bool ProcessIsAlive(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Removes the temporaries of one file that a killed save left in its folder. One is stale
// when the process named in it is gone and no one holds its lock: a copy of the program in
// another process-id space (a container on the same folder) still holds the lock it took.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::optional<pid_t> writer = TemporaryWriter(name.substr(prefix.size()));
        if (!writer || ProcessIsAlive(*writer)) {
            continue;
        }
        const int fd =
            openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // Only the very file that was locked goes, never one put in its place since.
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            unlinkat(dirFd, entry->d_name, 0);
        }
        close(fd);
    }
    closedir(dir);
}

}  // namespace

std::string ReadIniValue(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& defaultValue) {
    const std::optional<std::string> value =
        IniDocument::Load(TrimSpaces(path)).Value(section, key);
    return value ? *value : defaultValue;
}

bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value, int* error) {
    const std::string trimmed = TrimSpaces(path);
    std::optional<IniDocument> document = IniDocument::LoadForChange(trimmed, error);
    if (!document) {
        return false;
    }
    const std::string before = document->ToText();
    document->Set(section, key, value);
    return document->ToText() == before || document->Save(trimmed, error);
}

std::string StoredIniValue(const std::string& value) {
    return std::string(Trim(UpToLineBreak(value)));
}

std::string SaveErrorText(int error) {
    if (error == kNotARegularFile) {
        return "Not a regular file";
    }
    return std::strerror(error);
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
    if (text.size() > UINT32_MAX) {
        return document;  // far beyond what a list file can be
    }
    document.text_ = std::move(text);
    const char* const data = document.text_.data();
    const std::size_t size = document.text_.size();
    // About one line in 40 bytes for the list files; a guess saves most reallocations.
    document.lines_.reserve(size / 32 + 1);
    document.ends_.reserve(document.lines_.capacity());
    // One pass finds the line ends and any NUL (strcspn stops at a NUL; the string's own NUL
    // ends the last line), and indexes each line while it is still in the cache.
    SectionIndex* current = nullptr;
    std::size_t ends[4] = {};
    std::size_t start = 0;
    std::size_t end = 0;
    while (start < size) {
        end += std::strcspn(data + end, "\r\n");
        if (end < size && data[end] == '\0') {
            document.textHasNul_ = true;
            ++end;
            continue;
        }
        Line line;
        line.start = static_cast<std::uint32_t>(start);
        line.length = static_cast<std::uint32_t>(end - start);
        const bool crlf = end + 1 < size && data[end] == '\r' && data[end + 1] == '\n';
        const std::uint8_t lineEnd = end == size ? 0 : data[end] == '\n' ? 1 : crlf ? 2 : 3;
        document.lines_.push_back(line);
        document.ends_.push_back(lineEnd);
        ++ends[lineEnd];
        document.IndexLine(document.lines_.size() - 1, std::string_view(data + start, end - start),
                           current);
        start = end + (crlf ? 2 : 1);
        end = start;
    }
    document.EndIndex(ends);
    document.ownedLines_.resize(document.lines_.size());
    return document;
}

IniDocument IniDocument::Load(const std::string& path) {
    FileText file = ReadWholeFile(path);
    if (file.state != FileState::kRegular) {
        return {};
    }
    return FromText(std::move(file.text));
}

std::optional<IniDocument> IniDocument::LoadForChange(const std::string& path, int* error) {
    FileText file = ReadWholeFile(path);
    if (file.state == FileState::kUnusable) {
        Fail(error, file.error);
        return std::nullopt;
    }
    return FromText(std::move(file.text));
}

namespace {

constexpr std::string_view kLineEnds[] = {"", "\n", "\r\n", "\r"};
// Keys numbered below this are looked up by number; a list of more entries still works, its
// higher keys as any other.
constexpr std::size_t kNumberedKeys = std::size_t{1} << 20;

// A key that is a plain decimal number below kNumberedKeys ("0", "42"; not "007"), as a number.
std::optional<std::size_t> KeyNumber(std::string_view key) {
    if (key.empty() || key.size() > 7 || (key.size() > 1 && key.front() == '0')) {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number < kNumberedKeys ? std::optional<std::size_t>(number) : std::nullopt;
}

}  // namespace

std::string_view IniDocument::LineText(std::size_t line) const {
    const Line& l = lines_[line];
    return std::string_view((ownedLines_[line] ? owned_ : text_).data() + l.start, l.length);
}

std::string_view IniDocument::ValueOf(std::size_t line) const {
    const bool owned = ownedLines_[line];
    const Line& l = lines_[line];
    return EntryValue(std::string_view((owned ? owned_ : text_).data() + l.start, l.length),
                      textHasNul_ || owned);
}

void IniDocument::SetLineText(std::size_t line, std::string_view head, std::string_view tail) {
    Line& l = lines_[line];
    l.start = static_cast<std::uint32_t>(owned_.size());
    l.length = static_cast<std::uint32_t>(head.size() + tail.size());
    ownedLines_[line] = true;
    owned_.append(head);
    owned_.append(tail);
}

void IniDocument::InsertLine(std::size_t at, std::string_view text, std::uint8_t end) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line());
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(at), end);
    ownedLines_.insert(ownedLines_.begin() + static_cast<std::ptrdiff_t>(at), true);
    SetLineText(at, text);
}

std::optional<std::size_t> IniDocument::FindKey(const SectionIndex& section,
                                                std::string_view key) const {
    if (const std::optional<std::size_t> number = KeyNumber(key)) {
        if (*number < section.numbered.size() && section.numbered[*number] != 0) {
            return section.numbered[*number] - 1;
        }
        return std::nullopt;
    }
    const auto entry = section.keys.find(std::string(key));
    if (entry == section.keys.end()) {
        return std::nullopt;
    }
    return entry->second;
}

void IniDocument::AddKey(SectionIndex& section, std::string_view key, std::size_t line) {
    if (const std::optional<std::size_t> number = KeyNumber(key)) {
        AddNumberedKey(section, *number, line);
        return;
    }
    section.keys.try_emplace(Fold(key), line);
}

void IniDocument::AddNumberedKey(SectionIndex& section, std::size_t number, std::size_t line) {
    const auto entry = static_cast<std::uint32_t>(line + 1);
    if (number == section.numbered.size()) {
        section.numbered.push_back(entry);  // the usual case: the keys in order
        return;
    }
    if (number > section.numbered.size()) {
        section.numbered.resize(number + 1);
    }
    if (section.numbered[number] == 0) {
        section.numbered[number] = entry;
    }
}

void IniDocument::IndexLine(std::size_t i, std::string_view text, SectionIndex*& current) {
    // The lines of a list, "digits=value", are entries keyed by those digits (no header, no
    // byte order mark, nothing to trim): seen without the general parse.
    if (!text.empty() && IsDigit(text[0])) {
        std::size_t digits = 0;
        std::size_t number = 0;
        for (; digits < text.size() && IsDigit(text[digits]); ++digits) {
            number = digits < 7 ? number * 10 + static_cast<std::size_t>(text[digits] - '0') : 0;
        }
        if (digits < text.size() && text[digits] == '=') {
            if (current == nullptr) {
                return;
            }
            current->end = i + 1;
            // The numbers KeyNumber takes, without its call on every line.
            if (digits <= 7 && (digits == 1 || text[0] != '0') && number < kNumberedKeys) {
                if (current->numbered.empty()) {
                    // Room for a key on each line still to come: pages never used are never
                    // touched, and the keys are not copied as the list grows.
                    current->numbered.reserve(std::min(lines_.capacity() - i, kNumberedKeys));
                }
                AddNumberedKey(*current, number, i);
            } else {
                AddKey(*current, text.substr(0, digits), i);
            }
            return;
        }
    }
    const ParsedLine parsed = Classify(text, i == 0, false);
    if (parsed.kind == ParsedLine::kHeader) {
        auto [it, isNew] = index_.try_emplace(Fold(parsed.name));
        // The keys of a section that stands a second time are never seen.
        current = isNew ? &it->second : nullptr;
        if (current != nullptr) {
            current->header = i;
            current->end = i + 1;
        }
    } else if (current != nullptr && (parsed.kind == ParsedLine::kEntry || !Trim(text).empty())) {
        current->end = i + 1;
        if (parsed.kind == ParsedLine::kEntry) {
            AddKey(*current, parsed.name, i);
        }
    }
}

void IniDocument::EndIndex(const std::size_t (&ends)[4]) {
    const std::size_t crlf = ends[2];
    const std::size_t lf = ends[1];
    const std::size_t cr = ends[3];
    lineEnd_ = cr > std::max(crlf, lf) ? 3 : crlf > lf ? 2 : 1;
}

std::optional<std::string> IniDocument::Value(const std::string& section,
                                              const std::string& key) const {
    const std::string foldedSection = Fold(Trim(section));
    const std::string foldedKey = Fold(Trim(key));
    if (foldedSection.empty() || foldedKey.empty()) {
        return std::nullopt;
    }
    const auto found = index_.find(foldedSection);
    if (found == index_.end()) {
        return std::nullopt;
    }
    const std::optional<std::size_t> line = FindKey(found->second, foldedKey);
    if (!line) {
        return std::nullopt;
    }
    return std::string(ValueOf(*line));
}

std::vector<std::string> IniDocument::Keys(const std::string& section) const {
    const std::string foldedSection = Fold(Trim(section));
    const auto found = index_.find(foldedSection);
    if (foldedSection.empty() || found == index_.end()) {
        return {};
    }
    std::vector<std::size_t> lines;
    lines.reserve(found->second.keys.size() + found->second.numbered.size());
    for (const auto& [foldedKey, line] : found->second.keys) {
        lines.push_back(line);
    }
    for (const std::uint32_t line : found->second.numbered) {
        if (line != 0) {
            lines.push_back(line - 1);
        }
    }
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> keys;
    keys.reserve(lines.size());
    for (const std::size_t line : lines) {
        keys.emplace_back(Classify(LineText(line), line == 0).name);
    }
    return keys;
}

IniDocument::NumberedKeys IniDocument::Numbered(const std::string& section) const {
    NumberedKeys keys;
    const std::string foldedSection = Fold(Trim(section));
    const auto found = index_.find(foldedSection);
    if (foldedSection.empty() || found == index_.end()) {
        return keys;
    }
    keys.document_ = this;
    keys.numbered_ = &found->second.numbered;
    // Numbers too large to be looked up by number: plain decimal ones only ("007" is a name,
    // as it is below), and the largest are none, so that one past the last entry can be
    // counted.
    for (const auto& [key, line] : found->second.keys) {
        const std::optional<std::size_t> number = ParseIniCount(key);
        if (number && *number < std::numeric_limits<std::size_t>::max() - 2 &&
            std::to_string(*number) == key) {
            keys.large_.emplace_back(*number, line);
        }
    }
    std::sort(keys.large_.begin(), keys.large_.end());
    return keys;
}

std::size_t IniDocument::NumberedKeys::Count() const {
    std::size_t count = large_.size();
    if (numbered_ != nullptr) {
        for (const std::uint32_t line : *numbered_) {
            count += line != 0 ? 1 : 0;
        }
    }
    return count;
}

std::size_t IniDocument::NumberedKeys::Next(std::size_t from) const {
    // Every number held by number is below every larger one.
    if (numbered_ != nullptr) {
        for (std::size_t k = from; k < numbered_->size(); ++k) {
            if ((*numbered_)[k] != 0) {
                return k;
            }
        }
    }
    const auto large = std::lower_bound(large_.begin(), large_.end(),
                                        std::pair<std::size_t, std::size_t>(from, 0));
    return large != large_.end() ? large->first : kNone;
}

std::optional<std::string_view> IniDocument::NumberedKeys::Value(std::size_t k) const {
    if (numbered_ != nullptr && k < numbered_->size()) {
        const std::uint32_t line = (*numbered_)[k];
        if (line == 0) {
            return std::nullopt;
        }
        return document_->ValueOf(line - 1);
    }
    const auto large =
        std::lower_bound(large_.begin(), large_.end(), std::pair<std::size_t, std::size_t>(k, 0));
    if (large == large_.end() || large->first != k) {
        return std::nullopt;
    }
    return document_->ValueOf(large->second);
}

std::vector<std::pair<std::size_t, std::string_view>> IniDocument::NumberedValues(
    const std::string& section) const {
    const NumberedKeys keys = Numbered(section);
    std::vector<std::pair<std::size_t, std::string_view>> values;
    values.reserve(keys.Count());
    for (std::size_t k = keys.Next(0); k != NumberedKeys::kNone; k = keys.Next(k + 1)) {
        values.emplace_back(k, *keys.Value(k));
    }
    return values;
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
    const std::string_view cut = UpToLineBreak(value);

    const auto found = index_.find(Fold(sectionName));
    if (found == index_.end()) {
        if (!ends_.empty() && ends_.back() == 0) {
            ends_.back() = lineEnd_;
        }
        InsertLine(lines_.size(), "[" + std::string(sectionName) + "]", lineEnd_);
        InsertLine(lines_.size(), std::string(keyName) + "=" + std::string(cut), lineEnd_);
        SectionIndex& added = index_[Fold(sectionName)];
        added.header = lines_.size() - 2;
        added.end = lines_.size();
        AddKey(added, Fold(keyName), lines_.size() - 1);
        return;
    }

    const std::string foldedKey = Fold(keyName);
    if (const std::optional<std::size_t> line = FindKey(found->second, foldedKey)) {
        // Only the value changes; the key as the file spells it stays.
        const std::string_view old = LineText(*line);
        const std::string head(old.substr(0, old.find('=') + 1));
        SetLineText(*line, head, cut);
        return;
    }

    // A new key goes after the last non-blank line of its section.
    const std::size_t insertAt = found->second.end;
    if (insertAt == lines_.size() && ends_.back() == 0) {
        ends_.back() = lineEnd_;
    }
    // A lone CR before an empty LF-ended line would read as one CR LF: that blank line
    // would vanish. The new line then ends in CR LF itself.
    const bool joinsNext = lineEnd_ == 3 && insertAt < lines_.size() && ends_[insertAt] == 1 &&
                           lines_[insertAt].length == 0;
    InsertLine(insertAt, std::string(keyName) + "=" + std::string(cut), joinsNext ? 2 : lineEnd_);
    for (auto& [name, other] : index_) {
        if (other.end < insertAt) {
            continue;  // a section wholly before the new line
        }
        for (std::size_t* line : {&other.header, &other.end}) {
            *line += *line >= insertAt ? 1 : 0;
        }
        for (auto& [otherKey, line] : other.keys) {
            line += line >= insertAt ? 1 : 0;
        }
        for (std::uint32_t& line : other.numbered) {
            line += line != 0 && line - 1 >= insertAt ? 1 : 0;
        }
    }
    AddKey(found->second, foldedKey, insertAt);
}

std::string IniDocument::ToText() const {
    std::size_t size = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        size += LineText(i).size() + kLineEnds[ends_[i]].size();
    }
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += LineText(i);
        text += kLineEnds[ends_[i]];
    }
    return text;
}

bool IniDocument::Save(const std::string& path, int* error) const {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return Fail(error, ENOENT);
    }
    // Through a link the file it points to is replaced, and the link stays.
    std::string target = path;
    struct stat old {};
    bool exists = false;
    if (lstat(path.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) {
            char* real = realpath(path.c_str(), nullptr);
            if (real == nullptr) {
                return Fail(error, LastError());
            }
            target = real;
            std::free(real);
            if (stat(target.c_str(), &old) != 0) {
                return Fail(error, LastError());
            }
        }
        if (!S_ISREG(old.st_mode)) {
            return Fail(error, NotARegularFileError(old.st_mode));
        }
        // A file the user made read-only stays as it is.
        if (access(target.c_str(), W_OK) != 0) {
            return Fail(error, LastError());
        }
        exists = true;
    } else if (errno != ENOENT) {
        return Fail(error, LastError());
    }

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (!FolderMadeOnFirstSave().empty() && folder == FolderMadeOnFirstSave()) {
        MakeFolderWithParents(folder);
    }
    // The name says whose it is, so that the next save can tell a killed save's leftover from
    // one that another copy of the program is writing.
    const std::string prefix = "." + base.substr(0, 200) + std::string(kTemporaryTag);
    std::string temporary =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + prefix +
        std::to_string(getpid()) + ".XXXXXX";
    if (const int injected = InjectedFault(path, SaveStep::kCreate)) {
        return Fail(error, injected);
    }
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(error, LastError());
    }
    // Held until the rename is done; the second descriptor keeps it past the checked close.
    flock(fd, LOCK_EX | LOCK_NB);
    const int lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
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
    ok = ok && WriteAll(fd, ToText());
    if (const int injected = ok ? InjectedFault(path, SaveStep::kWrite) : 0) {
        errno = injected;
        ok = false;
    }
    ok = ok && fsync(fd) == 0;
    int failure = ok ? 0 : LastError();
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = LastError();
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = LastError();
    }
    if (!ok) {
        unlink(temporary.c_str());
        if (lockFd >= 0) {
            close(lockFd);
        }
        return Fail(error, failure);
    }
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    if (lockFd >= 0) {
        close(lockFd);
    }
    RemoveStaleTemporaries(folder, prefix);
    return true;
}

void SetNumberedValues(IniDocument& document, const std::string& section, const TextList& values,
                       std::size_t highestKey) {
    static const std::string kEmpty;
    // Far above what the file could hold in order, only the keys that are there are emptied:
    // a damaged file's huge key costs no more than its line.
    const std::size_t reach = values.size() + document.lines_.size() + 1;
    if (highestKey > reach) {
        std::vector<std::size_t> far;
        for (const auto& [k, value] : document.NumberedValues(section)) {
            if (k > reach && k <= highestKey) {
                far.push_back(k);
            }
        }
        for (auto k = far.rbegin(); k != far.rend(); ++k) {
            document.Set(section, std::to_string(*k), kEmpty);
        }
        highestKey = reach;
    }
    const auto found = document.index_.find(Fold(Trim(section)));
    for (std::size_t k = highestKey + 1; k-- > 0;) {
        const std::string_view value = k < values.size() ? values[k] : std::string_view();
        // A key the section holds changes in place, as Set would change it, without a
        // lookup by name; the others go through Set.
        IniDocument::SectionIndex* index =
            found != document.index_.end() ? &found->second : nullptr;
        if (index != nullptr && k < index->numbered.size() && index->numbered[k] != 0) {
            const std::size_t line = index->numbered[k] - 1;
            const std::string_view old = document.LineText(line);
            const std::string_view cut = UpToLineBreak(value);
            const std::size_t keep = old.find('=') + 1;
            if (old.substr(keep) != cut) {
                const std::string head(old.substr(0, keep));
                document.SetLineText(line, head, cut);
            }
            continue;
        }
        document.Set(section, std::to_string(k), std::string(value));
    }
}

bool RemoveListFile(const std::string& path, int* error) {
    namespace fs = std::filesystem;
    std::error_code status;
    const fs::file_type type = fs::symlink_status(path, status).type();
    if (type != fs::file_type::regular && type != fs::file_type::symlink) {
        return true;
    }
    if (const int injected = InjectedFault(path, SaveStep::kRemove)) {
        return Fail(error, injected);
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        return Fail(error, LastError());
    }
    return true;
}

void SetSaveFaultForTesting(SaveFault fault) {
    Fault() = std::move(fault);
}

void SetSaveError(int* saveError, int error) {
    if (saveError != nullptr) {
        *saveError = error;
    }
}

void SaveListChange(const std::string& path, const std::optional<IniDocument>& document,
                    int loadError, int* saveError) {
    int error = loadError;
    if (document && !document->Save(path, &error)) {
        SetSaveError(saveError, error);
        return;
    }
    SetSaveError(saveError, document ? 0 : loadError);
}
