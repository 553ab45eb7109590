#pragma once

#include <string>

// Creates a new, empty file for a player's captured output and returns its path: in the
// folder named by TEMP, else by TMPDIR, else /tmp; named "OUT", a unique part and ".TMP";
// created exclusively, readable and writable by this user only. "" when it cannot be made
// (a missing or read-only folder).
std::string CreateTempOutputFile();

// Deletes such a file when the program ends. Nothing happens for "" or a path that is not a
// regular file (a folder, a pipe, a link); failures are silent.
void RemoveTempOutputFile(const std::string& path);
