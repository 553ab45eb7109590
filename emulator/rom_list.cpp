#include "rom_list.h"

#include "ini_file.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr const char* kRoms = "Roms";
constexpr const char* kCountSection = "roms";  // the same section, as the count is read
constexpr const char* kCount = "#";
constexpr const char* kLongNames = "Longfilename";
constexpr const char* kTitles = "Header";

void SaveChanged(const std::string& file, const std::optional<IniDocument>& document) {
    if (document) {
        document->Save(file);
    }
}

}  // namespace

RomList LoadRomList(const std::string& file) {
    const IniDocument document = IniDocument::Load(file);
    const std::optional<std::size_t> count = ParseIniCount(document.Value(kCountSection, kCount));

    RomList list;
    std::size_t lastFilled = 0;  // one past the last index holding any text
    for (std::size_t k = 0; !count || k <= *count; ++k) {
        const std::string key = std::to_string(k);
        const auto path = document.Value(kRoms, key);
        const auto longName = document.Value(kLongNames, key);
        const auto title = document.Value(kTitles, key);
        if (!path && !longName && !title) {
            break;  // the file holds nothing from here on
        }
        list.fullPaths.push_back(path.value_or(""));
        list.longNames.push_back(longName.value_or(""));
        list.titles.push_back(title.value_or(""));
        if (!list.fullPaths.back().empty() || !list.longNames.back().empty() ||
            !list.titles.back().empty()) {
            lastFilled = k + 1;
        }
        if (k == std::numeric_limits<std::size_t>::max()) {
            break;
        }
    }
    // A delete leaves emptied keys at the end of the list.
    list.fullPaths.resize(lastFilled);
    list.longNames.resize(lastFilled);
    list.titles.resize(lastFilled);
    list.nextIndex = lastFilled;
    return list;
}

RomList AddRomEntry(const std::string& file, RomList list, const RomEntry& entry) {
    const std::size_t n = list.nextIndex;
    list.fullPaths.push_back(entry.fullPath);
    list.titles.push_back(entry.title);
    list.longNames.push_back(entry.longName);

    std::optional<IniDocument> document = IniDocument::LoadForChange(file);
    if (document) {
        const std::string key = std::to_string(n);
        document->Set(kTitles, key, entry.title);
        document->Set(kRoms, kCount, key);
        document->Set(kRoms, key, entry.fullPath);
        document->Set(kLongNames, key, entry.longName);
    }
    SaveChanged(file, document);
    list.nextIndex = n + 1;
    return list;
}

RomList DeleteRomEntry(const std::string& file, RomList list, std::size_t row) {
    const std::size_t before = list.fullPaths.size();
    if (row >= before || row >= list.longNames.size() || row >= list.titles.size()) {
        return list;
    }
    // Every entry still in the lists is rewritten, however the next index stood.
    const std::size_t m = std::max(list.nextIndex, before);
    list.fullPaths.erase(list.fullPaths.begin() + static_cast<std::ptrdiff_t>(row));
    list.longNames.erase(list.longNames.begin() + static_cast<std::ptrdiff_t>(row));
    list.titles.erase(list.titles.begin() + static_cast<std::ptrdiff_t>(row));

    std::optional<IniDocument> document = IniDocument::LoadForChange(file);
    if (document) {
        SetNumberedValues(*document, kRoms, list.fullPaths, m);
        SetNumberedValues(*document, kTitles, list.titles, m);
        SetNumberedValues(*document, kLongNames, list.longNames, m);
    }
    SaveChanged(file, document);
    list.nextIndex = list.fullPaths.size();
    return list;
}

RomList ClearRomList(const std::string& file) {
    RemoveListFile(file);
    return {};
}
