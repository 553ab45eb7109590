#include "file_locations.h"

FileLocations FileLocationsFor(const std::string& programFolder) {
    FileLocations locations;
    locations.programFolder = programFolder;
    locations.settingsPath = programFolder + "/" + "zsnes.ini";
    locations.playlistPath = programFolder + "/" + "playlist.ini";
    locations.romListPath = programFolder + "/" + "romlist.ini";
    return locations;
}
