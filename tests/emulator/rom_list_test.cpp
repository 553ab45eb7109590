/*
 * Checks that the ROM list in memory and its romlist.ini stay the same through loads, adds,
 * deletes and a clear. The list is three parallel columns of paths, long names and titles, and the
 * file keeps them under the same number in the sections Roms, Longfilename and Header. Each change
 * takes the current list, writes the file and returns the new list, so a test hands the result of
 * one call to the next. The results are compared with exact file bytes, with a fresh load, or with
 * a reference file written one key at a time.
 */
#include "rom_list.h"

#include "ini_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// All three texts carry the name, so a column that slips by one row shows up as a mixed entry.
RomEntry Rom(const std::string& name) {
    return {"/roms/" + name + ".SMC", name, "title of " + name};
}

// Turns the three columns into rows for comparing and checks what must hold for any list: columns
// of equal length, and a next index not below the number of rows. It may be higher, since a file
// can have gaps between its numbers.
std::vector<RomEntry> Entries(const RomList& list) {
    EXPECT_EQ(list.fullPaths.size(), list.longNames.size());
    EXPECT_EQ(list.fullPaths.size(), list.titles.size());
    EXPECT_GE(list.nextIndex, list.fullPaths.size());
    std::vector<RomEntry> entries;
    // The size checks above do not end the test, so the loop stops at the shortest column rather
    // than read past it.
    for (std::size_t i = 0;
         i < list.fullPaths.size() && i < list.longNames.size() && i < list.titles.size(); ++i) {
        entries.push_back({std::string(list.fullPaths[i]), std::string(list.longNames[i]),
                           std::string(list.titles[i])});
    }
    return entries;
}

}  // namespace

// Stands outside the unnamed namespace so that the vector comparison and gtest, which look in the
// namespace of RomEntry, can find it. The same holds for PrintTo below.
bool operator==(const RomEntry& a, const RomEntry& b) {
    return a.fullPath == b.fullPath && a.longName == b.longName && a.title == b.title;
}

void PrintTo(const RomEntry& e, std::ostream* os) {
    *os << "{" << e.fullPath << " | " << e.longName << " | " << e.title << "}";
}

namespace {

// The same changes written one key at a time, each write reading and replacing the file.
void AddKeyByKey(const std::string& file, std::size_t n, const RomEntry& e) {
    // The order of the writes matters for a new file: Header comes first, and "#" stands before
    // the numbered paths in Roms, as NewFileAfterTwoAdds expects. The "#" key holds the index of
    // the last entry, not the number of entries.
    const std::string key = std::to_string(n);
    WriteIniValue(file, "Header", key, e.title);
    WriteIniValue(file, "Roms", "#", key);
    WriteIniValue(file, "Roms", key, e.fullPath);
    WriteIniValue(file, "Longfilename", key, e.longName);
}

// Takes its own copy of the list, so the caller can still pass the unchanged one to
// DeleteRomEntry.
void DeleteKeyByKey(const std::string& file, RomList list, std::size_t row) {
    // Read before the rows are erased, because the keys to rewrite are those of the list as it
    // was.
    const std::size_t m = list.nextIndex;
    list.fullPaths.erase(list.fullPaths.begin() + static_cast<std::ptrdiff_t>(row));
    list.titles.erase(list.titles.begin() + static_cast<std::ptrdiff_t>(row));
    list.longNames.erase(list.longNames.begin() + static_cast<std::ptrdiff_t>(row));
    for (const auto& [section, values] :
         {std::pair{"Roms", &list.fullPaths}, std::pair{"Header", &list.titles},
          std::pair{"Longfilename", &list.longNames}}) {
        // Counts down from m to 0, both included; testing before the decrement keeps the unsigned
        // k from wrapping. With three entries and row 1 deleted, keys 3 and 2 become empty, 1 gets
        // the third text and 0 keeps the first. "#" is not touched.
        for (std::size_t k = m + 1; k-- > 0;) {
            WriteIniValue(file, section, std::to_string(k),
                          std::string(k < values->size() ? (*values)[k] : ""));
        }
    }
}

class RomListTest : public testing::Test {
protected:
    // Adds the entries in turn, writing the file after each, and returns the list that matches it.
    RomList AddAll(RomList list, const std::vector<RomEntry>& entries) {
        for (const RomEntry& e : entries) {
            list = AddRomEntry(file_, std::move(list), e);
        }
        return list;
    }

