#include "rom_chooser.h"

#include <cstddef>
#include <string_view>

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string JoinFolderFile(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

std::string ChooserTitle(const std::string& readTitle) {
    // Kept as the ROM list file will give it back: a stored value ends at its first NUL,
    // CR or LF and is read without its outer blanks.
    std::string title = readTitle.substr(0, readTitle.find_first_of(std::string_view("\0\r\n", 3)));
    const std::size_t first = title.find_first_not_of(" \t");
    title = first == std::string::npos
                ? std::string()
                : title.substr(first, title.find_last_not_of(" \t") - first + 1);
    for (char& c : title) {
        c = AsciiLower(c);
    }
    if (title.empty() || title == "0") {
        return std::string(kInvalidHeader);
    }
    return title;
}

std::string LongFileName(const std::string& name) {
    // Walk back over four characters, each a lead byte and its continuation bytes.
    std::size_t end = name.size();
    for (int dropped = 0; dropped < 4; ++dropped) {
        if (end == 0) {
            return "";
        }
        --end;
        while (end > 0 && IsContinuationByte(name[end])) {
            --end;
        }
    }
    return name.substr(0, end);
}
