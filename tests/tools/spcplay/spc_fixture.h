// Test sound files made on the spot: a short SNES sound file that sounds a square tone.
#pragma once

#include <string>

namespace spcfixture {

struct FixtureTag {
    bool present = true;
    bool binary = false;  // numbers stored as binary instead of text
    std::string song = "Square Tone";
    std::string game = "Quorvane Fixtures";
    std::string artist = "Test Artist";
    std::string dumper = "spc fixture";
    std::string comment = "500 Hz, left louder";
    // Text tags: the date field as it stands; binary tags: 2 January 2003, "" for none.
    std::string date = "01/02/2003";
    int lengthSeconds = 1;  // below 0: the field is left empty
    int fadeMs = 500;       // below 0: the field is left empty
    int emulator = 0;       // the emulator byte, at the place of the tag's form
};

inline constexpr int kToneHz = 500;

// A complete sound file: voice 0 loops a 32-sample square wave at kToneHz, keyed on, the left
// channel at twice the volume of the right one; the sound CPU waits in a loop.
std::string MakeToneSpc(const FixtureTag& tag = {});

// Items of an extended tag block: a text (NUL-terminated, padded to whole words), a 32-bit
// number, and a value held in the item's header.
std::string ExtendedText(int id, const std::string& text);
std::string ExtendedNumber(int id, long value);
std::string ExtendedValue(int id, int value);
// The block "xid6", its size and items, to append to a sound file; claimedSize replaces the
// size of the items in its header when given.
std::string ExtendedBlock(const std::string& items, long claimedSize = -1);

// Writes bytes to a file, replacing it; false on failure.
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace spcfixture