    // Must be declared before file_, whose initial value is made from it.
    TempFolder folder_;
    // Only a path: no file exists until a test adds an entry or writes one.
    std::string file_ = folder_ / "romlist.ini";
};

TEST_F(RomListTest, NewFileAfterTwoAdds) {
    RomList list = LoadRomList(file_);
    EXPECT_TRUE(Entries(list).empty());
    // Loading a missing file gives an empty list and must not create the file.
    EXPECT_FALSE(std::filesystem::exists(file_));

    const std::vector<RomEntry> roms = {{"C:\\ROMS\\SKYRAC~1.SMC", "Sky Racer", "sky racer"},
                                        {"C:\\ROMS\\STARPI~1.SMC", "Star Pilot", "star pilot"}};
    list = AddRomEntry(file_, std::move(list), roms[0]);
    EXPECT_EQ(ReadFileBytes(file_),
              "[Header]\n0=sky racer\n[Roms]\n#=0\n0=C:\\ROMS\\SKYRAC~1.SMC\n"
              "[Longfilename]\n0=Sky Racer\n");
    list = AddRomEntry(file_, std::move(list), roms[1]);
    EXPECT_EQ(ReadFileBytes(file_),
              "[Header]\n0=sky racer\n1=star pilot\n"
              "[Roms]\n#=1\n0=C:\\ROMS\\SKYRAC~1.SMC\n1=C:\\ROMS\\STARPI~1.SMC\n"
              "[Longfilename]\n0=Sky Racer\n1=Star Pilot\n");
    EXPECT_EQ(Entries(list), roms);
    EXPECT_EQ(Entries(LoadRomList(file_)), roms);
}

TEST_F(RomListTest, DeleteInTheMiddleThenAddAndRestart) {
    RomList list = AddAll({}, {Rom("A"), Rom("B"), Rom("C")});
    // C moves down to key 1. Keys 2 and 3 are left present but empty, and "#" still says 2; the
    // load skips the empty ones.
    list = DeleteRomEntry(file_, std::move(list), 1);
    EXPECT_EQ(Entries(list), (std::vector{Rom("A"), Rom("C")}));
    EXPECT_EQ(ReadFileBytes(file_),
              "[Header]\n0=title of A\n1=title of C\n2=\n3=\n"
              "[Roms]\n#=2\n0=/roms/A.SMC\n1=/roms/C.SMC\n2=\n3=\n"
              "[Longfilename]\n0=A\n1=C\n2=\n3=\n");
    EXPECT_EQ(Entries(LoadRomList(file_)), (std::vector{Rom("A"), Rom("C")}));

    // D takes index 2, the first free one after the delete, and fills the emptied keys there.
    list = AddRomEntry(file_, std::move(list), Rom("D"));
    EXPECT_EQ(ReadIniValue(file_, "Roms", "#"), "2");
    EXPECT_EQ(ReadIniValue(file_, "Roms", "2"), "/roms/D.SMC");
    EXPECT_EQ(Entries(LoadRomList(file_)), (std::vector{Rom("A"), Rom("C"), Rom("D")}));
}

TEST_F(RomListTest, DeleteTheOnlyEntry) {
    RomList list = AddAll({}, {Rom("A")});
    // With one entry the keys 1 and 0 are both emptied. "#" stays 0, which would mean one entry,
    // so it is the empty path that makes the list load as empty.
    list = DeleteRomEntry(file_, std::move(list), 0);
    EXPECT_TRUE(Entries(list).empty());
    EXPECT_EQ(ReadFileBytes(file_),
              "[Header]\n0=\n1=\n[Roms]\n#=0\n0=\n1=\n[Longfilename]\n0=\n1=\n");
    EXPECT_TRUE(Entries(LoadRomList(file_)).empty());
}

TEST_F(RomListTest, DeleteOfARowNotInTheListWritesNothing) {
    RomList list = AddAll({}, {Rom("A"), Rom("B")});
    const std::string before = ReadFileBytes(file_);
    // Row 2 is the first one past the end of a list of two.
    list = DeleteRomEntry(file_, std::move(list), 2);
    EXPECT_EQ(Entries(list), (std::vector{Rom("A"), Rom("B")}));
    EXPECT_EQ(ReadFileBytes(file_), before);
}

TEST_F(RomListTest, ClearRemovesTheFileAndTheNextAddStartsAtZero) {
    RomList list = AddAll({}, {Rom("A"), Rom("B")});
    list = ClearRomList(file_);
    EXPECT_TRUE(Entries(list).empty());
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_TRUE(Entries(LoadRomList(file_)).empty());
    EXPECT_TRUE(Entries(ClearRomList(file_)).empty());  // no file: no harm

    // The numbering starts again because the list returned by the clear is used, not the one from
    // before.
    list = AddRomEntry(file_, std::move(list), Rom("C"));
    EXPECT_EQ(ReadFileBytes(file_),
              "[Header]\n0=title of C\n[Roms]\n#=0\n0=/roms/C.SMC\n[Longfilename]\n0=C\n");
}

// The batch writes must leave exactly the file that one write per key leaves, whatever the
// file looked like before.
TEST_F(RomListTest, ChangesEqualKeyByKeyWrites) {
    // Each change is made twice from the same start: key by key on this file, and by the tested
    // functions on file_.
    const std::string reference = folder_ / "reference.ini";
    // The starts are no content at all, CRLF lines with a comment, a lower-case section and a
    // foreign section, a file without Roms, and one whose last line has no line end.
    const std::vector<std::string> starts = {
        "",
        "; kept\r\n[roms]\r\n#=2\r\n0=/a\r\n1=/b\r\n2=/c\r\n\r\n[Other]\r\nx=1\r\n",
        "[Longfilename]\n0=a\n1=b\n2=c\n[Header]\n0=ta\n1=tb\n2=tc\n",
        "[Roms]\n#=2\n0=/a\n1=/b\n2=/c\n[Header]\n0=ta\n1=tb\n2=tc\n[Longfilename]\n0=a\n1=b\n"
        "2=c",
    };
    for (const std::string& start : starts) {
        for (std::size_t row = 0; row < 3; ++row) {
            WriteFileBytes(file_, start);
            WriteFileBytes(reference, start);
            // The list is filled by hand rather than loaded, since not every start holds these
            // entries. It says three rows and next index 3 whatever the file says.
            RomList list;
            list.fullPaths = {"/a", "/b", "/c"};
            list.longNames = {"a", "b", "c"};
            list.titles = {"ta", "tb", "tc"};
            list.nextIndex = 3;
            // The reference goes first, because the next call moves the list away.
            DeleteKeyByKey(reference, list, row);
            list = DeleteRomEntry(file_, std::move(list), row);
            EXPECT_EQ(ReadFileBytes(file_), ReadFileBytes(reference)) << start << row;

            // Uses the index left by the delete, which is where the add below must write too.
            AddKeyByKey(reference, list.nextIndex, Rom("N"));
            list = AddRomEntry(file_, std::move(list), Rom("N"));
            EXPECT_EQ(ReadFileBytes(file_), ReadFileBytes(reference)) << start << row;
        }
    }
}

// Empty texts are stored empty and still read back in step after a restart; an entry needs a
// path, as only an index that holds one is an entry of the file.
TEST_F(RomListTest, EntriesWithEmptyTextsReadBackInStep) {
    const std::vector<RomEntry> roms = {
        {"Rom File", "", ""},        // "Add" before any ROM was chosen
        {"/roms/ABCD", "", "abcd"},  // a four-character file name
        {"/roms/X.SMC", "X", ""},    // no title
        {"/roms/Sky Racer.smc", "Sky Racer", "sky racer"},
    };
    RomList list = AddAll({}, roms);
    // The default "absent" tells an empty value from a key that was never written.
    EXPECT_EQ(ReadIniValue(file_, "Longfilename", "0", "absent"), "");
    EXPECT_EQ(Entries(LoadRomList(file_)), roms);

    // The short path could not be made, or nothing at all: nothing is added or written.
    const std::string before = ReadFileBytes(file_);
    // A path counts as missing when nothing is left of it: " \t" is only blanks, and "\r\nx" is
    // cut at its line end.
    for (const RomEntry& pathless : {RomEntry{"", "Racer", "racer"}, RomEntry{"", "", ""},
                                     RomEntry{" \t", "A", "a"}, RomEntry{"\r\nx", "A", "a"}}) {
        list = AddRomEntry(file_, std::move(list), pathless);
    }
    EXPECT_EQ(Entries(list), roms);
    EXPECT_EQ(ReadFileBytes(file_), before);

    // Deletes the last row, so the three entries with empty texts must still line up afterwards.
    list = DeleteRomEntry(file_, std::move(list), 3);
    EXPECT_EQ(Entries(LoadRomList(file_)), std::vector(roms.begin(), roms.end() - 1));
}

// Whatever the file holds, the list after a load, an add or a delete is what a fresh load of
// the file gives.
TEST_F(RomListTest, ListStaysInStepWithItsFile) {
    // One change to the list: an add uses entry, a delete uses row.
    struct Step {
        enum { kAdd, kDelete } kind;
        RomEntry entry;
        std::size_t row = 0;
    };
    const auto add = [](RomEntry e) { return Step{Step::kAdd, std::move(e)}; };
    const auto remove = [](std::size_t row) { return Step{Step::kDelete, {}, row}; };
    struct Case {
        const char* name;
        std::string file;
        std::vector<RomEntry> loaded;
        // Run in order on the list that was loaded from the file text; a row number refers to the
        // list as it is at that step.
        std::vector<Step> steps;
        std::vector<RomEntry> after;
    };
    using namespace std::string_literals;
    // Texts for the indexes 0 to 2. A case whose Roms section lacks one of them has texts without
    // a path, which must not become an entry.
    const std::string abc =
        "[Longfilename]\n0=A\n1=B\n2=C\n[Header]\n0=title of A\n1=title of B\n2=title of C\n";
    // A gap closes on the first delete: from A at 0 and C at 2, removing row 0 leaves C alone, and
    // D follows it. In the far-index case a delete that rewrote each key up to the next index
    // would need about 10^12 writes. The index 18446744073709551615 is the largest a 64-bit number
    // can hold, so no next index could follow it. In the last case the path is cut at its line end
    // and trimmed, which leaves "/roms/A.SMC".
    const std::vector<Case> cases = {
        {"a gap below the count",
         "[Roms]\n#=2\n0=/roms/A.SMC\n2=/roms/C.SMC\n" + abc,
         {Rom("A"), Rom("C")},
         {remove(0), add(Rom("D"))},
         {Rom("C"), Rom("D")}},
        {"a gap, then an add above it",
         "[Roms]\n#=2\n0=/roms/A.SMC\n2=/roms/C.SMC\n" + abc,
         {Rom("A"), Rom("C")},
         {add(Rom("D")), remove(2)},
         {Rom("A"), Rom("C")}},
        {"no count, keys out of order",
         "[Roms]\n2=/roms/C.SMC\n0=/roms/A.SMC\n" + abc,
         {Rom("A"), Rom("C")},
         {remove(1)},
         {Rom("A")}},
        {"a NUL in a value",
         "[Roms]\n#=1\n0=/roms/A.SMC\0tail\n1=/roms/B.SMC\n[Longfilename]\n0=A \0x\n1=B\n"
         "[Header]\n0=title of A\n1=title of B\0\n"s,
         {Rom("A"), Rom("B")},
         {remove(1), add(Rom("C"))},
         {Rom("A"), Rom("C")}},
        {"a lone CR in a value",
         "[Roms]\n#=1\n0=/roms/A.SMC\rjunk\n1=/roms/B.SMC\r\n[Longfilename]\n0=A\r1=B\n"
         "[Header]\n0=title of A\n1=title of B\n",
         {Rom("A"), Rom("B")},
         {remove(0)},
         {Rom("B")}},
        {"an empty row in the middle, then last",
         "[Roms]\n#=2\n0=/roms/A.SMC\n1=\n2=/roms/C.SMC\n[Longfilename]\n0=A\n1=\n2=C\n"
         "[Header]\n0=title of A\n1=\n2=title of C\n",
         {Rom("A"), Rom("C")},
         {remove(1), add(Rom("D"))},
         {Rom("A"), Rom("D")}},
        {"texts without a path",
         "[Roms]\n#=1\n0=\n1=/roms/B.SMC\n" + abc,
         {Rom("B")},
         {remove(0)},
         {}},
        {"hand-edited headers",
         "[Roms] ; mine\r#=1\r0=/roms/A.SMC\r1=/roms/B.SMC\r[Longfilename]x\r0=A\r1=B\r"
         "[Header]\t; titles\r0=title of A\r1=title of B\r",
         {Rom("A"), Rom("B")},
         {add(Rom("C")), remove(0)},
         {Rom("B"), Rom("C")}},
        {"a far index: a delete costs no more than its line",
         "[Roms]\n#=1000000000000\n0=/roms/A.SMC\n1000000000000=/roms/C.SMC\n"
         "[Longfilename]\n0=A\n1000000000000=C\n[Header]\n0=title of A\n"
         "1000000000000=title of C\n",
         {Rom("A"), Rom("C")},
         {remove(0), add(Rom("D")), remove(0)},
         {Rom("D")}},
        {"the largest index is no index",
         "[Roms]\n0=/roms/A.SMC\n18446744073709551615=/roms/C.SMC\n[Longfilename]\n0=A\n"
         "[Header]\n0=title of A\n",
         {Rom("A")},
         {add(Rom("B"))},
         {Rom("A"), Rom("B")}},
        {"an add kept as the file keeps it",
         "",
         {},
         {add({" /roms/A.SMC \r\n[Roms]", " A\0junk"s, "title of A\nmore"}), add(Rom("B"))},
         {Rom("A"), Rom("B")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the file of the case before; an empty text then means starting without a
        // file.
        std::filesystem::remove(file_);
        if (!c.file.empty()) {
            WriteFileBytes(file_, c.file);
        }
        RomList list = LoadRomList(file_);
        EXPECT_EQ(Entries(list), c.loaded);
        for (const Step& step : c.steps) {
            list = step.kind == Step::kAdd ? AddRomEntry(file_, std::move(list), step.entry)
                                           : DeleteRomEntry(file_, std::move(list), step.row);
            // Loading after every step, not just at the end, shows which step lets the list and
            // its file drift apart.
            const RomList fresh = LoadRomList(file_);
            EXPECT_EQ(Entries(list), Entries(fresh));
            // A wrong next index is not visible in the rows, but it would send the next add to
            // another key than after a restart.
            EXPECT_EQ(list.nextIndex, fresh.nextIndex);
        }
        EXPECT_EQ(Entries(list), c.after);
    }
}

// The count is the last index to read, so "#=1" gives two entries. A count above what the file
// holds, even one too large for a 64-bit number, gives all of them, and so does a missing count or
// one that is not a plain number.
TEST_F(RomListTest, CountKeyDecidesHowFarToRead) {
    const std::string entries =
        "0=/roms/A.SMC\n1=/roms/B.SMC\n2=/roms/C.SMC\n"
        "[Longfilename]\n0=A\n1=B\n2=C\n[Header]\n0=title of A\n1=title of B\n2=title of C\n";
    struct Case {
        const char* countLine;
        // How many of the entries A, B and C are read, from the front.
        std::size_t expected;
    };
    const Case cases[] = {
        {"#=0\n", 1},   {"#=1\n", 2},
        {"#=2\n", 3},   {"#=05\n", 3},  // decimal 5; the file holds no more than three
        {"#=001\n", 2}, {"#=99999999999999999999\n", 3},
        {"#=-1\n", 3},  // not a number: every entry the file holds
        {"#=x\n", 3},   {"#=1x\n", 3},
        {"#=\n", 3},    {"", 3},
    };
    const std::vector<RomEntry> all = {Rom("A"), Rom("B"), Rom("C")};
    for (const Case& c : cases) {
        // The section name is in lower case here and must still be found.
        WriteFileBytes(file_, "[roms]\n" + std::string(c.countLine) + entries);
        EXPECT_EQ(Entries(LoadRomList(file_)),
                  std::vector(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.expected)))
            << c.countLine;
    }
    // A huge count over an empty section must end with an empty list instead of stepping through
    // the numbers.
    WriteFileBytes(file_, "[Roms]\n#=99999999999999999999\n");
    EXPECT_TRUE(Entries(LoadRomList(file_)).empty());
}

// A romlist.ini that is not a readable file reads as empty and is never replaced.
TEST_F(RomListTest, UnusableFileIsLeftAlone) {
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so the load
    // has to return without doing that.
    ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
    EXPECT_TRUE(Entries(LoadRomList(file_)).empty());
    RomList list = AddRomEntry(file_, {}, Rom("A"));
    // The entry is in the list although it could not be stored.
    EXPECT_EQ(Entries(list), std::vector{Rom("A")});
    list = DeleteRomEntry(file_, std::move(list), 0);
    ClearRomList(file_);
    EXPECT_TRUE(std::filesystem::is_fifo(file_));
    // Frees the name for the second half, where a directory stands in place of the file.
    std::filesystem::remove(file_);

    std::filesystem::create_directory(file_);
    // A file inside shows that neither the add nor the clear removes the directory or its content.
    WriteFileBytes(folder_ / "romlist.ini/inside", "x");
    AddRomEntry(file_, {}, Rom("A"));
    ClearRomList(file_);
    EXPECT_EQ(ReadFileBytes(folder_ / "romlist.ini/inside"), "x");
}

}  // namespace
