#pragma once

#include <string>

// Where the program keeps its three files: beside its own executable.
struct FileLocations {
    std::string programFolder;
    std::string settingsPath;  // zsnes.ini
    std::string playlistPath;  // playlist.ini
    std::string romListPath;   // romlist.ini
};

// Joins folder, "/" and file name unchanged (a root folder gives "//zsnes.ini").
FileLocations FileLocationsFor(const std::string& programFolder);
