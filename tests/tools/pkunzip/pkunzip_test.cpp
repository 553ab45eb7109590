// Runs the built unzip companion as a real process on archives made here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;
    std::string content;
    bool link = false;
};

struct Outcome {
    int exitCode = -1;
    std::string errors;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class PkunzipTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pkunzip-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Archives and the error log stay in root_; an escape would land in sandbox_.
        sandbox_ = root_ / "sandbox";
        folder_ = sandbox_ / "unzip folder";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path MakeArchive(const std::string& name, const std::vector<Entry>& entries) {
        const fs::path path = root_ / name;
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        for (const Entry& e : entries) {
            zip_source_t* source =
                zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
            const zip_int64_t index =
                zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(index, 0) << e.name;
            // Stored, so a test can find and spoil a member's bytes.
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
            if (e.link) {
                zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                                 ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
            }
        }
        EXPECT_EQ(zip_close(archive), 0);
        return path;
    }

    Outcome Unzip(const std::vector<std::string>& arguments) {
        const fs::path errors = root_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> all = {QUORVANE_PKUNZIP};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome run;
        const int started =
            posix_spawn(&pid, QUORVANE_PKUNZIP, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(started, 0);
        int status = 0;
        if (started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
        }
        run.errors = ReadFile(errors);
        return run;
    }

    Outcome Unzip(const fs::path& archive) {
        return Unzip({archive.string(), folder_.string(), "-o"});
    }

    // Every name below `where`, folders included, sorted.
    std::vector<std::string> Listing(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(where)) {
            names.push_back(fs::relative(e.path(), where).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
    fs::path sandbox_;
    fs::path folder_;
};

TEST_F(PkunzipTest, UnpacksEveryMemberAndReplacesOldFiles) {
    WriteFile(folder_ / "Sky Racer.smc", "old contents");
    WriteFile(folder_ / "kept.smc", "not in the archive");
    const fs::path archive = MakeArchive("games.zip", {{"Sky Racer.smc", "new racer"},
                                                       {"STARPI~1.SMC", std::string(70000, 'S')},
                                                       {"extra/docs/readme.txt", "hello"},
                                                       {"empty folder/", ""}});
    const Outcome run = Unzip(archive);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(folder_ / "Sky Racer.smc"), "new racer");
    EXPECT_EQ(ReadFile(folder_ / "STARPI~1.SMC"), std::string(70000, 'S'));
    EXPECT_EQ(ReadFile(folder_ / "extra/docs/readme.txt"), "hello");
    EXPECT_TRUE(fs::is_directory(folder_ / "empty folder"));
    EXPECT_EQ(ReadFile(folder_ / "kept.smc"), "not in the archive");
    EXPECT_EQ(Listing(folder_),
              (std::vector<std::string>{"STARPI~1.SMC", "Sky Racer.smc", "empty folder", "extra",
                                        "extra/docs", "extra/docs/readme.txt", "kept.smc"}));
}

TEST_F(PkunzipTest, RefusedMembersStopTheWholeArchive) {
    const std::vector<Entry> refused = {
        {"../escape.smc", "x"},
        {"sub/../../escape.smc", "x"},
        {"..\\escape.smc", "x"},
        {"/tmp/pkunzip-absolute.smc", "x"},
        {"\\absolute.smc", "x"},
        {"C:/absolute.smc", "x"},
        {"link.smc", "/etc/passwd", true},
    };
    for (const Entry& bad : refused) {
        const fs::path archive = MakeArchive("bad.zip", {{"good.smc", "good"}, bad});
        const std::vector<std::string> before = Listing(sandbox_);
        const Outcome run = Unzip(archive);
        EXPECT_NE(run.exitCode, 0) << bad.name;
        EXPECT_NE(run.errors.find("refused"), std::string::npos) << bad.name << ": " << run.errors;
        EXPECT_EQ(Listing(sandbox_), before) << bad.name;
        EXPECT_FALSE(fs::exists("/tmp/pkunzip-absolute.smc"));
    }
}

// Links already inside the folder are replaced or refused, never written through.
TEST_F(PkunzipTest, NeverWritesThroughExistingLinks) {
    const fs::path outside = sandbox_ / "outside";
    fs::create_directory(outside);
    WriteFile(outside / "target.smc", "precious");
    fs::create_symlink(outside / "target.smc", folder_ / "game.smc");
    fs::create_symlink(outside, folder_ / "sub");

    const Outcome run = Unzip(MakeArchive("a.zip", {{"game.smc", "from zip"}, {"sub/x.smc", "x"}}));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(ReadFile(outside / "target.smc"), "precious");
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"target.smc"});
    EXPECT_FALSE(fs::is_symlink(folder_ / "game.smc"));
    EXPECT_EQ(ReadFile(folder_ / "game.smc"), "from zip");
}

TEST_F(PkunzipTest, DamagedArchivesFailWithoutHarm) {
    WriteFile(folder_ / "b.smc", "good old b");
    const std::string spoiled(4096, 'B');
    const fs::path archive = MakeArchive("d.zip", {{"a.smc", "aaaa"}, {"b.smc", spoiled}});
    std::string bytes = ReadFile(archive);

    // A cut archive is not opened at all.
    WriteFile(root_ / "cut.zip", bytes.substr(0, bytes.size() / 2));
    Outcome run = Unzip(root_ / "cut.zip");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(Listing(folder_), std::vector<std::string>{"b.smc"});

    // Not a zip, empty, a folder, missing.
    WriteFile(root_ / "text.zip", "just text");
    WriteFile(root_ / "empty.zip", "");
    fs::create_directory(root_ / "dir.zip");
    for (const char* name : {"text.zip", "empty.zip", "dir.zip", "missing.zip"}) {
        run = Unzip(root_ / name);
        EXPECT_NE(run.exitCode, 0) << name;
        EXPECT_EQ(Listing(folder_), std::vector<std::string>{"b.smc"}) << name;
    }

    // A member whose bytes no longer match its checksum leaves the old file in place.
    bytes[bytes.find(spoiled) + 100] = 'X';
    WriteFile(archive, bytes);
    run = Unzip(archive);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("b.smc"), std::string::npos) << run.errors;
    EXPECT_EQ(ReadFile(folder_ / "a.smc"), "aaaa");
    EXPECT_EQ(ReadFile(folder_ / "b.smc"), "good old b");
    EXPECT_EQ(Listing(folder_), (std::vector<std::string>{"a.smc", "b.smc"}));
}

TEST_F(PkunzipTest, NamedPipeAsArchiveDoesNotHang) {
    ASSERT_EQ(mkfifo((root_ / "pipe.zip").c_str(), 0600), 0);
    EXPECT_NE(Unzip(root_ / "pipe.zip").exitCode, 0);
}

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
    EXPECT_EQ(Unzip({archive, folder, "-o"}).exitCode, 0);
}

// The folder is made when missing (its parent must exist).
TEST_F(PkunzipTest, MakesAMissingFolder) {
    const fs::path archive = MakeArchive("ok.zip", {{"a.smc", "a"}});
    EXPECT_EQ(Unzip({archive.string(), (root_ / "new").string(), "-o"}).exitCode, 0);
    EXPECT_EQ(ReadFile(root_ / "new/a.smc"), "a");
    EXPECT_NE(Unzip({archive.string(), (root_ / "no/such").string(), "-o"}).exitCode, 0);
}

}  // namespace
