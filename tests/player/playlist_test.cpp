/*
 * Drives the playlist functions on real files in a temporary folder and compares what they write,
 * byte for byte, with expected text. The fixture's Add, Delete and Clear pass list_ through the
 * function under test, store its result, repeat the change on a second file with single-key
 * writes, and then call Check. Check compares the two files and reloads the first to see that
 * memory and disk agree. Tests that call the playlist functions directly leave the second file
 * behind, so they compare with a reload themselves instead of using Check.
 */
#include "playlist.h"

#include "ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using namespace std::string_literals;

// A file that cannot be opened reads as "", the same as an empty one, so a test that cares whether
// the file exists has to ask separately, as Clear does.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the caller goes on to load it.
void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Keeps a second copy of the file changed key by key, one read and one write per key, as
// the file has always been written; every change must leave both files the same.
class PlaylistFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so this has to be a writable array; folder_ is set
        // afterwards to get the finished name.
        char pattern[] = "/tmp/quorvane-playlist-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        file_ = folder_ + "/playlist.ini";
        keyByKey_ = folder_ + "/key-by-key.ini";
    }
    void TearDown() override { fs::remove_all(folder_); }

    void Start(const std::string& text) {
        WriteWhole(file_, text);
        WriteWhole(keyByKey_, text);
        list_ = LoadPlaylist(file_);
    }
    void Add(const std::string& path, const std::string& name) {
        // Taken before the add, because the returned list already has the following nextKey. With
        // nextKey 2, name and path go to key 2 and "#" becomes 2.
        const std::string key = std::to_string(list_.nextKey);
        list_ = AddPlaylistEntry(file_, list_, path, name);
        // The order of these writes shapes a new file: the expected texts have [Real Name] ahead
        // of [Plays], and key 0 ahead of "#".
        WriteIniValue(keyByKey_, "Real Name", key, name);
        WriteIniValue(keyByKey_, "Plays", key, path);
        WriteIniValue(keyByKey_, "Plays", "#", key);
        Check();
    }
    void Delete(std::size_t row) {
        // Measured before the delete. nextKey can exceed the row count when keys have gaps, and
        // every old key has to be covered. Three entries give top 3, so keys 3 to 0 are written:
        // two with values, 2 and 3 blank.
        const std::size_t top = std::max(list_.nextKey, list_.paths.size());
        list_ = DeletePlaylistEntry(file_, list_, row);
        // The values come from list_ after the delete, so the second file proves how rows are
        // written, not that the right row went; the tests' own expected lists cover that.
        for (const auto& [section, values] :
             {std::pair{"Plays", list_.paths}, std::pair{"Real Name", list_.names}}) {
            // Compares before it decrements, so the unsigned k still reaches 0 and the loop ends
            // without wrapping.
            for (std::size_t k = top + 1; k-- > 0;) {
                WriteIniValue(keyByKey_, section, std::to_string(k),
                              std::string(k < values.size() ? values[k] : ""));
            }
        }
        // A delete stores the number of rows, an add the key it used. Two rows left at keys 0 and
        // 1 give "#=2", and the next add at key 2 writes 2 again.
        WriteIniValue(keyByKey_, "Plays", "#", std::to_string(list_.paths.size()));
        Check();
    }
    void Clear() {
        list_ = ClearPlaylist(file_);
        // Removing a file that is not there is no error, so Clear can run twice in a row.
        fs::remove(keyByKey_);
        EXPECT_FALSE(fs::exists(file_));
        Check();
    }
    // The same file as key-by-key writes, and a restart shows the same lists.
    void Check() {
        EXPECT_EQ(ReadWhole(file_), ReadWhole(keyByKey_));
        // A reload shows whether the list in memory has drifted from what the file can hold, such
        // as a value changed by trimming.
        const Playlist reloaded = LoadPlaylist(file_);
        EXPECT_EQ(reloaded.paths, list_.paths);
        EXPECT_EQ(reloaded.names, list_.names);
        EXPECT_EQ(reloaded.nextKey, list_.nextKey);
    }

    std::string folder_;
    std::string file_;
    std::string keyByKey_;
    // What the last playlist call returned. The next call works from it, so each result has to be
    // assigned back.
    Playlist list_;
};

