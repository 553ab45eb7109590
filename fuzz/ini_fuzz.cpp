// The INI layer: any text, then a sequence of writes and reads decoded from the input. After
// each write every line it did not touch stays byte for byte and the written value reads
// back, from the document and from its text parsed afresh; every read agrees with a fresh
// parse of the text.

#include "fuzz_support.h"
#include "ini_file.h"

#include <string>
#include <vector>

namespace {

const char* const kNames[] = {"General", "general", " Roms ",    "Roms",  "#",      "0",
                              "1",       "10",      "Real Name", "Plays", "Header", "Longfilename",
                              "SPC1",    "x"};

std::string Name(FuzzInput& in) {
    const std::size_t pick = in.Pick(std::size(kNames) + 1);
    return pick < std::size(kNames) ? kNames[pick] : in.Text(12);
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool Usable(std::string_view name, bool key) {
    name = Trim(name);
    return !name.empty() && name.find_first_of(std::string_view("\0\r\n", 3)) == name.npos &&
           (!key || (name.find('=') == name.npos && name.front() != '['));
}

// The text's lines, each with the line end that ends it: LF, CR LF or a lone CR.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        } else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            end += 2;
        } else {
            end += 1;
        }
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// One write changes one line, inserts one, or appends a section with its key (giving the
// last line its line end when it had none); everything else stays as it was.
void CheckUntouchedLines(const std::string& before, const std::string& after) {
    const std::vector<std::string> old = Lines(before);
    const std::vector<std::string> now = Lines(after);
    std::size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t oldChanged = old.size() - prefix - suffix;
    const std::size_t newChanged = now.size() - prefix - suffix;
    FUZZ_CHECK(oldChanged <= 1 && newChanged <= 3, "a write changes one place only");
    if (oldChanged == 1) {
        const std::string& was = old[prefix];
        const std::string& is = now[prefix];
        const bool lastLineEnded = prefix == old.size() - 1 && was.back() != '\n' &&
                                   was.back() != '\r' && is.compare(0, was.size(), was) == 0;
        const std::size_t equals = was.find('=');
        const bool valueChanged = newChanged == 1 && equals != std::string::npos &&
                                  is.compare(0, equals + 1, was, 0, equals + 1) == 0;
        FUZZ_CHECK(lastLineEnded || valueChanged, "a changed line keeps its key or its bytes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::size_t length = in.Byte() | (std::size_t{in.Byte()} << 8);
    std::string text = in.Bytes(length);
    IniDocument document = IniDocument::FromText(text);
    FUZZ_CHECK(document.ToText() == text, "a parsed text gives back its bytes");

    for (int op = 0; op < 24 && !in.Empty(); ++op) {
        const std::string section = Name(in);
        const std::string key = Name(in);
        if (in.Pick(2) == 0) {
            const std::string value = in.Text(40);
            const std::string before = document.ToText();
            document.Set(section, key, value);
            const std::string after = document.ToText();
            if (!Usable(section, false) || !Usable(key, true)) {
                FUZZ_CHECK(after == before, "an unusable name writes nothing");
                continue;
            }
            CheckUntouchedLines(before, after);
            const std::string cut = value.substr(0, value.find_first_of(std::string("\0\r\n", 3)));
            const std::string expected(Trim(cut));
            FUZZ_CHECK(document.Value(section, key) == expected, "a written value reads back");
            FUZZ_CHECK(IniDocument::FromText(after).Value(section, key) == expected,
                       "a written value reads back from the file");
        } else {
            FUZZ_CHECK(document.Value(section, key) ==
                           IniDocument::FromText(document.ToText()).Value(section, key),
                       "a read agrees with the file");
        }
    }
    return 0;
}
