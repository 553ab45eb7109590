/*
 * Checks that a TextList behaves like a vector of strings when texts are added, erased, cleared
 * and compared. From builds a list one push_back at a time, and the erase test holds the shortened
 * list against both a plain vector and such a freshly built list.
 */
#include "text_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using Strings = std::vector<std::string>;

TextList From(const Strings& texts) {
    TextList list;
    for (const std::string& text : texts) {
        list.push_back(text);
    }
    return list;
}

}  // namespace

// Every erase leaves the list a fresh one of the remaining texts would be, bytes and all.
TEST(TextList, EraseKeepsTheOtherTextsWhole) {
    // Empty texts, a NUL inside a text and bytes that are not UTF-8 must all survive the removal
    // of a neighbour.
    const Strings texts = {"/roms/a.smc", "", "b\0c"s, "\xFF\xFE", "", "last one"};
    for (std::size_t row = 0; row < texts.size(); ++row) {
        TextList list = From(texts);
        const auto next = list.erase(list.begin() + static_cast<std::ptrdiff_t>(row));
        Strings expected = texts;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(row));
        EXPECT_EQ(list, expected) << row;
        EXPECT_EQ(list, From(expected)) << row;
        // The returned iterator stands at the erased row, which now holds the following text or,
        // after the last row, is the end.
        EXPECT_EQ(next - list.begin(), static_cast<std::ptrdiff_t>(row));
        // An add after the erase must land at the end, whichever row went.
        list.push_back("added");
        EXPECT_EQ(list.back(), "added");
    }
}

TEST(TextList, ComparesTextByText) {
    EXPECT_EQ(TextList({"a", "", "b"}), (Strings{"a", "", "b"}));
    // Both sides hold the same bytes "ab"; only the border between the texts tells them apart.
    EXPECT_NE(TextList({"ab"}), (Strings{"a", "b"}));
    EXPECT_NE(TextList({"a", "b"}), (Strings{"a"}));
    EXPECT_NE(TextList({"a", ""}), TextList({"a"}));
    EXPECT_EQ(TextList(), Strings());
    TextList list = {"x", "y"};
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list, TextList());
}
