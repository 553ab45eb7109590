/*
 * Builds the settings, playlist and ROM list paths by joining strings, after choosing which folder
 * they belong to.
 */
#include "file_locations.h"

#include "companion.h"
#include "user_folders.h"

FileLocations FileLocationsFor(const std::string& programFolder) {
    FileLocations locations;
    locations.programFolder = programFolder;
    locations.companionFolder = programFolder;
    locations.settingsPath = programFolder + "/" + "zsnes.ini";
    locations.playlistPath = programFolder + "/" + "playlist.ini";
    locations.romListPath = programFolder + "/" + "romlist.ini";
    return locations;
}

FileLocations UserFileLocations(const std::string& executableFolder,
                                const std::string& configFolder) {
    const std::string companions = CompanionFolderOf(executableFolder);
    // CompanionFolderOf returning the executable's own folder is what marks a build folder.
    const bool installed = companions != executableFolder;
    FileLocations locations;
    if (HasPortableMark(executableFolder)) {
        locations = FileLocationsFor(executableFolder);
        locations.place = ProgramPlace::Portable;
    } else if (!installed) {
        return FileLocationsFor(executableFolder);
    } else if (configFolder.empty()) {
        // The paths stay empty here, since joining an empty folder would give "/zsnes.ini", a file
        // in the root.
        locations.place = ProgramPlace::Installed;
    } else {
        locations = FileLocationsFor(configFolder);
        locations.place = ProgramPlace::Installed;
    }
    // Must follow FileLocationsFor, which sets companionFolder to the folder of the three files.
    locations.companionFolder = companions;
    return locations;
}
