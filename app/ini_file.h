#pragma once

#include "text_list.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The settings file, the ROM list and the playlist are INI files: "[Section]" lines and
// "key=value" lines. Sections and keys match without regard to letter case; where one
// stands twice the first wins. They are read as the Windows profile routines read them, so
// files edited by hand keep their meaning: LF, CR LF and a lone CR each end a line; a line
// that starts with "[" and holds a "]" names the section up to its last "]" (text after it
// is ignored); a value ends at its first NUL. New files use LF.

// Why a save failed: an errno value, or this one for a name that is taken by something
// other than a regular file (a pipe, a device).
inline constexpr int kNotARegularFile = -1;

// The reason for a failed save as the user reads it ("Read-only file system").
std::string SaveErrorText(int error);

// Reads one value; the default when the file, the section or the key is missing or the
// file cannot be read. Leading and trailing blanks of the path are ignored.
std::string ReadIniValue(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& defaultValue = "");

// Creates or updates one key and replaces the file atomically. False when the file could not
// be written (then it stays as it was), with the reason in *error when given; true also when
// the file already held the value.
bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value, int* error = nullptr);

// What a read gives back for a value once Set has stored it: up to its first NUL, CR or LF,
// without surrounding blanks.
std::string StoredIniValue(const std::string& value);

// The folder that a save of a file directly inside it makes first, with its parents, when
// it is missing: an installed program's config folder, made on its first save. "" for none.
void MakeFolderOnFirstSave(std::string folder);

// The text before the first NUL; the whole text when it holds none.
std::string CutAtNul(const std::string& text);

// A count key such as a list's "#" as a number: none when it is not all decimal digits.
// Leading zeros are allowed; a number too large for the type saturates.
std::optional<std::size_t> ParseIniCount(const std::optional<std::string>& text);

// A parsed copy of one INI file, for operations that look up or change many keys at once:
// the file is read once and written once. Lines that no change touches stay byte for byte.
class IniDocument {
public:
    static IniDocument FromText(std::string text);
    // Empty when the file is missing, not a regular file, or cannot be read.
    static IniDocument Load(const std::string& path);
    // The file parsed for a change that will be saved over it: empty when the file is
    // missing, none when it exists but cannot be read, as saving would lose what it holds
    // (the reason then in *error when given).
    static std::optional<IniDocument> LoadForChange(const std::string& path, int* error = nullptr);

    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    // The keys that Value finds in the section, as the file spells them, in file order.
    std::vector<std::string> Keys(const std::string& section) const;
    // The keys of the section that are plain decimal numbers ("0", "17"; not "007", "+1" or
    // a number so large that the one after it overflows), with the values Value gives for them, in
    // the order of their numbers: what a list section holds, read in one pass. The texts point into
    // this document and hold until it changes.
    std::vector<std::pair<std::size_t, std::string_view>> NumberedValues(
        const std::string& section) const;

    // The same keys, looked up by number without a copy of them all: the list loaders walk
    // their sections side by side this way. Holds until the document changes.
    class NumberedKeys {
    public:
        static constexpr std::size_t kNone = SIZE_MAX;
        // How many numbered keys the section holds.
        std::size_t Count() const;
        // The lowest number at or above `from` that the section holds; kNone when none is.
        std::size_t Next(std::size_t from) const;
        // The value of key number k; none when the section does not hold it.
        std::optional<std::string_view> Value(std::size_t k) const;

    private:
        friend class IniDocument;
        const IniDocument* document_ = nullptr;
        const std::vector<std::uint32_t>* numbered_ = nullptr;    // number -> 1 + its line
        std::vector<std::pair<std::size_t, std::size_t>> large_;  // number, line; in order
    };
    NumberedKeys Numbered(const std::string& section) const;
    // Same rules as WriteIniValue: replace in place, append to the section, or append the
    // section at the end. The value is cut at its first NUL, CR or LF.
    void Set(const std::string& section, const std::string& key, const std::string& value);

