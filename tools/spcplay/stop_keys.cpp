/*
 * Finds a stop key only as the first character of a line. The line-start state outlives each call,
 * so a line break and its key may arrive in separate reads.
 */
#include "stop_keys.h"

namespace spcplay {

KeyAction StopKeyScanner::Feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            atLineStart_ = true;
            continue;
        }
        if (atLineStart_ && c == '.') {
            return KeyAction::Stop;
        }
        if (atLineStart_ && (c == 'n' || c == 'N')) {
            return KeyAction::Next;
        }
        atLineStart_ = false;
    }
    return KeyAction::None;
}

}  // namespace spcplay
