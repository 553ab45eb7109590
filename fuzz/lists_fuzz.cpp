// The ROM list and the playlist: any file, then adds and deletes decoded from the input.
// After each change the list in the window, and where its next add goes, equal what a fresh
// load of the file gives.

#include "fuzz_support.h"
#include "playlist.h"
#include "rom_list.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

void CheckRomList(const RomList& list, const std::string& file) {
    const RomList fresh = LoadRomList(file);
    FUZZ_CHECK(list.fullPaths == fresh.fullPaths && list.longNames == fresh.longNames &&
                   list.titles == fresh.titles && list.nextIndex == fresh.nextIndex,
               "the ROM list equals a fresh load of its file");
}

void CheckPlaylist(const Playlist& list, const std::string& file) {
    const Playlist fresh = LoadPlaylist(file);
    FUZZ_CHECK(
        list.paths == fresh.paths && list.names == fresh.names && list.nextKey == fresh.nextKey,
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
            CheckRomList(list, file);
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
            CheckPlaylist(list, file);
        }
    }
    return 0;
}
