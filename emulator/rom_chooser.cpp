#include "rom_chooser.h"

#include <cstddef>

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
    std::string title = readTitle;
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
