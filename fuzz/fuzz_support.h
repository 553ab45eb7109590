#pragma once

// What the fuzz targets share: a reader of small choices from the input, a UTF-8 check, and
// a stop that names the property that failed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Takes choices from the front of the fuzz input; an exhausted input gives zeros.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data)), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? static_cast<std::uint8_t>(data_[at_++]) : 0; }
    // 0 .. count - 1
    std::size_t Pick(std::size_t count) { return count == 0 ? 0 : Byte() % count; }
    // Up to the next 0xFF byte (taken away), at most limit bytes.
    std::string Text(std::size_t limit = 64) {
        std::string text;
        while (at_ < size_ && text.size() < limit) {
            const char c = data_[at_++];
            if (static_cast<std::uint8_t>(c) == 0xFF) {
                break;
            }
            text += c;
        }
        return text;
    }
    // The next count bytes, fewer where the input ends.
    std::string Bytes(std::size_t count) {
        const std::size_t take = std::min(count, size_ - std::min(at_, size_));
        std::string bytes(data_ + at_, take);
        at_ += take;
        return bytes;
    }
    std::string Rest() {
        std::string rest(data_ + at_, size_ - std::min(at_, size_));
        at_ = size_;
        return rest;
    }

private:
    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// A property that does not hold: said on standard error, then a crash libFuzzer keeps.
#define FUZZ_CHECK(condition, what)                                                          \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)
