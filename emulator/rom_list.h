#pragma once

#include "text_list.h"

#include <cstddef>
#include <string>

// The user's ROM list and its file: sections "Roms" (the count key "#" and the paths),
// "Longfilename" and "Header", keyed by index "0", "1", ...

// Each change that writes the file sets *saveError, when given: 0 when the file holds the
// change (or needed none), else why it could not be written (an errno value, or
// kNotARegularFile of ini_file.h). The list given back holds the change either way.

struct RomEntry {
    std::string fullPath;  // as the ROM field or the chooser gave it
    std::string longName;  // the file name without its last four characters
    std::string title;     // the lower-case internal title, or what stands in for it
};

// The three parallel lists the window shows, and its next free index.
struct RomList {
    TextList fullPaths;         // fullpathname
    TextList longNames;         // longfile
    TextList titles;            // header
    std::size_t nextIndex = 0;  // Label28
};

// Reads the list from the file, which is read once. A missing or unreadable file is an
// empty list. Every index from 0 up to the count key "#" whose "Roms" key holds a path is an
// entry, in index order, with the long name and title of the same index (empty ones stay in
// step); an index without a path (a gap, or the emptied keys a delete leaves) is none. A
// count key that is not all decimal digits ("-1", "x", empty or missing) reads every index
// the file holds; leading zeros are allowed ("05" is 5). The next index is one past the last
// entry's.
RomList LoadRomList(const std::string& file);

// Appends the entry to the lists and stores it at index `list.nextIndex`, raising it. The
// texts are kept as the file will give them back: up to their first NUL or line break,
// without surrounding blanks. An entry whose path is then empty would read back as none: it
// changes nothing and writes nothing.
RomList AddRomEntry(const std::string& file, RomList list, const RomEntry& entry,
                    int* saveError = nullptr);

// Removes row `row` from the three lists and stores the remaining entries from index 0
// on, emptying the keys left over; "#" stays. A row that is not in the list changes
// nothing and writes nothing.
RomList DeleteRomEntry(const std::string& file, RomList list, std::size_t row,
                       int* saveError = nullptr);

// Removes the file and gives the empty list. A missing file is no error; a folder or a pipe
// of that name is left alone; a file that cannot be removed is reported in *saveError.
RomList ClearRomList(const std::string& file, int* saveError = nullptr);
