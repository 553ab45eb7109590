#pragma once

// Large list files for the window tests, written in one go as a long run of adds leaves
// them: entry k of the ROM list is "/roms/ROMk.SMC", "Rom k", "title k"; of the playlist
// "/music/SONGk.SPC", "Song k".

#include "temp_folder.h"

#include <cstddef>
#include <string>

inline void WriteRomListFile(const std::string& file, std::size_t n) {
    std::string headers = "[Header]\n";
    std::string roms = "[Roms]\n#=" + std::to_string(n - 1) + "\n";
    std::string longNames = "[Longfilename]\n";
    for (std::size_t k = 0; k < n; ++k) {
        const std::string key = std::to_string(k);
        headers += key + "=title " + key + "\n";
        roms += key + "=/roms/ROM" + key + ".SMC\n";
        longNames += key + "=Rom " + key + "\n";
    }
    WriteFileBytes(file, headers + roms + longNames);
}

inline void WritePlaylistFile(const std::string& file, std::size_t n) {
    std::string names = "[Real Name]\n";
    std::string plays = "[Plays]\n#=" + std::to_string(n - 1) + "\n";
    for (std::size_t k = 0; k < n; ++k) {
        const std::string key = std::to_string(k);
        names += key + "=Song " + key + "\n";
        plays += key + "=/music/SONG" + key + ".SPC\n";
    }
    WriteFileBytes(file, names + plays);
}
