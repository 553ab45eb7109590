#pragma once

#include <string>
#include <vector>

// Starts a program detached from an argument list, never through a shell, and keeps no
// handle to it. False when the program could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);
