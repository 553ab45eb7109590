#pragma once

// The logs of the stand-in programs: their arguments, one a line, and for the unpacker its
// process id last. A stand-in writes its log beside and renames it, so a log that is there
// is whole.

#include "temp_folder.h"

#include <string>
#include <sys/types.h>
#include <vector>

inline std::vector<std::string> StandInLines(const std::string& log) {
    const std::string text = ReadFileBytes(log);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The process id the stand-in unpacker wrote last; 0 when its log holds none.
inline pid_t StandInPid(const std::string& log) {
    const std::vector<std::string> lines = StandInLines(log);
    return lines.empty() ? 0 : static_cast<pid_t>(std::stoi(lines.back()));
}
