// Runs the built unzip companion as a real process on archives made here.

#include "scoped_environment.h"
#include "small_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

// Each test builds zip archives with libzip in a fresh temporary folder, starts the companion on
// them with posix_spawn, and judges it by its exit code, its error output and the files left
// behind. MakeArchive writes an archive, which some tests then read back, damage byte by byte and
// write again. Unzip runs the companion to its end and returns an Outcome, which the tests compare
// with Listing and ReadFile. The free space the companion believes in can be set through an
// environment variable, which has to happen before Unzip since the child gets its environment at
// the start.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// One member to put in an archive. Tests fill it by position, so {"x", "y", false, true} asks for
// deflate and {"x", "y", true} for a link. For a link, content is the path it points to.
struct Entry {
    std::string name;
    std::string content;
    bool link = false;
    bool deflate = false;
};

// What one run left to judge. The exit code stays -1 when the companion could not be started or
// was ended by a signal, so neither passes for a real exit code.
struct Outcome {
    int exitCode = -1;
    std::string errors;
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so tests that
// care whether a file exists check the listing as well.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are there for a process started on the next line.
void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Gives each test its own tree: root_ with the archives and stderr.txt, sandbox_ below it, and
// folder_ below that as the place to unpack. A member that climbs one level out of folder_
// therefore lands in sandbox_, where a test can look for it.
class PkunzipTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a string that can be
        // changed; afterwards it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "pkunzip-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Archives and the error log stay in root_; an escape would land in sandbox_.
        sandbox_ = root_ / "sandbox";
        // The space in the name also checks that a folder path with a space passes through as one
        // argument.
        folder_ = sandbox_ / "unzip folder";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes the members in the order given, which is the order the partial-failure tests count
    // on. The sources point into the entries' own strings without copying them, and libzip reads
    // them in zip_close, so the entries must live until this returns.
    fs::path MakeArchive(const std::string& name, const std::vector<Entry>& entries) {
        const fs::path path = root_ / name;
        int error = 0;
        // Truncating lets a test reuse one archive name, as the table does with table.zip, without
        // members of the previous case staying in it.
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        for (const Entry& e : entries) {
            zip_source_t* source =
                zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
            const zip_int64_t index =
                zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // An EXPECT, not an ASSERT, because a fatal check cannot be used in a function that
            // returns a value. Adding a name that is already in the archive fails here, so an
            // archive with a doubled name has to be made by editing its bytes.
            EXPECT_GE(index, 0) << e.name;
            // Stored unless asked, so a test can find and spoil a member's bytes.
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
            if (e.link) {
                // The upper 16 bits of the external attributes hold the Unix mode: S_IFLNK | 0777
                // is 0xA1FF, stored as 0xA1FF0000. Without it the member would be an ordinary file
                // with a path as its text.
                zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                                 ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
            }
        }
        EXPECT_EQ(zip_close(archive), 0);
        return path;
    }

    // The companion may not make a file longer than fileLimit bytes: a longer write ends it.
    Outcome Unzip(const std::vector<std::string>& arguments, rlim_t fileLimit = RLIM_INFINITY) {
        const fs::path errors = root_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 of the child goes to the file. It is truncated for each run, so the
        // messages of an earlier run cannot satisfy a later check.
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> all = {QUORVANE_PKUNZIP};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // The pointers lead into the strings of `all`, so they are taken after the last insert,
        // which could move the strings, and `all` must outlive the spawn.
        std::vector<char*> argv;
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome run;
        rlimit before{};
        // posix_spawn has no attribute for resource limits, so the test process lowers its own
        // limit, lets the child inherit it and puts it back at once. Only the soft limit changes,
        // since a lowered hard limit could not be raised again without privileges. Until it is
        // restored, the limit holds for the test process too.
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limit = before;
        // A soft limit above the hard one would be rejected. RLIM_INFINITY, the default, therefore
        // becomes the hard limit.
        limit.rlim_cur = std::min(fileLimit, before.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limit);  // inherited by the child
        const int started =
            posix_spawn(&pid, QUORVANE_PKUNZIP, &actions, nullptr, argv.data(), environ);
        setrlimit(RLIMIT_FSIZE, &before);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(started, 0);
        int status = 0;
        // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal keeps
        // -1. The wait has no time limit.
        if (started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
        }
        run.errors = ReadFile(errors);
        return run;
    }

