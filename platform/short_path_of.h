#pragma once

#include <string>

// The form of a path that the outside programs are given: the path itself when a file or
// folder exists there (this platform has no short names); "" when nothing does.
std::string ShortPathOf(const std::string& path);
