#pragma once

#include <string>

// Where a companion program is: programFolder/name when that is an executable file,
// else the first executable file of that name in a folder of PATH (relative and empty
// PATH entries are skipped), else "".
std::string FindCompanion(const std::string& name, const std::string& programFolder);

// The folder part of a path: "/usr/bin/zsnes" gives "/usr/bin", "/zsnes" gives "/", a name
// without "/" gives "".
std::string FolderOf(const std::string& path);