    // The usual call: the archive, folder_ and "-o". Tests that unpack elsewhere or pass odd
    // arguments use the overload with the full list.
    Outcome Unzip(const fs::path& archive, rlim_t fileLimit = RLIM_INFINITY) {
        return Unzip({archive.string(), folder_.string(), "-o"}, fileLimit);
    }

    // Every name below `where`, folders included, sorted.
    std::vector<std::string> Listing(const fs::path& where) const {
        // The iterator does not enter links to folders, so such a link appears as one name and
        // what lies behind it is not listed.
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(where)) {
            names.push_back(fs::relative(e.path(), where).string());
        }
        // Directory order is unspecified, and both the comparisons with fixed lists and
        // set_difference need sorted names. The order is by bytes, capitals first: "STARPI~1.SMC"
        // comes before "Sky Racer.smc", because 'T' sorts before 'k'.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
    fs::path sandbox_;
    fs::path folder_;
};

// Folder parts are dropped whether they are split by slashes or backslashes, "." parts are
// ignored, and members that name a folder, even as "odd folder/.", leave nothing behind. A good
// run also prints nothing.
TEST_F(PkunzipTest, UnpacksEveryMemberAtTheTopAndReplacesOldFiles) {
    WriteFile(folder_ / "Sky Racer.smc", "old contents");
    WriteFile(folder_ / "kept.smc", "not in the archive");
    const fs::path archive =
        MakeArchive("games.zip", {{"Sky Racer (USA)/Sky Racer.smc", "new racer"},
                                  {"STARPI~1.SMC", std::string(70000, 'S'), false, true},
                                  {"extra\\docs\\readme.txt", "hello"},
                                  {"./top/./dot.smc", "dot"},
                                  {"empty folder/", ""},
                                  {"odd folder/.", ""}});
    const Outcome run = Unzip(archive);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(ReadFile(folder_ / "Sky Racer.smc"), "new racer");
    EXPECT_EQ(ReadFile(folder_ / "STARPI~1.SMC"), std::string(70000, 'S'));
    EXPECT_EQ(ReadFile(folder_ / "readme.txt"), "hello");
    EXPECT_EQ(ReadFile(folder_ / "dot.smc"), "dot");
    EXPECT_EQ(ReadFile(folder_ / "kept.smc"), "not in the archive");
    EXPECT_EQ(Listing(folder_), (std::vector<std::string>{"STARPI~1.SMC", "Sky Racer.smc",
                                                          "dot.smc", "kept.smc", "readme.txt"}));
}

