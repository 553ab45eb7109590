#include "playlist.h"

#include "ini_file.h"
#include "player_command.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr const char* kPlays = "Plays";
constexpr const char* kNames = "Real Name";
constexpr const char* kCount = "#";

// No file holds more keys than it has lines.
std::size_t LineCount(const IniDocument& document) {
    const std::string text = document.ToText();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// What the file gives back for a stored value: up to the first line break, unblanked.
std::string AsStored(const std::string& value) {
    const std::string_view cut =
        std::string_view(value).substr(0, value.find_first_of(std::string_view("\0\r\n", 3)));
    const std::size_t first = cut.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return "";
    }
    return std::string(cut.substr(first, cut.find_last_not_of(" \t") - first + 1));
}

}  // namespace

Playlist LoadPlaylist(const std::string& file) {
    const IniDocument document = IniDocument::Load(file);
    const std::optional<std::size_t> count = ParseIniCount(document.Value(kPlays, kCount));
    std::optional<std::size_t> lastKey;
    if (count) {
        const std::size_t lines = LineCount(document);
        lastKey = *count < lines ? *count + 1 : lines;
    }

    Playlist list;
    for (std::size_t k = 0; !lastKey || k <= *lastKey; ++k) {
        const std::string key = std::to_string(k);
        const std::optional<std::string> path = document.Value(kPlays, key);
        const std::optional<std::string> name = document.Value(kNames, key);
        if (!lastKey && !path && !name) {
            break;  // without a usable "#", the keys end where the file's keys end
        }
        if (path && !path->empty()) {
            list.paths.push_back(*path);
            list.names.push_back(name.value_or(""));
            list.nextKey = k + 1;
        }
    }
    return list;
}

Playlist AddPlaylistEntry(const std::string& file, Playlist list, const std::string& path,
                          const std::string& name) {
    const std::string storedPath = AsStored(path);
    if (storedPath.empty() || path == kNoSoundFileChosen) {
        return list;
    }
    const std::string storedName = AsStored(name);
    const std::size_t k = std::max(list.nextKey, list.paths.size());
    list.paths.push_back(storedPath);
    list.names.push_back(storedName);

    if (std::optional<IniDocument> document = IniDocument::LoadForChange(file)) {
        const std::string key = std::to_string(k);
        document->Set(kNames, key, storedName);
        document->Set(kPlays, key, storedPath);
        document->Set(kPlays, kCount, key);
        document->Save(file);
    }
    list.nextKey = k + 1;
    return list;
}

Playlist DeletePlaylistEntry(const std::string& file, Playlist list, std::size_t row) {
    const std::size_t before = list.paths.size();
    if (row >= before || row >= list.names.size()) {
        return list;
    }
    // From one above the highest key in use, however the file's keys stood.
    const std::size_t top = std::max(list.nextKey, before);
    list.paths.erase(list.paths.begin() + static_cast<std::ptrdiff_t>(row));
    list.names.erase(list.names.begin() + static_cast<std::ptrdiff_t>(row));

    if (std::optional<IniDocument> document = IniDocument::LoadForChange(file)) {
        SetNumberedValues(*document, kPlays, list.paths, top);
        SetNumberedValues(*document, kNames, list.names, top);
        document->Set(kPlays, kCount, std::to_string(list.paths.size()));
        document->Save(file);
    }
    list.nextKey = list.paths.size();
    return list;
}

Playlist ClearPlaylist(const std::string& file) {
    RemoveListFile(file);
    return {};
}
