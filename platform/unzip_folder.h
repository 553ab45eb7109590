#pragma once

#include <string>

// The one folder that archives are unpacked into: "$XDG_CACHE_HOME/Quorvane", or
// "~/.cache/Quorvane" when that is unset, empty or not absolute. "" when this user has
// no home folder at all.
std::string UnzipFolder();

// Makes the unzip folder with its parents. True when it is a folder afterwards.
bool MakeUnzipFolder();