// Rewrites the uncompressed size that the local and the central header of a member declare.
void SetDeclaredSize(std::string& bytes, const std::string& name, std::uint32_t size) {
    // Where the zip format puts the uncompressed size and the name, counted from the signature of
    // the local header and of the central header. Both have to change, or the two would contradict
    // each other.
    const struct {
        const char* signature;
        std::size_t sizeAt;
        std::size_t nameAt;
    } headers[] = {{"PK\x03\x04", 22, 30}, {"PK\x01\x02", 24, 46}};
    for (const auto& header : headers) {
        int found = 0;
        for (std::size_t at = bytes.find(header.signature); at != std::string::npos;
             at = bytes.find(header.signature, at + 1)) {
            if (bytes.compare(at + header.nameAt, name.size(), name) != 0) {
                continue;
            }
            // The size is little-endian and overwritten in place, so no offset in the archive
            // moves. 100000 is 0x186A0 and becomes A0 86 01 00.
            for (std::size_t i = 0; i < 4; ++i) {
                bytes[at + header.sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
            }
            ++found;
        }
        // Exactly one header of each kind must match. None would mean the edit missed; two would
        // mean the name is also the start of another member's name.
        EXPECT_EQ(found, 1) << name;
    }
}

// One row of the table. An empty spoil leaves the archive as made, empty messages demand silence,
// and unpacked must be in the byte order of Listing, with OLD.SMC in it because each case starts
// with that file.
struct ArchiveCase {
    const char* what;
    std::vector<Entry> members;
    std::function<void(std::string&)> spoil;  // edits the archive's bytes
    std::string space;  // the free-space figure the companion is given, "" for the disk's
    int exitCode;
    std::vector<std::string> messages;  // each stands in what the companion says
    std::vector<std::string> unpacked;  // the folder afterwards
};

// Products with plain int factors stay in 32 bits: 2048 * kMiB - 1 is 2,147,483,647 and fits,
// while 4096 * kMiB would wrap to 0.
constexpr std::uint32_t kMiB = 1024 * 1024;

// Free bytes first, then the size of the disk. Space(300, 10240) gives "314572800 10737418240";
// the 64-bit parameters keep the second product from wrapping.
std::string Space(std::uint64_t freeMiB, std::uint64_t sizeMiB) {
    return std::to_string(freeMiB * kMiB) + " " + std::to_string(sizeMiB * kMiB);
}

// For every archive: the exit code, the messages, the folder afterwards (each file whole,
// the old one kept whole when refused, no temporary left), nothing outside the folder, and
// no file ever longer than the largest size a member declares (a longer write ends the
// companion with a signal).
TEST_F(PkunzipTest, ArchiveTable) {
    const std::string kOld = "old file";
    // Runs of zeros deflate to very little, so the archive stays small while the member grows to
    // 20 MiB, far past the 100,000 bytes it is made to declare.
    const std::string bomb(20 * kMiB, '\0');
    // Several rows sit on a boundary. A name of 251 + 4 = 255 bytes is taken, one of 252 + 4 = 256
    // refused. The 61 MiB archive would fit into 100 MiB free, but 51 MiB must stay free, which
    // leaves 49. Rows that put a good member before a bad name show that the whole archive is
    // refused, not just that member.
    const std::vector<ArchiveCase> cases = {
        {"members inside folders are unpacked at the top",
         {{"Sky Racer (USA)/Sky Racer.smc", "racer"}, {"a/b/c/OLD.SMC", "new"}, {"docs/", ""}},
         nullptr,
         "",
         0,
         {},
         {"OLD.SMC", "Sky Racer.smc"}},
        {"two last parts that differ in letter case only",
         {{"USA/GAME.SMC", "usa"}, {"Japan/game.smc", "japan"}, {"other.smc", "o"}},
         nullptr,
         "",
         1,
         {"holds GAME.SMC twice", "nothing unpacked"},
         {"OLD.SMC"}},
        {"one name twice",
         {{"GAME.SMC", "one"}, {"GAME.SMX", "two"}},
         [](std::string& bytes) {
             // Each change removes the text being searched for, so the loop ends once both the
             // local and the central header are done. The eighth letter turns GAME.SMX into
             // GAME.SMC at the same length, which keeps the offsets valid.
             for (std::size_t at; (at = bytes.find("GAME.SMX")) != std::string::npos;) {
                 bytes[at + 7] = 'C';
             }
         },
         "",
         1,
         {"holds GAME.SMC twice", "nothing unpacked"},
         {"OLD.SMC"}},
        {"each name that stands more than once is named once",
         {{"a/X.SMC", "1"}, {"b/X.SMC", "2"}, {"c/x.smc", "3"}, {"d/Y.SMC", "4"}, {"Y.SMC", "5"}},
         nullptr,
         "",
         1,
         {"holds X.SMC twice\npkunzip: ", "holds Y.SMC twice"},
         {"OLD.SMC"}},
        {"a member that inflates to more than it declares",
         {{"first.smc", "first"}, {"OLD.SMC", bomb, false, true}, {"last.smc", "last"}},
         [](std::string& bytes) { SetDeclaredSize(bytes, "OLD.SMC", 100000); },
         "",
         1,
         {"OLD.SMC: damaged: more data than the 100,000 bytes it declares",
          "stopped after 1 of 3 files; removed the 1 file it had made\n"},
         {"OLD.SMC"}},
        {"a member larger than the free space",
         {{"small.smc", "s"}, {"HUGE.SMC", "h"}},
         [](std::string& bytes) { SetDeclaredSize(bytes, "HUGE.SMC", 2048 * kMiB - 1); },
         Space(300, 10240),
         1,
         {"needs 2,049 MiB, 300 MiB free (256 MiB must stay free)", "nothing unpacked"},
         {"OLD.SMC"}},
        {"space that must stay free is not used",
         {{"BIG.SMC", "b"}},
         [](std::string& bytes) { SetDeclaredSize(bytes, "BIG.SMC", 60 * kMiB); },
         Space(100, 1024),
         1,
         {"needs 61 MiB, 100 MiB free (51 MiB must stay free)"},
         {"OLD.SMC"}},
        {"an archive that fits",
         {{"BIG.SMC", "b"}},
         nullptr,
         Space(300, 10240),
         0,
         {},
         {"BIG.SMC", "OLD.SMC"}},
        {"a name with \"..\"",
         {{"ok.smc", "ok"}, {"../escape.smc", "x"}},
         nullptr,
         "",
         1,
         {"refused ../escape.smc: name contains \"..\"", "nothing unpacked"},
         {"OLD.SMC"}},
        {"\"..\" inside a name",
         {{"sub/../../escape.smc", "x"}},
         nullptr,
         "",
         1,
         {"refused sub/../../escape.smc: name contains \"..\""},
         {"OLD.SMC"}},
        {"\"..\" with backslashes",
         {{"..\\escape.smc", "x"}},
         nullptr,
         "",
         1,
         {"name contains \"..\""},
         {"OLD.SMC"}},
        {"an absolute name",
         {{"/tmp/pkunzip-absolute.smc", "x"}},
         nullptr,
         "",
         1,
         {"refused /tmp/pkunzip-absolute.smc: absolute name"},
         {"OLD.SMC"}},
        {"an absolute name with a backslash",
         {{"\\absolute.smc", "x"}},
         nullptr,
         "",
         1,
         {"absolute name"},
         {"OLD.SMC"}},
        {"a drive letter",
         {{"C:/absolute.smc", "x"}},
         nullptr,
         "",
         1,
         {"absolute name"},
         {"OLD.SMC"}},
        {"a name longer than the disk takes",
         {{"ok.smc", "ok"}, {std::string(296, 'n') + ".smc", "x"}},
         nullptr,
         "",
         1,
         {"refused " + std::string(40, 'n') + "...: a name of 300 bytes, longer than the 255",
          "nothing unpacked"},
         {"OLD.SMC"}},
        {"a long last name inside a folder",
         {{"folder/" + std::string(252, 'n') + ".smc", "x"}, {"OLD.SMC", "new"}},
         nullptr,
         "",
         1,
         {"a name of 256 bytes", "nothing unpacked"},
         {"OLD.SMC"}},
        {"the longest name the disk takes",
         {{std::string(251, 'n') + ".smc", "x"}},
         nullptr,
         "",
         0,
         {},
         {"OLD.SMC", std::string(251, 'n') + ".smc"}},
        {"a link",
         {{"ok.smc", "ok"}, {"link.smc", "/etc/passwd", true}},
         nullptr,
         "",
         1,
         {"refused link.smc: link"},
         {"OLD.SMC"}},
        {"a link inside a folder",
         {{"dir/OLD.SMC", "/etc/passwd", true}},
         nullptr,
         "",
         1,
         {"refused dir/OLD.SMC: link"},
         {"OLD.SMC"}},
        {"damaged data",
         {{"first.smc", "first"}, {"OLD.SMC", std::string(4096, 'B')}, {"last.smc", "last"}},
         [](std::string& bytes) { bytes[bytes.find(std::string(4096, 'B')) + 100] = 'X'; },
         "",
         1,
         {"OLD.SMC: damaged: CRC error",
          "stopped after 1 of 3 files; removed the 1 file it had made\n"},
         {"OLD.SMC"}},
    };
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so it is rebuilt with the old file in it, and no case sees
        // what the one before unpacked.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        WriteFile(folder_ / "OLD.SMC", kOld);
        const fs::path path = MakeArchive("table.zip", c.members);
        if (c.spoil) {
            std::string bytes = ReadFile(path);
            c.spoil(bytes);
            WriteFile(path, bytes);
        }
        // The largest size a member declares (the bomb declares 100,000 bytes); at least
        // room for the message file.
        std::size_t largest = 16384;
        for (const Entry& e : c.members) {
            largest = std::max(largest, std::min<std::size_t>(e.content.size(), 100000));
        }

        // Taken after the archive is written and before the run, so that what is new afterwards
        // comes from the run itself.
        const std::vector<std::string> before = Listing(root_);
        ScopedEnvironment environment;
        if (!c.space.empty()) {
            environment.Set("QUORVANE_PKUNZIP_SPACE", c.space);
        }
        const Outcome run = Unzip(path, largest);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        for (const std::string& message : c.messages) {
            EXPECT_NE(run.errors.find(message), std::string::npos) << message << "\n" << run.errors;
        }
        if (c.messages.empty()) {
            EXPECT_EQ(run.errors, "");
        }
        EXPECT_EQ(Listing(folder_), c.unpacked) << run.errors;
        for (const std::string& name : c.unpacked) {
            // Finds the member a file should have come from by its last path part. OLD.SMC holds
            // new contents just when the run succeeded and a member bears its name: a/b/c/OLD.SMC
            // in the first row gives "new", while the damaged-data row, which exits with 1, must
            // leave "old file".
            const auto member =
                std::find_if(c.members.begin(), c.members.end(),
                             [&](const Entry& e) { return fs::path(e.name).filename() == name; });
            const bool written =
                member != c.members.end() && (c.exitCode == 0 || name != "OLD.SMC");
            EXPECT_EQ(ReadFile(folder_ / name), written ? member->content : kOld) << name;
        }
        const std::vector<std::string> after = Listing(root_);
        std::vector<std::string> added;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(added));
        for (const std::string& name : added) {
            // rfind from position 0 tests for a prefix. The error log counts as new in the first
            // case; later ones find it already there.
            EXPECT_TRUE(name.rfind("sandbox/unzip folder/", 0) == 0 || name == "stderr.txt")
                << name;
        }
        EXPECT_FALSE(fs::exists("/tmp/pkunzip-absolute.smc"));
        // From folder_, both ../escape.smc and sub/../../escape.smc lead to this path.
        EXPECT_FALSE(fs::exists(sandbox_ / "escape.smc"));
    }
}

