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
    int lengthSeconds = 1;  // below 0: the field is left empty
    int fadeMs = 500;       // below 0: the field is left empty
};

inline constexpr int kToneHz = 500;

// A complete sound file: voice 0 loops a 32-sample square wave at kToneHz, keyed on, the left
// channel at twice the volume of the right one; the sound CPU waits in a loop.
std::string MakeToneSpc(const FixtureTag& tag = {});

// Writes bytes to a file, replacing it; false on failure.
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace spcfixture
