#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The user's ROM list and its file: sections "Roms" (the count key "#" and the paths),
// "Longfilename" and "Header", keyed by index "0", "1", ...

struct RomEntry {
    std::string fullPath;  // as the ROM field or the chooser gave it
    std::string longName;  // the file name without its last four characters
    std::string title;     // the lower-case internal title, or what stands in for it
};

// The three parallel lists the window shows, and its next free index.
struct RomList {
    std::vector<std::string> fullPaths;  // fullpathname
    std::vector<std::string> longNames;  // longfile
    std::vector<std::string> titles;     // header
    std::size_t nextIndex = 0;           // Label28
};

// Reads the list from the file, which is read once. A missing or unreadable file is an
// empty list. Each index from 0 up to the count key "#" is one entry of all three lists,
// so entries with empty texts read back in step; only a run of indices at the end whose
// keys are all empty (what a delete leaves) is not an entry. Reading also ends at the
// first index for which the file holds none of the three keys. A count key that is not
// all decimal digits ("-1", "x", empty or missing) reads every index the file holds;
// leading zeros are allowed ("05" is 5).
RomList LoadRomList(const std::string& file);

// Appends the entry to the lists and stores it at index `list.nextIndex`, raising it.
RomList AddRomEntry(const std::string& file, RomList list, const RomEntry& entry);

// Removes row `row` from the three lists and stores the remaining entries from index 0
// on, emptying the keys left over; "#" stays. A row that is not in the list changes
// nothing and writes nothing.
RomList DeleteRomEntry(const std::string& file, RomList list, std::size_t row);

// Removes the file (a missing or undeletable file is no error; a folder or a pipe of that
// name is left alone) and gives the empty list.
RomList ClearRomList(const std::string& file);
