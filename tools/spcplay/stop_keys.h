// The two key sequences that end a play: a line break, then "." (stop) or "n" (next song).
#pragma once

#include <cstddef>

namespace spcplay {

enum class KeyAction { None, Stop, Next };

class StopKeyScanner {
public:
    // Reads more of standard input; the first sequence completed decides.
    KeyAction Feed(const char* data, std::size_t size);

private:
    bool atLineStart_ = true;  // the start of input counts as just after a line break
};

}  // namespace spcplay
