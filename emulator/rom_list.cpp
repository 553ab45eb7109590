#include "rom_list.h"

#include "ini_file.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr const char* kRoms = "Roms";
constexpr const char* kCountSection = "roms";  // the same section, as the count is read
constexpr const char* kCount = "#";
constexpr const char* kLongNames = "Longfilename";
constexpr const char* kTitles = "Header";

}  // namespace

RomList LoadRomList(const std::string& file) {
    const IniDocument document = IniDocument::Load(file);
    const std::optional<std::size_t> count = ParseIniCount(document.Value(kCountSection, kCount));

    // The three sections side by side in key order, each looked up by number.
    const IniDocument::NumberedKeys paths = document.Numbered(kRoms);
    const IniDocument::NumberedKeys longNames = document.Numbered(kLongNames);
    const IniDocument::NumberedKeys titles = document.Numbered(kTitles);

    RomList list;
    const std::size_t entries = paths.Count();
    // The file's size shared out among the columns: near what each takes, and no more than
    // the text just read.
    const std::size_t bytes = document.SourceSize() / 3;
    list.fullPaths.reserve(entries, bytes);
    list.longNames.reserve(entries, bytes);
    list.titles.reserve(entries, bytes);
    for (std::size_t k = paths.Next(0); k != IniDocument::NumberedKeys::kNone;
         k = paths.Next(k + 1)) {
        if (count && k > *count) {
            break;
        }
        const std::string_view path = paths.Value(k).value_or(std::string_view());
        if (path.empty()) {
            continue;  // a deleted entry, or none was ever stored there
        }
        list.fullPaths.emplace_back(path);
        list.longNames.emplace_back(longNames.Value(k).value_or(std::string_view()));
        list.titles.emplace_back(titles.Value(k).value_or(std::string_view()));
        list.nextIndex = k + 1;
    }
    return list;
}

RomList AddRomEntry(const std::string& file, RomList list, const RomEntry& entry, int* saveError) {
    // Kept as the file will give it back.
    const RomEntry stored = {StoredIniValue(entry.fullPath), StoredIniValue(entry.longName),
                             StoredIniValue(entry.title)};
    if (stored.fullPath.empty()) {
        SetSaveError(saveError, 0);
        return list;  // an entry without a path reads back as none
    }
    const std::size_t n = list.nextIndex;
    list.fullPaths.push_back(stored.fullPath);
    list.titles.push_back(stored.title);
    list.longNames.push_back(stored.longName);

    int error = 0;
    std::optional<IniDocument> document = IniDocument::LoadForChange(file, &error);
    if (document) {
        const std::string key = std::to_string(n);
        document->Set(kTitles, key, stored.title);
        document->Set(kRoms, kCount, key);
        document->Set(kRoms, key, stored.fullPath);
        document->Set(kLongNames, key, stored.longName);
    }
    SaveListChange(file, document, error, saveError);
    list.nextIndex = n + 1;
    return list;
}

RomList DeleteRomEntry(const std::string& file, RomList list, std::size_t row, int* saveError) {
    const std::size_t before = list.fullPaths.size();
    SetSaveError(saveError, 0);
    if (row >= before || row >= list.longNames.size() || row >= list.titles.size()) {
        return list;
    }
    // Every entry still in the lists is rewritten, however the next index stood.
    const std::size_t m = std::max(list.nextIndex, before);
    list.fullPaths.erase(list.fullPaths.begin() + static_cast<std::ptrdiff_t>(row));
    list.longNames.erase(list.longNames.begin() + static_cast<std::ptrdiff_t>(row));
    list.titles.erase(list.titles.begin() + static_cast<std::ptrdiff_t>(row));

    int error = 0;
    std::optional<IniDocument> document = IniDocument::LoadForChange(file, &error);
    if (document) {
        SetNumberedValues(*document, kRoms, list.fullPaths, m);
        SetNumberedValues(*document, kTitles, list.titles, m);
        SetNumberedValues(*document, kLongNames, list.longNames, m);
    }
    SaveListChange(file, document, error, saveError);
    list.nextIndex = list.fullPaths.size();
    return list;
}

RomList ClearRomList(const std::string& file, int* saveError) {
    int error = 0;
    SetSaveError(saveError, RemoveListFile(file, &error) ? 0 : error);
    return {};
}