// Many small members take a block and a file each, far more than their declared bytes: an
// archive that would fill the disk with them is refused before anything is written. On a
// small file system of the test's own where it may mount one, else with the free space,
// block size and free files told through the stand-in.
TEST_F(PkunzipTest, ManySmallMembersThatWouldFillTheDiskAreRefused) {
    std::vector<Entry> members;
    // 70,000 is also more than the 65,535 that the classic 16-bit member count of a zip can hold,
    // so the archive needs the Zip64 records.
    for (int i = 0; i < 70000; ++i) {
        members.push_back({"many/" + std::to_string(i) + ".smc", "x"});
    }
    const fs::path archive = MakeArchive("many.zip", members);
    // The blocks row has files to spare and the files row has space to spare, so each meets one
    // limit. 140,000 blocks of 4 KiB are 546.9 MiB, rounded up to 547. The message of the files
    // row stops at "room for 4" because the exact count depends on the files already in use.
    const struct {
        const char* what;
        unsigned long long bytes;
        unsigned long files;
        std::string message;
    } cases[] = {
        // 70,000 blocks of data and 70,000 of entries, 547 MiB in 4 KiB blocks.
        {"blocks", 64 * kMiB, 100000, "many.zip needs 547 MiB, "},
        {"files", 2048ull * kMiB, 50000, "many.zip needs 70,000 files, room for 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path small = root_ / c.what;
        fs::create_directory(small);
        // The folder must exist before the mount. The object lives for one round of the loop, so
        // the file system is gone before TearDown deletes the tree.
        const SmallFileSystem fileSystem(small, c.bytes, c.files);
        ScopedEnvironment environment;
        if (!fileSystem.Mounted()) {
            // For the files row this reads 2147483648 2147483648 4096 49999 50000, so the 70,000
            // files fail on the count and not on the bytes.
            environment.Set("QUORVANE_PKUNZIP_SPACE", std::to_string(c.bytes) + " " +
                                                          std::to_string(c.bytes) + " 4096 " +
                                                          std::to_string(c.files - 1) + " " +
                                                          std::to_string(c.files));
        }
        // Written after the mount, which would otherwise hide it.
        WriteFile(small / "OLD.SMC", "old");
        const Outcome run = Unzip({archive.string(), small.string(), "-o"});
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("nothing unpacked"), std::string::npos) << run.errors;
        EXPECT_EQ(Listing(small), std::vector<std::string>{"OLD.SMC"});
    }
}