    std::string ToText() const;
    // The size of the text the document was made from, before any change.
    std::size_t SourceSize() const { return text_.size(); }
    // Atomic replace: a new file in the same folder, flushed, renamed over the old one,
    // permissions kept. False (and the old file untouched) on any failure, with the reason
    // in *error when given. The new file is named ".NAME.quorvane-save.PID.XXXXXX" while it
    // is written; a successful save removes those of the same file left by a copy of the
    // program that was killed while saving.
    bool Save(const std::string& path, int* error = nullptr) const;

private:
    friend void SetNumberedValues(IniDocument& document, const std::string& section,
                                  const TextList& values, std::size_t highestKey);

    // A line of the file, without its line end: a part of text_, or a text of its own once
    // a change made it (ownedLines_). Its line end is in ends_: kept apart, a list of 100,000
    // entries has fewer pages to fill as it loads.
    struct Line {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
    };
    struct SectionIndex {
        std::size_t header = 0;  // line of "[name]"
        std::size_t end = 0;     // where a new key goes: after the last non-blank line
        // Keys that are plain decimal numbers ("0", "17"), as list sections hold them:
        // number -> 1 + its first line, 0 for none. Larger numbers go with the other keys.
        std::vector<std::uint32_t> numbered;
        std::unordered_map<std::string, std::size_t> keys;  // folded key -> its first line
    };

    // Adds one line, whose text is given, to the index; lines come in file order, and
    // `current` is the section that they go to, none before the first header.
    void IndexLine(std::size_t line, std::string_view text, SectionIndex*& current);
    // Done once every line is in: `ends` counts the lines of each line end.
    void EndIndex(const std::size_t (&ends)[4]);
    std::string_view LineText(std::size_t line) const;
    // The value of an indexed entry line.
    std::string_view ValueOf(std::size_t line) const;
    // The texts given must not point into owned_.
    void SetLineText(std::size_t line, std::string_view head, std::string_view tail = {});
    void InsertLine(std::size_t at, std::string_view text, std::uint8_t end);
    // The first line of the key in the section, or none. `key` is trimmed and folded.
    std::optional<std::size_t> FindKey(const SectionIndex& section, std::string_view key) const;
    static void AddKey(SectionIndex& section, std::string_view key, std::size_t line);
    // A key that KeyNumber reads as `number`.
    static void AddNumberedKey(SectionIndex& section, std::size_t number, std::size_t line);

    std::string text_;         // the text the document was made from
    std::vector<Line> lines_;  // in file order
    // For each line its line end: 0 none, 1 "\n", 2 "\r\n", 3 "\r".
    std::vector<std::uint8_t> ends_;
    std::vector<bool> ownedLines_;  // for each line: a part of owned_, not of text_
    std::string owned_;             // the texts of lines that changes made, one after another
    bool textHasNul_ = false;       // text_ holds a NUL somewhere
    // First occurrence of each folded section name, built with the lines and kept up to date.
    std::unordered_map<std::string, SectionIndex> index_;
    // The line end most lines use, given to added lines (CR LF where a lone CR would join the
    // next line); lines added with it never change which one that is.
    std::uint8_t lineEnd_ = 1;
};

// The numbered keys of a list section, from highestKey down to "0": values[k], or "" where
// the values end. Top down is the order in which the list files have always been written.
// Far above what the file could hold (more than values and lines together), only the keys
// that are there are emptied.
void SetNumberedValues(IniDocument& document, const std::string& section, const TextList& values,
                       std::size_t highestKey);

// Removes a list file, or a link in its place; a folder or a pipe of that name is not ours
// and stays. False when a file is there and could not be removed, with the reason in *error
// when given; a missing file is no failure.
bool RemoveListFile(const std::string& path, int* error = nullptr);

// The end of a list change: the changed copy saved over the file, or nothing when the file
// could not be read for the change (LoadForChange gave none, with loadError). The errno of
// the failure, or 0, goes to *saveError when given.
void SaveListChange(const std::string& path, const std::optional<IniDocument>& document,
                    int loadError, int* saveError);
void SetSaveError(int* saveError, int error);

// Tests make saves fail as a read-only folder or a full disk would: while a hook is set, a
// step for which it gives an errno fails with it. None (the default) turns it off.
enum class SaveStep { kCreate, kWrite, kRemove };
using SaveFault = std::function<int(const std::string& path, SaveStep step)>;
void SetSaveFaultForTesting(SaveFault fault);
