// The player's text on standard output and standard error. Neither ever holds the play up: a
// stream that takes nothing for a moment (a pipe that nobody reads) is given up, and the text
// it would have received is dropped, so playing, its length and the stop keys never depend on
// a reader.
#pragma once

#include <string>

namespace spcplay {

// How long one text may wait for a stream to take it.
inline constexpr int kOutputWaitMs = 200;

// Writes text to standard output, or drops it once standard output has been given up; the
// first drop says so in one line on standard error.
void PrintOut(const std::string& text);

// Writes one line to standard error, "spcplay: " first.
void PrintError(const std::string& message);

}  // namespace spcplay
