#pragma once

#include "text_list.h"

#include <cstddef>
#include <string>

// The sound-file playlist and its file: section "Plays" holds the count key "#" and the
// paths, section "Real Name" the display names, both keyed by "0", "1", ...

// Each change that writes the file sets *saveError, when given: 0 when the file holds the
// change (or needed none), else why it could not be written (an errno value, or
// kNotARegularFile of ini_file.h). The list given back holds the change either way.

// The two parallel lists the window shows, and the key the next entry is stored at.
struct Playlist {
    TextList paths;           // List1: the sound files' paths
    TextList names;           // List2: their display names
    std::size_t nextKey = 0;  // the number of entries, unless the file had gaps
};

// Reads the playlist; the file is read once. A missing or unreadable file is an empty list.
// Every key up to one above "#" whose path is not empty is an entry, in key order, with the
// name of the same key (empty names stay in step). A "#" that is not a decimal number ("-1",
// "abc", none) reads every key the file holds. Leading zeros ("05") are allowed in "#".
Playlist LoadPlaylist(const std::string& file);

// Appends the entry and stores it at key `list.nextKey`: "Real Name", then "Plays", then
// "#" = that key; the file is written once. A path that is "", blank or the "Sound File"
// placeholder changes nothing. Texts are kept as the file will give them back: up to their
// first line break, without surrounding blanks. The new "#" lets in the key above it: an
// entry that the file held there, beyond the old count, joins the list too.
Playlist AddPlaylistEntry(const std::string& file, Playlist list, const std::string& path,
                          const std::string& name, int* saveError = nullptr);

// Removes row `row` from both lists and stores the remaining entries from key 0 on, in
// "Plays" and then "Real Name", each from the highest key in use plus one down to 0 (keys
// past the last entry emptied), then "#" = the number left. The file is written once and
// ends as key-by-key writes in that order would leave it. A row not in the list changes
// nothing and writes nothing.
Playlist DeletePlaylistEntry(const std::string& file, Playlist list, std::size_t row,
                             int* saveError = nullptr);

// Removes the file and gives the empty list. A missing file is no error; a folder or a pipe
// of that name is left alone; a file that cannot be removed is reported in *saveError.
Playlist ClearPlaylist(const std::string& file, int* saveError = nullptr);
