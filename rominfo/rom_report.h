#pragma once

#include "rom_image.h"

#include <cstdint>
#include <string>
#include <string_view>

// The eight texts of the ROM Information window, named like its boxes. Multi-line texts use
// CR LF. A NUL byte of the title stays in txtGameName as the character U+0000.
struct RomReport {
    std::string txtRomMakeup = "Rom Makeup";
    std::string txtRomType = "Rom Type";
    std::string txtRomSize = "Rom Size";
    std::string txtGameName = "Game Name";
    std::string txtCountry = "Country";
    std::string txtLicense = "Lisence";
    std::string txtGameVersion = "Game Version";
    std::string txtAdditional;  // the ROM file's path until the notes replace it
    // false when the file could not be opened or read: the boxes are then shown disabled,
    // each with its initial text and txtAdditional with the path.
    bool enabled = true;
};

// The whole decoding of one ROM file. After the header's own notes (or the text saying there
// are none) comes the checksum note, for which the image is read once more, whole.
RomReport DecodeRomHeader(const std::string& path);
// The same over an image already opened; path is the name the notes quote.
RomReport DecodeRomHeader(const std::string& path, RomImage& image);

// The region named by a header's country code.
std::string CountryName(std::uint8_t code);

// First character upper case, all the others lower case; only A-Z and a-z change, so length,
// spaces, NULs and every other character stay.
std::string CapitalizeTitle(std::string_view text);