// A run that fails part way, on a damaged member or a full disk, removes the files it made
// and says so; a file it replaced keeps its new contents, and the folder's other files stay.
TEST_F(PkunzipTest, AFailedRunRemovesTheFilesItMade) {
    // The fixed seed gives the same bytes in each run. At 1 MiB the member exceeds both the 256
    // KiB disk and the 100,000-byte file limit used in its place.
    std::string random(1024 * 1024, '\0');
    std::mt19937 bits(7);
    for (char& c : random) {
        c = static_cast<char>(bits());
    }
    const struct {
        const char* what;
        std::string last;  // the member that fails
        bool spoil;        // its data spoilt; else too large for the disk
        std::string reason;
    } cases[] = {
        {"a damaged member", std::string(4096, 'B'), true, "LAST.SMC: damaged: CRC error"},
        {"a full disk", random, false, "LAST.SMC: cannot write: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One member that replaces a file, ten new ones and the failing one make 12. The failing
        // member comes last, so 11 are done by then: 10 to remove and 1 that stays replaced.
        std::vector<Entry> members = {{"docs/KEEP.SMC", "new keep"}};
        for (int i = 0; i < 10; ++i) {
            members.push_back({"new" + std::to_string(i) + ".smc", std::string(1000, 'n')});
        }
        members.push_back({"LAST.SMC", c.last});
        const fs::path archive = MakeArchive("partial.zip", members);
        if (c.spoil) {
            std::string bytes = ReadFile(archive);
            // One byte inside the stored data changes, so the sizes still agree and the checksum
            // is what fails.
            bytes[bytes.find(c.last) + 100] = 'X';
            WriteFile(archive, bytes);
        }
        // A disk of 256 KiB, where the test may mount one; else a file-size limit.
        const fs::path small = root_ / c.what;
        fs::create_directory(small);
        const SmallFileSystem fileSystem(small, 256 * 1024, 100);
        ScopedEnvironment environment;
        // Claims 10 GiB free on a disk of 100 GiB. With the true figures the archive could be
        // refused before any file is written, and the failure part way would not be reached.
        environment.Set("QUORVANE_PKUNZIP_SPACE", "10737418240 107374182400");
        WriteFile(small / "KEEP.SMC", "old keep");
        WriteFile(small / "other.smc", "other");
        // The ten new members have 1,000 bytes each, so of all the members the random one alone
        // passes the 100,000-byte limit.
        const Outcome run = Unzip({archive.string(), small.string(), "-o"},
                                  fileSystem.Mounted() ? RLIM_INFINITY : 100000);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        // The s suffix makes the second element a std::string like the first; the list needs a
        // single element type.
        for (const std::string& message :
             {c.reason, "stopped after 11 of 12 files; removed the 10 files it had made; the 1 "
                        "file it replaced stays replaced\n"s}) {
            EXPECT_NE(run.errors.find(message), std::string::npos) << message << "\n"
                                                                    << run.errors;
        }
        // Neither LAST.SMC nor a temporary file may remain beside the two files that were there
        // before.
        EXPECT_EQ(Listing(small), (std::vector<std::string>{"KEEP.SMC", "other.smc"}));
        EXPECT_EQ(ReadFile(small / "KEEP.SMC"), "new keep");
        EXPECT_EQ(ReadFile(small / "other.smc"), "other");
    }
}

// Links already inside the folder are replaced, never written through.
TEST_F(PkunzipTest, NeverWritesThroughExistingLinks) {
    const fs::path outside = sandbox_ / "outside";
    fs::create_directory(outside);
    WriteFile(outside / "target.smc", "precious");
    fs::create_symlink(outside / "target.smc", folder_ / "game.smc");
    // A link to a folder with the same name as a folder part in the archive. Since parts are
    // dropped, sub/x.smc must become x.smc in folder_ and never reach outside.
    fs::create_symlink(outside, folder_ / "sub");

    const Outcome run = Unzip(MakeArchive("a.zip", {{"game.smc", "from zip"}, {"sub/x.smc", "x"}}));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(outside / "target.smc"), "precious");
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"target.smc"});
    // Reading game.smc follows a link, so its contents alone would not show whether the link was
    // replaced.
    EXPECT_FALSE(fs::is_symlink(folder_ / "game.smc"));
    EXPECT_EQ(ReadFile(folder_ / "game.smc"), "from zip");
    EXPECT_EQ(ReadFile(folder_ / "x.smc"), "x");
}

