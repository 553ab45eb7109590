#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The settings file: one section of zsnes.ini holding a flat image of the main window's
// controls. These are its value forms, its keys and how it is written.

inline constexpr std::string_view kSettingsSection = "General";

// The keys written when the main window closes, in the order written: the 40 option and
// path keys, then "Realnames" and "RomDisplay".
extern const std::array<std::string_view, 42> kSettingsKeys;
// The player tab's "Song lengths from tags" box, written after those 42; a file written
// before the box existed reads as unticked.
inline constexpr std::string_view kSongLengthsKey = "SPC6";

// Key and value pairs, in the order they are written.
using SettingValues = std::vector<std::pair<std::string, std::string>>;

// Each parser gives nothing for a text of another form, so that the caller keeps the
// control's current value.
// Tick value: "0" unticked, "1" ticked, "2" grey.
std::optional<int> ParseTickValue(std::string_view text);
// Choice value of an option button: "True" or "False".
std::optional<bool> ParseChoiceValue(std::string_view text);
// A plain decimal number (optional "-", digits only) within [minimum, maximum].
std::optional<int> ParseWholeNumber(std::string_view text, int minimum, int maximum);
// A colour: a whole number from 0 to 16777215 (blue * 65536 + green * 256 + red).
std::optional<int> ParseColour(std::string_view text);
// The ROM list display choice: "1", "2" or "3".
std::optional<int> ParseRomDisplay(std::string_view text);
// The playlist display: "no" shows full paths; anything else, absence included, names.
bool PlaylistShowsFullPaths(std::string_view realNames);
// A free text that the restore replaces with a placeholder when it is empty.
std::string TextOr(const std::string& text, std::string_view placeholder);

std::string TickValue(int value);
std::string ChoiceValue(bool selected);

// Writes the pairs into one parsed copy of the file at path and replaces the file once,
// atomically. The result is the file that key-by-key writes would give: values replaced in
// place, missing keys appended to the section, every other line byte for byte. False when
// the file could not be written (the old file then stays as it was), with the reason in
// *error when given.
bool SaveSettings(const std::string& path, const SettingValues& values, int* error = nullptr);

// The pairs of `now` that `start` does not hold with the same value: what has changed since
// `start` was taken, in the order of `now`.
SettingValues ChangedSettings(const SettingValues& start, const SettingValues& now);

// Deletes the file at path; every failure is ignored. A folder is never removed.
void DeleteFileQuietly(const std::string& path);
