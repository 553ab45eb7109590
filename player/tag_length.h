#pragma once

#include <optional>
#include <string>

// The play time that a sound file's tags give, fade included, in whole seconds for the timed
// run's count. Only the file's tag areas are read. Nothing for a file whose tags give no
// length, and for one that is no sound file or cannot be read.
std::optional<int> TaggedPlaySeconds(const std::string& path);