TEST_F(PkunzipTest, DamagedArchivesFailWithoutHarm) {
    WriteFile(folder_ / "b.smc", "good old b");
    const fs::path archive =
        MakeArchive("d.zip", {{"a.smc", "aaaa"}, {"b.smc", std::string(4096, 'B')}});
    const std::string bytes = ReadFile(archive);

    // A cut archive is not opened at all.
    WriteFile(root_ / "cut.zip", bytes.substr(0, bytes.size() / 2));
    Outcome run = Unzip(root_ / "cut.zip");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(Listing(folder_), std::vector<std::string>{"b.smc"});

    // Not a zip, empty, a folder, missing.
    WriteFile(root_ / "text.zip", "just text");
    WriteFile(root_ / "empty.zip", "");
    fs::create_directory(root_ / "dir.zip");
    // missing.zip is never created; the other three exist but are no archives.
    for (const char* name : {"text.zip", "empty.zip", "dir.zip", "missing.zip"}) {
        run = Unzip(root_ / name);
        EXPECT_NE(run.exitCode, 0) << name;
        EXPECT_EQ(Listing(folder_), std::vector<std::string>{"b.smc"}) << name;
    }
}

// Opening a pipe for reading normally blocks until a writer comes, and none does here. As Unzip
// waits without a limit, a hang shows as a test that does not finish.
TEST_F(PkunzipTest, NamedPipeAsArchiveDoesNotHang) {
    ASSERT_EQ(mkfifo((root_ / "pipe.zip").c_str(), 0600), 0);
    EXPECT_NE(Unzip(root_ / "pipe.zip").exitCode, 0);
}

