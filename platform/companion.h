#pragma once

#include <string>
#include <string_view>

// Where a companion program is: programFolder/name when that is an executable file,
// else the first executable file of that name in a folder of PATH (relative and empty
// PATH entries are skipped), else "".
std::string FindCompanion(const std::string& name, const std::string& programFolder);

// The folder part of a path: "/usr/bin/zsnes" gives "/usr/bin", "/zsnes" gives "/", a name
// without "/" gives "".
std::string FolderOf(const std::string& path);

// Where a locator for the program `name` starts: while its field still shows `placeholder`
// (first use), the folder of the program FindCompanion(name, programFolder) finds, if any;
// else `savedFolder`.
std::string LocatorStartFolder(const std::string& savedFolder, std::string_view shown,
                               std::string_view placeholder, const std::string& name,
                               const std::string& programFolder);

// Where the companions (pkunzip, spcplay, the sound module) of a program in programFolder
// are: the private folder that an install puts beside the program's own folder
// ("../libexec/quorvane" seen from "bin"), when it stands there; else programFolder.
std::string CompanionFolderOf(const std::string& programFolder);

// The same for the running program (the folder of its executable).
std::string CompanionFolder();

// The folder of the running program's executable, through any link to it, with the bytes
// the file system gives (Qt's application folder is decoded and would lose the bytes of a
// name that is not UTF-8).
std::string ExecutableFolder();
