#pragma once

// Looking at an outside program before starting it for real: the first bytes of its file,
// and what it prints for a command line that only asks it something.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Up to `size` bytes from the start of the file; nothing when it cannot be read.
std::optional<std::string> ReadFileHead(const std::string& path, std::size_t size);

struct BriefRun {
    int status = -1;     // the exit status; -1 when it did not exit by itself
    std::string output;  // its standard output and error together, the first 64 KiB
};

// Runs a program that is expected to print something and end, for at most `limit`. It can
// reach no display, terminal or sound device: no DISPLAY or WAYLAND_DISPLAY, SDL's dummy
// drivers, the null device as input, a session of its own. One still running at the limit
// is killed with its process group. Nothing when it could not be started.
std::optional<BriefRun> RunBriefly(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds limit);
