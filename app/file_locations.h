#pragma once

#include <string>

// How the program was put where it runs from; it decides where the user's files live.
enum class ProgramPlace {
    BuildFolder,  // a build folder, or any copy of one: the files beside the program
    Portable,     // a "portable.txt" beside the program: the files beside it too
    Installed,    // the private folder of companions stands beside: the user's config folder
};

// Where the program keeps its three files, and where its companions are.
struct FileLocations {
    ProgramPlace place = ProgramPlace::BuildFolder;
    // The folder of the three files, and the picture folder's default: the program's own
    // folder, or the user's config folder when the program is installed.
    std::string programFolder;
    // pkunzip, spcplay and the sound module.
    std::string companionFolder;
    std::string settingsPath;  // zsnes.ini
    std::string playlistPath;  // playlist.ini
    std::string romListPath;   // romlist.ini
};

// Everything in one folder, the companions too. Joins folder, "/" and file name unchanged
// (a root folder gives "//zsnes.ini").
FileLocations FileLocationsFor(const std::string& programFolder);

// The rule, decided once at start from the folder of the program's executable: a
// "portable.txt" beside the program keeps the files beside it; else a program whose private
// folder of companions stands beside its own folder (an install with any prefix) keeps them
// in configFolder (the user's config folder), and never writes beside itself; else (a build
// folder) they stay beside the program. An installed program with no config folder ("": no
// home folder) gets empty paths, which nothing can be written to.
FileLocations UserFileLocations(const std::string& executableFolder,
                                const std::string& configFolder);
