/*
 * Converts between the text of the settings file and the values of the main window's controls, and
 * writes changed settings back. The parsers accept only exact spellings and give none otherwise,
 * while the small formatters produce texts that the parsers read back. ChangedSettings narrows a
 * snapshot to the pairs that differ, in the form SaveSettings takes, which applies them to one
 * parsed copy and saves once. Nothing here keeps state between calls.
 */
#include "settings.h"

#include "ini_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

const std::array<std::string_view, 42> kSettingsKeys = {
    "loop",       "Debug",   "1",          "2",        "mins",     "secs",      "3",
    "4",          "5",       "6",          "7",        "8",        "9",         "10",
    "11",         "12",      "13",         "14",       "15",       "16",        "22",
    "20",         "23",      "25",         "26",       "Res",      "Center",    "SoundRate",
    "SoundRate2", "Slider1", "Slider2",    "Slider3",  "SPC1",     "SPC2",      "SPC3",
    "SPC4",       "SPC5",    "SPCPlayDir", "ZsnesDir", "SavedDir", "Realnames", "RomDisplay",
};

// The whole text must match, so "01" or " 1" gives none.
std::optional<int> ParseTickValue(std::string_view text) {
    if (text == "0" || text == "1" || text == "2") {
        return text[0] - '0';
    }
    return std::nullopt;
}

std::optional<bool> ParseChoiceValue(std::string_view text) {
    if (text == "True") {
        return true;
    }
    if (text == "False") {
        return false;
    }
    return std::nullopt;
}

std::optional<int> ParseWholeNumber(std::string_view text, int minimum, int maximum) {
    // The sign is dropped only for the digit check, which refuses "", "-" and "+5"; the conversion
    // below reads the full text.
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    // Wider than int so that the range is checked before narrowing: "16777216" as a colour parses,
    // then fails against 16777215. Digits too many even for this type come back as an error.
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum ||
        value > maximum) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<int> ParseColour(std::string_view text) {
    return ParseWholeNumber(text, 0, 0xFFFFFF);
}

std::optional<int> ParseRomDisplay(std::string_view text) {
    if (text == "1" || text == "2" || text == "3") {
        return text[0] - '0';
    }
    return std::nullopt;
}

bool PlaylistShowsFullPaths(std::string_view realNames) {
    return realNames == "no";
}

std::string TextOr(const std::string& text, std::string_view placeholder) {
    return text.empty() ? std::string(placeholder) : text;
}

std::string TickValue(int value) {
    return std::to_string(value);
}

std::string ChoiceValue(bool selected) {
    return selected ? "True" : "False";
}

bool SaveSettings(const std::string& path, const SettingValues& values, int* error) {
    // A file that is there but cannot be read is left alone: rewriting it would lose keys.
    std::optional<IniDocument> document = IniDocument::LoadForChange(path, error);
    if (!document) {
        return false;
    }
    const std::string section(kSettingsSection);
    for (const auto& [key, value] : values) {
        document->Set(section, key, value);
    }
    return document->Save(path, error);
}

SettingValues ChangedSettings(const SettingValues& start, const SettingValues& now) {
    SettingValues changed;
    for (const auto& pair : now) {
        // Key and value are compared together, so a new key counts as changed too. A key found
        // only in `start` is not reported.
        if (std::find(start.begin(), start.end(), pair) == start.end()) {
            changed.push_back(pair);
        }
    }
    return changed;
}

void DeleteFileQuietly(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::error_code error;
    // The link itself is examined, not its target, so a link to a folder is removed and the folder
    // stays. Without this test, remove would delete an empty folder.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        return;
    }
    std::filesystem::remove(path, error);
}
