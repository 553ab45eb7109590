#include "playlist.h"

#include "ini_file.h"
#include "player_command.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr const char* kPlays = "Plays";
constexpr const char* kNames = "Real Name";
constexpr const char* kCount = "#";

}  // namespace

Playlist LoadPlaylist(const std::string& file) {
    const IniDocument document = IniDocument::Load(file);
    const std::optional<std::size_t> count = ParseIniCount(document.Value(kPlays, kCount));

    // Keys up to one above "#"; every key the file holds when "#" is not a number. Both
    // sections side by side in key order, each looked up by number.
    const IniDocument::NumberedKeys paths = document.Numbered(kPlays);
    const IniDocument::NumberedKeys names = document.Numbered(kNames);

    Playlist list;
    const std::size_t entries = paths.Count();
    // The file's size shared out among the columns: near what each takes, and no more than
    // the text just read.
    const std::size_t bytes = document.SourceSize() / 2;
    list.paths.reserve(entries, bytes);
    list.names.reserve(entries, bytes);
    for (std::size_t k = paths.Next(0); k != IniDocument::NumberedKeys::kNone;
         k = paths.Next(k + 1)) {
        if (count && k > *count && k - *count != 1) {
            break;
        }
        const std::string_view path = paths.Value(k).value_or(std::string_view());
        if (path.empty()) {
            continue;
        }
        list.paths.emplace_back(path);
        list.names.emplace_back(names.Value(k).value_or(std::string_view()));
        list.nextKey = k + 1;
    }
    return list;
}

Playlist AddPlaylistEntry(const std::string& file, Playlist list, const std::string& path,
                          const std::string& name, int* saveError) {
    SetSaveError(saveError, 0);
    const std::string storedPath = StoredIniValue(path);
    if (storedPath.empty() || path == kNoSoundFileChosen) {
        return list;
    }
    const std::string storedName = StoredIniValue(name);
    const std::size_t k = std::max(list.nextKey, list.paths.size());
    list.paths.push_back(storedPath);
    list.names.push_back(storedName);

    int error = 0;
    std::optional<IniDocument> document = IniDocument::LoadForChange(file, &error);
    list.nextKey = k + 1;
    if (!document) {
        SetSaveError(saveError, error);
        return list;
    }
    const std::string key = std::to_string(k);
    document->Set(kNames, key, storedName);
    document->Set(kPlays, key, storedPath);
    document->Set(kPlays, kCount, key);
    if (!document->Save(file, &error)) {
        SetSaveError(saveError, error);
        return list;
    }
    // The new count lets in the key above it; an entry the file held there is one now.
    const std::string above = std::to_string(k + 1);
    if (std::string path = document->Value(kPlays, above).value_or(""); !path.empty()) {
        list.paths.push_back(std::move(path));
        list.names.push_back(document->Value(kNames, above).value_or(""));
        list.nextKey = k + 2;
    }
    return list;
}

Playlist DeletePlaylistEntry(const std::string& file, Playlist list, std::size_t row,
                             int* saveError) {
    SetSaveError(saveError, 0);
    const std::size_t before = list.paths.size();
    if (row >= before || row >= list.names.size()) {
        return list;
    }
    // From one above the highest key in use, however the file's keys stood.
    const std::size_t top = std::max(list.nextKey, before);
    list.paths.erase(list.paths.begin() + static_cast<std::ptrdiff_t>(row));
    list.names.erase(list.names.begin() + static_cast<std::ptrdiff_t>(row));

    int error = 0;
    std::optional<IniDocument> document = IniDocument::LoadForChange(file, &error);
    if (document) {
        SetNumberedValues(*document, kPlays, list.paths, top);
        SetNumberedValues(*document, kNames, list.names, top);
        document->Set(kPlays, kCount, std::to_string(list.paths.size()));
    }
    SaveListChange(file, document, error, saveError);
    list.nextKey = list.paths.size();
    return list;
}

Playlist ClearPlaylist(const std::string& file, int* saveError) {
    int error = 0;
    SetSaveError(saveError, RemoveListFile(file, &error) ? 0 : error);
    return {};
}
