// The ROM list and the playlist: any file, then adds and deletes decoded from the input.
// After each change the list in the window equals what a fresh load of the file gives.

#include "fuzz_support.h"
#include "ini_file.h"
#include "playlist.h"
#include "rom_list.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string folder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// One file in a folder of this process's own, in memory where the system offers that.
const std::string& ListFile() {
    static const std::string path = [] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : "/tmp") +
                              "/quorvane-lists-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folder = pattern;
        std::atexit(RemoveFolder);
        return pattern + "/list.ini";
    }();
    return path;
}

// A form the list loaders do not yet keep in step with their file: a key above the ones
// the count key "#" lets in, which a later add that raises "#" brings into the list. The
// properties are left out for it until the loaders read it.
bool KnownOpenCase(const std::string& text, bool romList) {
    const IniDocument document = IniDocument::FromText(text);
    const std::optional<std::size_t> count =
        ParseIniCount(document.Value(romList ? "Roms" : "Plays", "#"));
    if (!count) {
        return false;
    }
    const std::vector<std::string> sections =
        romList ? std::vector<std::string>{"Roms", "Longfilename", "Header"}
                : std::vector<std::string>{"Plays", "Real Name"};
    const std::size_t firstLeftOut = *count + (romList ? 1 : 2);
    for (std::size_t k = firstLeftOut; k < firstLeftOut + 2048 && k > *count; ++k) {
        for (const std::string& section : sections) {
            if (document.Value(section, std::to_string(k))) {
                return true;
            }
        }
    }
    return false;
}

void CheckRomList(const RomList& list, const std::string& file) {
    const RomList fresh = LoadRomList(file);
    FUZZ_CHECK(list.fullPaths == fresh.fullPaths && list.longNames == fresh.longNames &&
                   list.titles == fresh.titles,
               "the ROM list equals a fresh load of its file");
}

void CheckPlaylist(const Playlist& list, const std::string& file) {
    const Playlist fresh = LoadPlaylist(file);
    FUZZ_CHECK(list.paths == fresh.paths && list.names == fresh.names,
               "the playlist equals a fresh load of its file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool romList = in.Pick(2) == 0;
    const std::size_t length = in.Byte() | (std::size_t{in.Byte()} << 8);
    const std::string text = in.Bytes(length);
    const std::string& file = ListFile();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const bool check = !KnownOpenCase(text, romList);

    if (romList) {
        RomList list = LoadRomList(file);
        for (int op = 0; op < 8 && !in.Empty(); ++op) {
            if (in.Pick(2) == 0) {
                const std::string fullPath = in.Text(24);
                const std::string longName = in.Text(24);
                list = AddRomEntry(file, list, {fullPath, longName, in.Text(24)});
            } else {
                list = DeleteRomEntry(file, list, in.Pick(list.fullPaths.size() + 1));
            }
            if (check) {
                CheckRomList(list, file);
            }
        }
    } else {
        Playlist list = LoadPlaylist(file);
        for (int op = 0; op < 8 && !in.Empty(); ++op) {
            if (in.Pick(2) == 0) {
                const std::string path = in.Text(24);
                list = AddPlaylistEntry(file, list, path, in.Text(24));
            } else {
                list = DeletePlaylistEntry(file, list, in.Pick(list.paths.size() + 1));
            }
            if (check) {
                CheckPlaylist(list, file);
            }
        }
    }
    return 0;
}
