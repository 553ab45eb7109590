#pragma once

#include <string>

// The user's config folder for this program: "$XDG_CONFIG_HOME/Quorvane", or
// "~/.config/Quorvane" when that is unset, empty or not absolute. "" when this user has no
// home folder at all.
std::string UserConfigFolder();

// Makes a folder with its missing parents (each 0700, as the base directory rules ask).
// True when it is a folder afterwards.
bool MakeFolderWithParents(const std::string& folder);

// A "portable.txt" stands in the folder (a file, or a link to one).
bool HasPortableMark(const std::string& programFolder);
