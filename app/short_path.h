#pragma once

#include <string>

class UserDialogs;

// The path handed to the outside programs: the path itself when it exists; otherwise
// "File not found!" (title "Quorvane") is shown and "" returned.
std::string ToShortPath(const std::string& path, UserDialogs& dialogs);
