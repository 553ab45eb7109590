#pragma once

#include <string>
#include <vector>

// The drive, folder and file lists of the locator windows and the ROM chooser.

// What a user calls a drive: "/" first, then the volumes mounted under /media, /run/media
// and /mnt and the mount that holds the home folder, sorted, without duplicates.
std::vector<std::string> MountedDrives();
// The mount points of a mount table (the text of /proc/self/mounts) that are drives, "/"
// not included, escapes such as "\040" decoded, in the table's order. System and pseudo
// file systems (proc, sysfs, cgroup, overlay, squashfs images, tmpfs under /run) never are.
std::vector<std::string> VolumeMountPoints(const std::string& mountTable,
                                           const std::string& homeFolder);

// "/" and then each folder down to the given one: "/home/u" gives "/", "/home", "/home/u".
// The path is taken as written (repeated and trailing slashes dropped, "." and ".."
// resolved by name); a relative one is taken from the current folder.
std::vector<std::string> FolderChain(const std::string& folder);

// Names of the folders in a folder (links to folders included), sorted without regard to
// letter case. Hidden folders (names starting with ".") are left out. Empty when the
// folder cannot be read.
std::vector<std::string> SubFolders(const std::string& folder);

// Names of the entries in a folder that are not folders (regular files, but also named
// pipes, devices and broken links, which callers must cope with) and whose names match
// one of the patterns, sorted without regard to letter case. Hidden files are listed.
// Empty when the folder cannot be read.
std::vector<std::string> FilesMatching(const std::string& folder, const std::string& patterns);

// Patterns separated by ";" ("*.spc;*.zst", "zsnes.exe"), with "*" for any run of
// characters and "?" for one character, matched without regard to A-Z letter case.
// "", "*" and "*.*" match every name.
bool NameMatchesPatterns(const std::string& name, const std::string& patterns);

bool IsExistingFolder(const std::string& path);

// Why a file given to open cannot be read, as the end of a sentence ("it is a folder."), or
// "" when it is a plain file whose first byte (if any) reads. Never waits on a pipe.
std::string WhyFileCannotBeRead(const std::string& path);

// The process's current folder; "/" when it cannot be told (it was removed, say).
std::string CurrentFolder();