// Wrong usage exits with 2, apart from the 1 of a refused or failed archive. The order is fixed,
// and empty paths count as wrong.
TEST_F(PkunzipTest, WrongArgumentsShowUsage) {
    const std::string archive = MakeArchive("ok.zip", {{"a.smc", "a"}}).string();
    const std::string folder = folder_.string();
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {archive},
        {archive, folder},
        {archive, folder, "-x"},
        {archive, folder, "-o", "extra"},
        {"-o", archive, folder},
        {"", folder, "-o"},
        {archive, "", "-o"},
    };
    for (const auto& arguments : wrong) {
        const Outcome run = Unzip(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.size();
        EXPECT_NE(run.errors.find("usage: pkunzip ARCHIVE FOLDER -o"), std::string::npos);
    }
    EXPECT_TRUE(Listing(folder_).empty());
    // The same archive and folder work with the right arguments, so the refusals above were due to
    // the arguments.
    EXPECT_EQ(Unzip({archive, folder, "-o"}).exitCode, 0);
}

// The folder is made when missing (its parent must exist).
TEST_F(PkunzipTest, MakesAMissingFolder) {
    const fs::path archive = MakeArchive("ok.zip", {{"a.smc", "a"}});
    EXPECT_EQ(Unzip({archive.string(), (root_ / "new").string(), "-o"}).exitCode, 0);
    EXPECT_EQ(ReadFile(root_ / "new/a.smc"), "a");
    // Just the last level is made: root_/no does not exist, so the run fails.
    EXPECT_NE(Unzip({archive.string(), (root_ / "no/such").string(), "-o"}).exitCode, 0);

    // A failed run takes the folder it made with it.
    std::string bytes = ReadFile(MakeArchive("bad.zip", {{"a.smc", "a"}, {"b.smc", "bbbbbbbb"}}));
    // The eight b's occur in the data alone, as the name b.smc has a single one. a.smc comes first
    // and is unpacked before the damage is met, so the folder has to be emptied before it can go.
    bytes[bytes.find("bbbbbbbb") + 3] = 'X';
    WriteFile(root_ / "bad.zip", bytes);
    EXPECT_EQ(Unzip({(root_ / "bad.zip").string(), (root_ / "other").string(), "-o"}).exitCode, 1);
    EXPECT_FALSE(fs::exists(root_ / "other"));
}

}  // namespace