TEST_F(PlaylistFile, AddThenDeleteGiveTheFileText) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> adds;
        std::vector<std::size_t> deletes;
        std::string text;
        Strings paths;
        // The key the next add will use; after these deletes it equals the number of rows left, so
        // freed keys are used again.
        std::size_t nextKey;
    };
    const std::vector<Case> cases = {
        {"add A then B to a new file",
         {{"/m/A.SPC", "A"}, {"/m/B.SPC", "B"}},
         {},
         "[Real Name]\n0=A\n1=B\n[Plays]\n0=/m/A.SPC\n#=1\n1=/m/B.SPC\n",
         {"/m/A.SPC", "/m/B.SPC"},
         2},
        {"delete the first of three",
         {{"/m/A.SPC", "A"}, {"/m/B.SPC", "B"}, {"/m/C.SPC", "C"}},
         {0},
         "[Real Name]\n0=B\n1=C\n2=\n3=\n[Plays]\n0=/m/B.SPC\n#=2\n1=/m/C.SPC\n2=\n3=\n",
         {"/m/B.SPC", "/m/C.SPC"},
         2},
        {"delete the last of three",
         {{"/m/A.SPC", "A"}, {"/m/B.SPC", "B"}, {"/m/C.SPC", "C"}},
         {2},
         "[Real Name]\n0=A\n1=B\n2=\n3=\n[Plays]\n0=/m/A.SPC\n#=2\n1=/m/B.SPC\n2=\n3=\n",
         {"/m/A.SPC", "/m/B.SPC"},
         2},
        {"delete the only entry",
         {{"/m/A.SPC", "A"}},
         {0},
         "[Real Name]\n0=\n1=\n[Plays]\n0=\n#=0\n1=\n",
         {},
         0},
        {"delete the first of two",
         {{"/m/A.SPC", "A"}, {"/m/B.SPC", "B"}},
         {0},
         "[Real Name]\n0=B\n1=\n2=\n[Plays]\n0=/m/B.SPC\n#=1\n1=\n2=\n",
         {"/m/B.SPC"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files and the list start over together; otherwise the second case would begin at
        // key 2, where the first one ended.
        fs::remove(file_);
        fs::remove(keyByKey_);
        list_ = LoadPlaylist(file_);
        for (const auto& [path, name] : c.adds) {
            Add(path, name);
        }
        for (const std::size_t row : c.deletes) {
            Delete(row);
        }
        EXPECT_EQ(ReadWhole(file_), c.text);
        EXPECT_EQ(list_.paths, c.paths);
        EXPECT_EQ(list_.nextKey, c.nextKey);
    }
    // After the last case an Add takes the freed key 1, "#" = 1.
    Add("/m/D.SPC", "D");
    // The add fills the blank line of key 1 in place, and the blank key 2 left by the delete
    // stays.
    EXPECT_EQ(ReadWhole(file_),
              "[Real Name]\n0=B\n1=D\n2=\n[Plays]\n0=/m/B.SPC\n#=1\n1=/m/D.SPC\n2=\n");
}

TEST_F(PlaylistFile, ClearThenAdd) {
    Add("/m/A.SPC", "A");
    Add("/m/B.SPC", "B");
    Clear();
    EXPECT_TRUE(list_.paths.empty());
    EXPECT_EQ(list_.nextKey, 0u);
    Add("/m/C.SPC", "C");
    // Key 0 and "#=0" show that numbering starts over after a clear instead of going on from key
    // 2.
    EXPECT_EQ(ReadWhole(file_), "[Real Name]\n0=C\n[Plays]\n0=/m/C.SPC\n#=0\n");
    Clear();  // again, with nothing there: no error
}

TEST_F(PlaylistFile, EmptyNamesStayInStep) {
    Add("/m/A.SPC", "A");
    Add("/m/.SPC", "");
    Add("/m/C.SPC", "C");
    // An empty name still takes up its row, so one row number fits both lists, also after the
    // delete below shifts them.
    EXPECT_EQ(list_.names, (Strings{"A", "", "C"}));
    Delete(0);
    EXPECT_EQ(list_.names, (Strings{"", "C"}));
    EXPECT_EQ(list_.paths, (Strings{"/m/.SPC", "/m/C.SPC"}));
}

TEST_F(PlaylistFile, WhatCannotBeStoredAsItIs) {
    // Each path is refused: empty, the text "Sound File", only blanks, or nothing before the first
    // line end. The list stays empty and no file is made.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", "A"}, {"Sound File", "Sound"}, {"   ", "A"}, {"\nX", "A"}};
    for (const auto& [path, name] : refused) {
        list_ = AddPlaylistEntry(file_, list_, path, name);
    }
    EXPECT_TRUE(list_.paths.empty());
    EXPECT_FALSE(fs::exists(file_));

    // Kept as a restart will read them back.
    list_ = AddPlaylistEntry(file_, list_, " /m/A.SPC \r\n[Plays]", "Name\nsecond line");
    // Blanks around the value and everything from the line end on are dropped, so the "[Plays]" in
    // the path cannot become a section header in the file.
    EXPECT_EQ(list_.paths, (Strings{"/m/A.SPC"}));
    EXPECT_EQ(list_.names, (Strings{"Name"}));
    const Playlist reloaded = LoadPlaylist(file_);
    EXPECT_EQ(reloaded.paths, list_.paths);
    EXPECT_EQ(reloaded.names, list_.names);
}

TEST_F(PlaylistFile, DamagedCountStillLoads) {
    const std::string entries = "0=/m/A.SPC\n1=/m/B.SPC\n2=/m/C.SPC\n[Real Name]\n0=A\n1=B\n2=C\n";
    // Loading reads keys up to "#" + 1: "#=1" reaches key 2 and gives three rows, "#=0" reaches
    // key 1 and gives two. A count that is negative, no whole number, too large or absent still
    // gives all three.
    const std::vector<std::pair<std::string, Strings>> cases = {
        {"#=2\n", {"A", "B", "C"}},   {"#=05\n", {"A", "B", "C"}},
        {"#=-1\n", {"A", "B", "C"}},  {"#=abc\n", {"A", "B", "C"}},
        {"#=1.5\n", {"A", "B", "C"}}, {"#=99999999999999999999\n", {"A", "B", "C"}},
        {"#=\n", {"A", "B", "C"}},    {"", {"A", "B", "C"}},
        {"#=1\n", {"A", "B", "C"}},  // keys up to one above "#"
        {"#=0\n", {"A", "B"}},
    };
    for (const auto& [count, names] : cases) {
        SCOPED_TRACE(count);
        // The count goes first because it belongs to [Plays], while entries ends inside [Real
        // Name].
        Start("[Plays]\n" + count + entries);
        EXPECT_EQ(list_.names, names);
        EXPECT_EQ(list_.nextKey, names.size());
    }
    // A far count with few keys reads only as far as the file could go.
    Start("[Plays]\n#=4000000000\n0=/m/A.SPC\n[Real Name]\n0=A\n");
    EXPECT_EQ(list_.names, (Strings{"A"}));
    Start("[plays]\r\n#=1\r\n0=/m/A.SPC\r\n1=/m/B.SPC\r\n[real name]\r\n0=A\r\n1=B\r\n");
    EXPECT_EQ(list_.names, (Strings{"A", "B"}));
    Delete(0);  // a file from Windows keeps its line ends and spelling
    // Section names match in any case, and the blank lines added for key 2 get \r\n like the rest.
    EXPECT_EQ(ReadWhole(file_),
              "[plays]\r\n#=1\r\n0=/m/B.SPC\r\n1=\r\n2=\r\n[real name]\r\n0=B\r\n1=\r\n2=\r\n");
}

TEST_F(PlaylistFile, GapsFromEmptyPathsStayInStepAndAreNotOverwritten) {
    // Written by an older version that stored an entry with no path.
    Start("[Real Name]\n0=A\n1=B\n2=C\n3=\n[Plays]\n0=/m/A.SPC\n#=2\n1=\n2=/m/C.SPC\n3=\n");
    // Key 1 has no path, so its name B is left out with it; names are paired with paths by key,
    // not by position.
    EXPECT_EQ(list_.paths, (Strings{"/m/A.SPC", "/m/C.SPC"}));
    EXPECT_EQ(list_.names, (Strings{"A", "C"}));
    // Two rows, but the next key is 3: going by the row count would put the next add on key 2,
    // over C.
    EXPECT_EQ(list_.nextKey, 3u);
    Add("/m/D.SPC", "D");
    EXPECT_EQ(ReadWhole(file_),
              "[Real Name]\n0=A\n1=B\n2=C\n3=D\n[Plays]\n0=/m/A.SPC\n#=3\n1=\n2=/m/C.SPC\n3=/m/"
              "D.SPC\n");
    Delete(0);
    // The delete closes the gap: C and D move to keys 0 and 1, and the old keys up to 4 are
    // blanked.
    EXPECT_EQ(ReadWhole(file_),
              "[Real Name]\n0=C\n1=D\n2=\n3=\n4=\n[Plays]\n0=/m/C.SPC\n#=2\n1=/m/D.SPC\n2=\n3=\n"
              "4=\n");
}

// Whatever the file holds, the lists after a load, an add or a delete are what a fresh load
// of the file gives (Check after every step).
TEST_F(PlaylistFile, ListsStayInStepWithTheirFile) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        // The case with NUL bytes needs the s suffix; converted from a plain literal, the string
        // would end at the first NUL.
        std::string text;
        Strings loaded;
        Strings afterDeleteAndAdd;  // row 0 deleted, then "/m/D.SPC" added
    };
    // A NUL or a lone CR ends the value. In the last case rows follow the key numbers, not the
    // line order, and "01" does not count as key 1, so X is not loaded.
    const std::vector<Case> cases = {
        {"a NUL in a value",
         "[Plays]\n#=1\n0=/m/A.SPC\0x\n1=/m/B.SPC \0\n[Real Name]\n0=A\0\n1=B\n"s,
         {"/m/A.SPC", "/m/B.SPC"},
         {"/m/B.SPC", "/m/D.SPC"}},
        {"a lone CR in a value",
         "[Plays]\n#=1\n0=/m/A.SPC\rjunk\n1=/m/B.SPC\r[Real Name]\n0=A\r\n",
         {"/m/A.SPC", "/m/B.SPC"},
         {"/m/B.SPC", "/m/D.SPC"}},
        {"lone CR lines and hand-edited headers",
         "[Plays] ; songs\r#=1\r0=/m/A.SPC\r1=/m/B.SPC\r[Real Name]\t; names\r0=A\r1=B\r",
         {"/m/A.SPC", "/m/B.SPC"},
         {"/m/B.SPC", "/m/D.SPC"}},
        {"a gap without a count",
         "[Plays]\n0=/m/A.SPC\n2=/m/C.SPC\n[Real Name]\n0=A\n2=C\n",
         {"/m/A.SPC", "/m/C.SPC"},
         {"/m/C.SPC", "/m/D.SPC"}},
        {"keys out of order and spelled otherwise",
         "[Plays]\n#=2\n2=/m/C.SPC\n01=/m/X.SPC\n0=/m/A.SPC\n",
         {"/m/A.SPC", "/m/C.SPC"},
         {"/m/C.SPC", "/m/D.SPC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.text);
        Check();
        EXPECT_EQ(list_.paths, c.loaded);
        Delete(0);
        Add("/m/D.SPC", "D");
        EXPECT_EQ(list_.paths, c.afterDeleteAndAdd);
    }
}

// A far key of a damaged file is an entry, and a delete after it costs no more than its line.
TEST_F(PlaylistFile, FarKeysCostNoMoreThanTheirLines) {
    WriteWhole(file_,
               "[Plays]\n#=1000000000000\n0=/m/A.SPC\n1000000000000=/m/Z.SPC\n"
               "18446744073709551615=/m/Y.SPC\n[Real Name]\n1000000000000=Z\n");
    Playlist list = LoadPlaylist(file_);
    // Key 1000000000000 equals the count and is a row. The other far key, the largest 64-bit
    // number, lies beyond the count and is none.
    EXPECT_EQ(list.paths, (Strings{"/m/A.SPC", "/m/Z.SPC"}));
    EXPECT_EQ(list.nextKey, 1000000000001u);
    // The first pass adds B, the second, with the empty path, deletes row 0. The fixture's Delete
    // is no use here: it would write each key from a trillion down to 0.
    for (const std::string& path : {"/m/B.SPC"s, ""s}) {
        list = path.empty() ? DeletePlaylistEntry(file_, std::move(list), 0)
                            : AddPlaylistEntry(file_, std::move(list), path, "B");
        const Playlist reloaded = LoadPlaylist(file_);
        EXPECT_EQ(reloaded.paths, list.paths);
        EXPECT_EQ(reloaded.names, list.names);
        EXPECT_EQ(reloaded.nextKey, list.nextKey);
    }
    EXPECT_EQ(list.paths, (Strings{"/m/Z.SPC", "/m/B.SPC"}));
    // Blanking every key below the far one would need a trillion lines; the small size shows that
    // only existing lines were handled.
    EXPECT_LT(ReadWhole(file_).size(), 300u);
}

// Keys beyond the count are no entries until an add raises the count past them.
TEST_F(PlaylistFile, AnAddThatRaisesTheCountTakesInTheKeyAboveIt) {
    Start("[Plays]\n#=0\n0=/m/A.SPC\n1=/m/B.SPC\n2=/m/C.SPC\n3=/m/E.SPC\n[Real Name]\n3=E\n");
    Check();
    EXPECT_EQ(list_.paths, (Strings{"/m/A.SPC", "/m/B.SPC"}));
    Add("/m/D.SPC", "D");  // at key 2, "#" = 2: key 3 is read now
    EXPECT_EQ(list_.paths, (Strings{"/m/A.SPC", "/m/B.SPC", "/m/D.SPC", "/m/E.SPC"}));
    // Keys 0 and 1 have no name line and get "", which keeps E beside its own path.
    EXPECT_EQ(list_.names, (Strings{"", "", "D", "E"}));
    EXPECT_EQ(list_.nextKey, 4u);
}

TEST_F(PlaylistFile, RowsNotInTheListAndFilesThatAreNot) {
    Add("/m/A.SPC", "A");
    const std::string before = ReadWhole(file_);
    list_ = DeletePlaylistEntry(file_, list_, 1);
    // The largest size_t: a range check that adds 1 to the row would wrap to 0 and let it through.
    list_ = DeletePlaylistEntry(file_, list_, static_cast<std::size_t>(-1));
    EXPECT_EQ(list_.paths.size(), 1u);
    EXPECT_EQ(ReadWhole(file_), before);

    // A folder or a named pipe in the file's place: empty lists, nothing written, no wait.
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        const std::string odd = folder_ + (pipe ? "/fifo.ini" : "/folder.ini");
        ASSERT_EQ(pipe ? mkfifo(odd.c_str(), 0600) : mkdir(odd.c_str(), 0700), 0);
        // Opening a pipe for reading normally blocks until someone writes, so a load that simply
        // opened it would hang the test here.
        Playlist list = LoadPlaylist(odd);
        EXPECT_TRUE(list.paths.empty());
        list = AddPlaylistEntry(odd, list, "/m/A.SPC", "A");
        list = DeletePlaylistEntry(odd, list, 0);
        EXPECT_TRUE(list.paths.empty());
        ClearPlaylist(odd);
        // An empty folder can be deleted like a file by fs::remove, so a clear that did not look
        // at the type would take it away.
        EXPECT_TRUE(fs::exists(odd));
        EXPECT_EQ(fs::status(odd).type(), pipe ? fs::file_type::fifo : fs::file_type::directory);
    }
    EXPECT_TRUE(LoadPlaylist(folder_ + "/missing.ini").paths.empty());
}

}  // namespace
