// The installed program, as a user gets it: installed with DESTDIR into a test folder,
// started there on the offscreen platform with its own home folder, and closed the way a
// session closes it (SIGTERM: the window closes and saves). Also a portable copy, a copy of
// the build folder, places where nothing can be written, and the Debian package.

#include "run_program.h"
#include "temp_folder.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <map>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names the desktop entry, the metainfo file and the icons, and is also the name the icon theme is
// asked for; all of them have to agree.
constexpr char kAppId[] = "io.github.quorvane.Quorvane";
// Used as user and as group number when a test run by the superuser has to give up its rights.
constexpr uid_t kNobody = 65534;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every entry under a folder with what a write would change: size, time, mode.
using Tree = std::map<std::string, std::tuple<std::uintmax_t, std::int64_t, unsigned>>;

// Paths are relative to the folder, and the folder itself is not an entry. A missing folder gives
// an empty tree, and so does a plain file, whose contents a caller has to compare separately.
Tree Snapshot(const std::string& folder) {
    Tree tree;
    std::error_code error;
    if (!fs::exists(folder, error)) {
        return tree;
    }
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat info {};
        // lstat describes a link itself and not its target, so a replaced link shows up too.
        if (lstat(it->path().c_str(), &info) != 0) {
            continue;
        }
        // Nanoseconds in one number, so that a rewrite with the same size within the same second
        // still differs.
        const std::int64_t time =
            std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
        // The size of a folder depends on the file system and is recorded as 0; entries added or
        // removed still show in the folder's time.
        tree[fs::relative(it->path(), folder).string()] = {S_ISREG(info.st_mode) ? info.st_size : 0,
                                                           time, info.st_mode};
    }
    return tree;
}

// Drops sizes, times and modes, which differ from install to install, and leaves the names for a
// layout check.
std::set<std::string> Names(const Tree& tree) {
    std::set<std::string> names;
    for (const auto& entry : tree) {
        names.insert(entry.first);
    }
    return names;
}

// The mask of caught signals of a running process, from /proc.
bool CatchesSigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (SIGTERM - 1)) & 1;
        }
    }
    return false;
}

// Waits for the child to end, at most the given time; true when it ended.
bool WaitForExit(pid_t pid, int& status, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Returns 0 while the child runs. Once it returns the pid, the child is reaped and its
        // number may be given to another process, so a caller must not wait for it or signal it
        // after true.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct Session {
    int status = -1;       // exit status, -1 when it did not exit by itself
    int terminations = 0;  // SIGTERMs it took to close
    // Standard output and standard error together, read back from the log file.
    std::string output;
};

// Starts the program, waits until it catches SIGTERM (its window is about to be shown),
// and asks it to close. A second SIGTERM ends a window that waits on a question. With
// asUser the program runs as that user (the superuser writes anywhere otherwise); arguments
// follow the program's name.
Session StartAndClose(const std::string& program, const std::map<std::string, std::string>& env,
                      const std::string& logPath, std::optional<uid_t> asUser = std::nullopt,
                      std::vector<std::string> arguments = {}) {
    Session session;
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EnvironmentBlock envp(env);
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(log, 1);
        dup2(log, 2);
        if (asUser &&
            (setgroups(0, nullptr) != 0 || setgid(*asUser) != 0 || setuid(*asUser) != 0)) {
            _exit(120);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(log);
    if (pid < 0) {
        return session;
    }
    int status = 0;
    bool ended = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!CatchesSigterm(pid) && std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A close takes well under a second; the second signal is for a window left waiting.
    for (const int seconds : {15, 30}) {
        if (ended) {
            break;
        }
        kill(pid, SIGTERM);
        ++session.terminations;
        ended = WaitForExit(pid, status, std::chrono::seconds(seconds));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    session.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    session.output = ReadFileBytes(logPath);
    return session;
}

// One install into a fresh folder: TEMP/dest/usr, with a home folder beside it.
class Install {
public:
    Install() {
        // Mode 0755: a program started as another user has to pass through this folder to reach
        // its own file.
        fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
        // Only the home folder is made. The config folder is left out on purpose, since tests
        // check whether and when the program makes it.
        fs::create_directories(home());
        std::map<std::string, std::string> environment = CurrentEnvironment();
        // DESTDIR goes in front of the /usr prefix, so the files land in dest/usr while the
        // install itself still believes in /usr.
        environment["DESTDIR"] = dest();
        const ProgramRun run = RunProgram(
            {CMAKE_COMMAND, "--install", QUORVANE_BUILD_DIR, "--prefix", "/usr"}, environment);
        // ASSERT macros cannot be used in a constructor, so the result is kept and each test that
        // needs the installed files asserts ok() first.
        installed_ = run.status == 0;
        installOutput_ = run.output;
    }

    bool ok() const { return installed_; }
    const std::string& installOutput() const { return installOutput_; }
    // Logs and other test files go here, beside dest, so they do not show in a snapshot of the
    // installed files.
    const TempFolder& root() const { return root_; }
    std::string dest() const { return root_ / "dest"; }
    std::string prefix() const { return root_ / "dest/usr"; }
    std::string bin() const { return root_ / "dest/usr/bin"; }
    std::string privateFolder() const { return root_ / "dest/usr/libexec/quorvane"; }
    std::string home() const { return root_ / "home"; }
    std::string config() const { return root_ / "config"; }

    // The program's environment: no display, this install's own home and config folders,
    // and no named sound module (it must find its own).
    std::map<std::string, std::string> Environment() const {
        std::map<std::string, std::string> environment = CurrentEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QUORVANE_SOUND_MODULE"}) {
            environment.erase(name);
        }
        environment["QT_QPA_PLATFORM"] = "offscreen";
        // Home, config and cache all lie in the test folder, which keeps the settings of whoever
        // runs the tests out of it.
        environment["HOME"] = home();
        environment["XDG_CONFIG_HOME"] = config();
        environment["XDG_CACHE_HOME"] = root_ / "cache";
        return environment;
    }

private:
    TempFolder root_;
    bool installed_ = false;
    std::string installOutput_;
};

// The folders printed depend on the environment, so callers pass the one they later start the
// program with. A failed run is reported, but its output is still returned for the checks that
// follow.
std::string Help(const std::string& program, const std::map<std::string, std::string>& env) {
    const ProgramRun run = RunProgram({program, "--help"}, env);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

void ExpectFolders(const std::string& help, const std::string& files,
                   const std::string& companions) {
    // The closing line end makes the whole path count: "/usr/bin" does not match a line that goes
    // on with "/usr/bin/x". The last check leaves the end of the spcplay line open.
    EXPECT_TRUE(Contains(help, "Settings, ROM list and playlist: " + files + "\n")) << help;
    EXPECT_TRUE(Contains(help, "Companion programs: " + companions + "\n")) << help;
    EXPECT_TRUE(Contains(help, "Unpacker: " + companions + "/pkunzip\n")) << help;
    EXPECT_TRUE(Contains(help, "Bundled player: " + companions + "/spcplay")) << help;
}

void ExpectSettingsWritten(const std::string& folder) {
    const std::string settings = ReadFileBytes(folder + "/zsnes.ini");
    // Searching backwards from position 0 can match only at the start, so this tests what the file
    // begins with. The line end before SPC1 below likewise ties that key to the start of a line.
    EXPECT_EQ(settings.rfind("[General]\n", 0), 0u) << folder << ": " << settings;
    EXPECT_TRUE(Contains(settings, "\nSPC1=")) << settings;
}

TEST(InstalledProgram, LayoutAndDesktopFilesValidate) {
    const Install install;
    ASSERT_TRUE(install.ok()) << install.installOutput();
    const std::string id = kAppId;
    const std::set<std::string> expected = {
        "usr",
        "usr/bin",
        "usr/bin/quorvane",
        "usr/libexec",
        "usr/libexec/quorvane",
        "usr/libexec/quorvane/pkunzip",
        "usr/libexec/quorvane/spcplay",
        "usr/libexec/quorvane/libquorvane_sounds.so",
        "usr/share",
        "usr/share/applications",
        "usr/share/applications/" + id + ".desktop",
        "usr/share/metainfo",
        "usr/share/metainfo/" + id + ".metainfo.xml",
        "usr/share/icons",
        "usr/share/icons/hicolor",
        "usr/share/icons/hicolor/48x48",
        "usr/share/icons/hicolor/48x48/apps",
        "usr/share/icons/hicolor/48x48/apps/" + id + ".png",
        "usr/share/icons/hicolor/128x128",
        "usr/share/icons/hicolor/128x128/apps",
        "usr/share/icons/hicolor/128x128/apps/" + id + ".png",
        "usr/share/icons/hicolor/256x256",
        "usr/share/icons/hicolor/256x256/apps",
        "usr/share/icons/hicolor/256x256/apps/" + id + ".png",
        "usr/share/man",
        "usr/share/man/man1",
        "usr/share/man/man1/quorvane.1.gz",
        "usr/share/man/man1/spcplay.1.gz",
        "usr/share/man/man1/pkunzip.1.gz",
        "usr/share/mime",
        "usr/share/mime/packages",
        "usr/share/mime/packages/" + id + ".xml",
        "usr/share/doc",
        "usr/share/doc/quorvane",
        "usr/share/doc/quorvane/copyright",
        "usr/share/doc/quorvane/changelog.gz",
    };
    EXPECT_EQ(Names(Snapshot(install.dest())), expected);

    const auto environment = CurrentEnvironment();
    const ProgramRun desktop = RunProgram(
        {"desktop-file-validate", install.prefix() + "/share/applications/" + id + ".desktop"},
        environment);
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_EQ(desktop.output, "");
    const ProgramRun metainfo =
        RunProgram({"appstreamcli", "validate", "--no-net",
                    install.prefix() + "/share/metainfo/" + id + ".metainfo.xml"},
                   environment);
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;

    const std::string entry =
        ReadFileBytes(install.prefix() + "/share/applications/" + id + ".desktop");
    for (const std::string& line : std::vector<std::string>{
             "Exec=quorvane %f\n", "Icon=" + id + "\n", "Categories=Game;Emulator;\n",
             "Name=Quorvane\n", "MimeType=application/vnd.nintendo.snes.rom;audio/x-spc;\n"}) {
        EXPECT_TRUE(Contains(entry, line)) << line;
    }
    const std::string metadata =
        ReadFileBytes(install.prefix() + "/share/metainfo/" + id + ".metainfo.xml");
    EXPECT_TRUE(Contains(metadata, "<id>" + id + "</id>"));
    EXPECT_TRUE(Contains(metadata, "<project_license>GPL-3.0-or-later</project_license>"));
    EXPECT_TRUE(Contains(metadata, "<release version=\"" QUORVANE_VERSION "\""));

    // Each icon is a PNG of the size its folder names.
    for (const unsigned size : {48u, 128u, 256u}) {
        const std::string name = std::to_string(size);
        const std::string png = ReadFileBytes(install.prefix() + "/share/icons/hicolor/" + name +
                                              "x" + name + "/apps/" + id + ".png");
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        auto number = [&](std::size_t at) {
            return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 |
                   (unsigned char)png[at + 2] << 8 | (unsigned char)png[at + 3];
        };
        EXPECT_EQ(number(16), size);
        EXPECT_EQ(number(20), size);
    }
    auto upper = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
    };
    for (const std::string page : {"quorvane", "spcplay", "pkunzip"}) {
        const ProgramRun text = RunProgram(
            {"gzip", "-dc", install.prefix() + "/share/man/man1/" + page + ".1.gz"}, environment);
        EXPECT_EQ(text.status, 0) << page;
        EXPECT_TRUE(Contains(text.output,
                             ".TH " + upper(page) + " 1 \"\" \"Quorvane " QUORVANE_VERSION "\""))
            << page << ": " << text.output;
    }
}

// A file manager offers the program for the types its entry lists: the system's ROM type,
// and the sound file's from the program's own MIME package, told by its signature where the
// system's *.spc glob says certificate.
TEST(InstalledProgram, MimePackageNamesTheSoundFile) {
    const Install install;
    ASSERT_TRUE(install.ok()) << install.installOutput();
    const std::string data = install.root() / "data";
    fs::create_directories(data + "/mime/packages");
    for (const std::string& package :
         {std::string("/usr/share/mime/packages/freedesktop.org.xml"),
          install.prefix() + "/share/mime/packages/" + kAppId + ".xml"}) {
        fs::copy_file(package, data + "/mime/packages/" + fs::path(package).filename().string());
    }
    const ProgramRun update =
        RunProgram({"update-mime-database", data + "/mime"}, CurrentEnvironment());
    ASSERT_EQ(update.status, 0) << update.output;
    // Read once, at the first use of the database.
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(data));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(install.root() / "no-data"));

    const std::string files = install.root() / "files";
    fs::create_directories(files);
    struct Case {
        const char* name;
        std::string bytes;
        const char* type;
    };
    const Case cases[] = {
        {"song.spc", "SNES-SPC700 Sound File Data v0.30\x1a\x1a" + std::string(200, '\0'),
         "audio/x-spc"},
        {"SONG.SPC", "SNES-SPC700 Sound File Data v0.30\x1a\x1a", "audio/x-spc"},
        {"cert.spc", std::string("\x30\x82\x01\x00", 4) + std::string(60, '\x01'),
         "application/x-pkcs7-certificates"},
        {"game.smc", std::string(0x8000, '\0'), "application/vnd.nintendo.snes.rom"},
        {"game.sfc", std::string(0x8000, '\0'), "application/vnd.nintendo.snes.rom"},
    };
    const QMimeDatabase database;
    for (const Case& c : cases) {
        const std::string path = files + "/" + c.name;
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(database.mimeTypeForFile(QString::fromStdString(path)).name().toStdString(),
                  c.type)
            << c.name;
    }
}

// The desktop finds the icon through the icon theme, at each size it is drawn at. The
// screenshot shows the three on a light and on a dark panel.
TEST(InstalledProgram, IconThemeFindsTheIconAtEachSize) {
    const Install install;
    ASSERT_TRUE(install.ok()) << install.installOutput();
    // Has to come before the application object, which picks its platform while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so both must live as long as it does.
    int argc = 1;
    char name[] = "install_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    // The theme's index comes from the system (hicolor-icon-theme), the icon from the install.
    QIcon::setThemeSearchPaths({QString::fromStdString(install.prefix() + "/share/icons"),
                                QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    const QIcon icon = QIcon::fromTheme(QLatin1String(kAppId));
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    const int edges[] = {48, 128, 256};
    for (const int edge : edges) {
        EXPECT_TRUE(sizes.contains(QSize(edge, edge))) << edge;
    }

    const int margin = 16;
    // Four margins and three icons give 16 * 4 + 432 = 496 pixels of width. Each half is 16 * 2 +
    // 256 = 288 high, the light one on top, so 576 in all.
    QImage shot(margin * 4 + 48 + 128 + 256, (margin * 2 + 256) * 2, QImage::Format_ARGB32);
    QPainter painter(&shot);
    painter.fillRect(0, 0, shot.width(), shot.height() / 2, QColor(236, 236, 236));
    painter.fillRect(0, shot.height() / 2, shot.width(), shot.height() / 2, QColor(40, 40, 44));
    for (const int half : {0, 1}) {
        int x = margin;
        for (const int edge : edges) {
            const QPixmap pixmap = icon.pixmap(QSize(edge, edge));
            // QIcon does not enlarge a pixmap past the sizes it has, so a missing large icon would
            // come back smaller than asked for.
            EXPECT_EQ(pixmap.size(), QSize(edge, edge));
            // The icons stand on one bottom line: in the upper half the 48-pixel one starts at 16
            // + 256 - 48 = 224 and ends at 272, as the 256-pixel one does. From left to right they
            // start at 16, 80 and 224.
            painter.drawPixmap(x, half * (margin * 2 + 256) + margin + 256 - edge, pixmap);
            x += edge + margin;
        }
    }
    // The painter has to finish with the image before it is saved.
    painter.end();
    QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/desktop_icon.png")));
}

// An installed program keeps its files in the config folder, made on the first save, and
// writes nothing under its prefix; it finds its companions in its private folder.
TEST(InstalledProgram, KeepsItsFilesInTheConfigFolder) {
    const Install install;
    ASSERT_TRUE(install.ok()) << install.installOutput();
    struct Case {
        const char* name;
        bool configHomeSet;
    };
    // Both cases share one install but use different folders, so what the first saves cannot hide
    // a failure of the second.
    for (const Case& c : {Case{"XDG_CONFIG_HOME set", true}, Case{"unset", false}}) {
        SCOPED_TRACE(c.name);
        auto environment = install.Environment();
        std::string folder = install.config() + "/Quorvane";
        if (!c.configHomeSet) {
            // With the variable unset, the default is .config under HOME, which is why the
            // expected folder moves to the test's home.
            environment.erase("XDG_CONFIG_HOME");
            folder = install.home() + "/.config/Quorvane";
        }
        const Tree before = Snapshot(install.dest());
        const std::string program = install.bin() + "/quorvane";
        // Asking for help must only report the folder; the check below finds out whether it was
        // made as a side effect.
        ExpectFolders(Help(program, environment), folder, install.privateFolder());
        EXPECT_FALSE(fs::exists(folder)) << "made before the first save";

        const Session session = StartAndClose(program, environment, install.root() / "session.log");
        EXPECT_EQ(session.status, 0) << session.output;
        // One signal was enough, so no question held the window open.
        EXPECT_EQ(session.terminations, 1) << session.output;
        ExpectSettingsWritten(folder);
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        // The mask removes the file type bits. The folder has to be open to its owner and nobody
        // else.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Times are part of the snapshot, so even rewriting a file with the same contents would
        // show.
        EXPECT_EQ(Snapshot(install.dest()), before) << "written under the prefix";
    }
}

// A file manager's "Open with" starts the program with the file: its folder is where the
// next file chooser opens, kept in the settings at the close.
TEST(InstalledProgram, OpensTheFileItIsGiven) {
    const Install install;
    ASSERT_TRUE(install.ok()) << install.installOutput();
    const std::string roms = install.root() / "my roms";
    fs::create_directories(roms);
    WriteFileBytes(roms + "/Game.smc", std::string(0x8000, '\0'));
    const Session session =
        StartAndClose(install.bin() + "/quorvane", install.Environment(),
                      install.root() / "session.log", std::nullopt, {roms + "/Game.smc"});
    EXPECT_EQ(session.status, 0) << session.output;
    EXPECT_TRUE(Contains(ReadFileBytes(install.config() + "/Quorvane/zsnes.ini"),
                         "\nSavedDir=" + roms + "\n"));
}

TEST(PortableProgram, KeepsItsFilesBesideItself) {
    const Install install;
    ASSERT_TRUE(install.ok()) << install.installOutput();
    // An empty file of this name beside the program is enough to move its settings there. The
    // companions are still found in the private folder.
    WriteFileBytes(install.bin() + "/portable.txt", "");
    const auto environment = install.Environment();
    const std::string program = install.bin() + "/quorvane";
    ExpectFolders(Help(program, environment), install.bin(), install.privateFolder());

    // Only the private folder is compared, because the bin folder is where the settings are meant
    // to appear.
    const Tree companions = Snapshot(install.privateFolder());
    const Session session = StartAndClose(program, environment, install.root() / "session.log");
    EXPECT_EQ(session.status, 0) << session.output;
    ExpectSettingsWritten(install.bin());
    // Both places for a config folder are checked, so a second copy of the settings would be
    // noticed in either.
    EXPECT_FALSE(fs::exists(install.config()));
    EXPECT_FALSE(fs::exists(install.home() + "/.config"));
    EXPECT_EQ(Snapshot(install.privateFolder()), companions);
}

// Copies the program and its companions out of the build folder into folder.
void CopyTheBuild(const std::string& folder) {
    // copy_file throws when the target exists, so the folder has to be new for each copy.
    fs::create_directories(folder);
    for (const char* name : {"quorvane", "pkunzip", "spcplay", "libquorvane_sounds.so"}) {
        fs::copy_file(std::string(QUORVANE_PROGRAM_DIR) + "/" + name, folder + "/" + name);
    }
}

// Any copy of the build folder behaves as the build folder: everything beside the program.
TEST(BuildFolderCopy, KeepsItsFilesBesideItself) {
    const Install install;  // for its folders; the copy is made from the build
    const std::string copy = install.root() / "copy/bin";
    CopyTheBuild(copy);
    const auto environment = install.Environment();
    const std::string program = copy + "/quorvane";
    // The same folder twice: unlike the installed layout, the companions are expected right beside
    // the program.
    ExpectFolders(Help(program, environment), copy, copy);

    const Session session = StartAndClose(program, environment, install.root() / "session.log");
    EXPECT_EQ(session.status, 0) << session.output;
    ExpectSettingsWritten(copy);
    EXPECT_FALSE(fs::exists(install.config()));
    EXPECT_FALSE(fs::exists(install.home() + "/.config"));
}

// A folder whose name is not UTF-8 (Latin-1 here) is still the program's own folder.
TEST(BuildFolderCopy, InAFolderNamedInAnotherEncoding) {
    const Install install;
    // The byte E9 followed by a space is not valid UTF-8, and FF never occurs in it. A path
    // converted to UTF-8 text and back would change and no longer name this folder.
    const std::string copy = install.root() / "caf\xE9 \xFF/bin";
    CopyTheBuild(copy);
    const Session session =
        StartAndClose(copy + "/quorvane", install.Environment(), install.root() / "session.log");
    EXPECT_EQ(session.status, 0) << session.output;
    ExpectSettingsWritten(copy);
    EXPECT_FALSE(fs::exists(install.config()));
}

// Where the files cannot be kept, the program still runs and closes, writes nothing, and
// what was there stays byte for byte.
TEST(InstalledProgram, RunsAndLosesNothingWhereNothingCanBeWritten) {
    // Files as a user might already have them. zsnes.ini is the one a normal close writes, so a
    // save that got through would show there first.
    const std::map<std::string, std::string> kept = {
        {"zsnes.ini", "[General]\n1=-v 2\nSPC1=-z\npicfold=\n"},
        {"romlist.ini", "[RomList]\n#=1\n0=/roms/a.smc\n"},
        {"playlist.ini", "[Playlist]\n#=1\n0=/songs/a.spc\n"},
    };
    // Permission bits do not stop the superuser, so in that case the program has to run as
    // somebody else.
    const bool superuser = geteuid() == 0;
    for (const char* layout :
         {"config folder cannot be made", "config folder read-only", "portable folder read-only"}) {
        SCOPED_TRACE(layout);
        const Install install;
        ASSERT_TRUE(install.ok()) << install.installOutput();
        auto environment = install.Environment();
        std::string guarded;  // the folder whose contents must stay
        std::optional<uid_t> user;
        const std::string layoutName = layout;
        if (layoutName == "config folder cannot be made") {
            // A file where the config home should be: not even the superuser makes a folder.
            WriteFileBytes(install.root() / "blocker", "mine");
            // The config home now names a regular file, so making a folder below it fails whatever
            // rights the program has.
            environment["XDG_CONFIG_HOME"] = install.root() / "blocker";
            guarded = install.root() / "blocker";
        } else {
            guarded = layoutName == "config folder read-only" ? install.config() + "/Quorvane"
                                                              : install.bin();
            fs::create_directories(guarded);
            for (const auto& [name, text] : kept) {
                WriteFileBytes(guarded + "/" + name, text);
            }
            if (layoutName == "portable folder read-only") {
                // Has to be written before the folder is locked, since afterwards an ordinary user
                // cannot add a file to it.
                WriteFileBytes(guarded + "/portable.txt", "");
            }
            if (superuser) {
                user = kNobody;  // the folder is the superuser's: nobody cannot write there
            } else {
                // This mode stops files from being made, renamed or removed in the folder, but not
                // writes into those already there. The comparison of their bytes below covers
                // that.
                fs::permissions(guarded, fs::perms::owner_read | fs::perms::owner_exec);
            }
        }
        // Taken once files and modes are all in place, so that the setup itself does not count as
        // a change.
        const Tree before = Snapshot(install.dest());
        const Tree guardedBefore = Snapshot(guarded);
        // A snapshot of a plain file is empty, so for the blocker file the bytes are what is
        // compared.
        const std::string guardedBytes =
            fs::is_regular_file(guarded) ? ReadFileBytes(guarded) : std::string();

        const Session session = StartAndClose(install.bin() + "/quorvane", environment,
                                              install.root() / "session.log", user);
        // 120 is the child's own status for a failed change of user, which says nothing about the
        // program.
        EXPECT_NE(session.status, 120) << "could not run as nobody";
        EXPECT_EQ(session.status, 0) << session.output;
        EXPECT_EQ(Snapshot(install.dest()), before);
        EXPECT_EQ(Snapshot(guarded), guardedBefore);
        if (fs::is_regular_file(guarded)) {
            EXPECT_EQ(ReadFileBytes(guarded), guardedBytes);
        } else {
            for (const auto& [name, text] : kept) {
                EXPECT_EQ(ReadFileBytes(guarded + "/" + name), text) << name;
            }
        }
        // Nothing went elsewhere instead.
        if (layoutName != "config folder read-only") {
            EXPECT_FALSE(fs::exists(install.config()));
        }
        EXPECT_FALSE(fs::exists(install.home() + "/.config"));
        // Gives the owner write permission back; without it an ordinary user could not delete the
        // entries when the test folder is cleared away.
        fs::permissions(guarded, fs::perms::owner_all, fs::perm_options::add);
    }
}

// Packs the build into the folder; the package's path, "" (after a failed expectation) when
// there is none.
std::string PackTheBuild(const TempFolder& out) {
    const ProgramRun pack =
        RunProgram({CPACK_COMMAND, "-G", "DEB", "--config",
                    std::string(QUORVANE_BUILD_DIR) + "/CPackConfig.cmake", "-B", out.path()},
                   CurrentEnvironment());
    EXPECT_EQ(pack.status, 0) << pack.output;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        if (entry.path().extension() == ".deb") {
            return entry.path();
        }
    }
    ADD_FAILURE() << "no package: " << pack.output;
    return {};
}

TEST(DebianPackage, HoldsTheProgramAndNamesItsLibraries) {
    const TempFolder out;
    const auto environment = CurrentEnvironment();
    const std::string package = PackTheBuild(out);
    ASSERT_FALSE(package.empty());
    const std::string name = fs::path(package).filename();
    EXPECT_EQ(name.rfind("quorvane_" QUORVANE_VERSION "_", 0), 0u) << name;

    const ProgramRun depends = RunProgram({"dpkg-deb", "-f", package, "Depends"}, environment);
    ASSERT_EQ(depends.status, 0) << depends.output;
    for (const char* library :
         {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libsdl2-2.0-0", "libzip", "libgme"}) {
        EXPECT_TRUE(Contains(depends.output, library)) << library << " in " << depends.output;
    }
    // The sounds need no media framework: no codec libraries, no media pipeline.
    for (const char* heavy : {"multimedia", "libav", "libswresample", "libswscale", "gstreamer"}) {
        EXPECT_FALSE(Contains(depends.output, heavy)) << heavy << " in " << depends.output;
    }

    const ProgramRun contents = RunProgram({"dpkg-deb", "-c", package}, environment);
    ASSERT_EQ(contents.status, 0) << contents.output;
    const std::string id = kAppId;
    for (const std::string& path : std::vector<std::string>{
             "./usr/bin/quorvane\n", "./usr/libexec/quorvane/pkunzip\n",
             "./usr/libexec/quorvane/spcplay\n", "./usr/libexec/quorvane/libquorvane_sounds.so\n",
             "./usr/share/applications/" + id + ".desktop\n",
             "./usr/share/icons/hicolor/48x48/apps/" + id + ".png\n",
             "./usr/share/icons/hicolor/256x256/apps/" + id + ".png\n",
             "./usr/share/metainfo/" + id + ".metainfo.xml\n",
             "./usr/share/man/man1/quorvane.1.gz\n"}) {
        EXPECT_TRUE(Contains(contents.output, path)) << path;
    }
    EXPECT_FALSE(Contains(contents.output, "./usr/bin/pkunzip"));
    EXPECT_FALSE(Contains(contents.output, "./usr/bin/spcplay"));

    // The packaged player starts without any Qt library.
    const ProgramRun unpack = RunProgram({"dpkg-deb", "-x", package, out / "root"}, environment);
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    const ProgramRun libraries =
        RunProgram({"ldd", out / "root/usr/libexec/quorvane/spcplay"}, environment);
    ASSERT_EQ(libraries.status, 0) << libraries.output;
    EXPECT_TRUE(Contains(libraries.output, "libSDL2")) << libraries.output;
    EXPECT_FALSE(Contains(libraries.output, "libQt")) << libraries.output;
}

// What Debian asks of a package: its licence in the machine-readable copyright format, a
// changelog whose latest entry is this version, binaries built with the hardening flags,
// and no error or warning from lintian.
TEST(DebianPackage, DeclaresItsLicenceAndHistoryAndIsHardened) {
    const TempFolder out;
    const auto environment = CurrentEnvironment();
    const std::string package = PackTheBuild(out);
    ASSERT_FALSE(package.empty());
    const ProgramRun unpack = RunProgram({"dpkg-deb", "-x", package, out / "root"}, environment);
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    const std::string doc = out / "root/usr/share/doc/quorvane";

    const std::string copyright = ReadFileBytes(doc + "/copyright");
    EXPECT_EQ(
        copyright.rfind(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
        0u)
        << copyright;
    for (const char* part : {"\nUpstream-Name: Quorvane\n", "\nFiles: *\n",
                             "\nLicense: GPL-3+\n This program is free software",
                             "either version 3 of the License, or\n (at your option) any later",
                             "\"/usr/share/common-licenses/GPL-3\""}) {
        EXPECT_TRUE(Contains(copyright, part)) << part;
    }

    const ProgramRun changelog = RunProgram({"gzip", "-dc", doc + "/changelog.gz"}, environment);
    ASSERT_EQ(changelog.status, 0) << changelog.output;
    EXPECT_EQ(changelog.output.rfind("quorvane (" QUORVANE_VERSION ") unstable; urgency=", 0), 0u)
        << "the latest entry must be this version's:\n"
        << changelog.output;
    WriteFileBytes(out / "changelog", changelog.output);
    const ProgramRun parsed =
        RunProgram({"dpkg-parsechangelog", "-l", out / "changelog", "-S", "Version"}, environment);
    EXPECT_EQ(parsed.output, QUORVANE_VERSION "\n");

    // Read-only relocations bound at start, the stack protector and fortified functions
    // (a sanitizer build goes without).
    if (QUORVANE_HARDENED) {
        for (const char* binary :
             {"usr/bin/quorvane", "usr/libexec/quorvane/pkunzip", "usr/libexec/quorvane/spcplay",
              "usr/libexec/quorvane/libquorvane_sounds.so"}) {
            SCOPED_TRACE(binary);
            const std::string path = out / "root" + "/" + binary;
            const ProgramRun headers = RunProgram({"readelf", "-lW", path}, environment);
            EXPECT_TRUE(Contains(headers.output, "GNU_RELRO")) << headers.output;
            const ProgramRun dynamic = RunProgram({"readelf", "-dW", path}, environment);
            EXPECT_TRUE(Contains(dynamic.output, "BIND_NOW")) << dynamic.output;
            const ProgramRun sections = RunProgram({"readelf", "-SW", path}, environment);
            EXPECT_FALSE(Contains(sections.output, " .comment ")) << sections.output;
        }
        const ProgramRun symbols =
            RunProgram({"readelf", "--dyn-syms", "-W", out / "root/usr/bin/quorvane"}, environment);
        EXPECT_TRUE(Contains(symbols.output, "__stack_chk_fail")) << symbols.output;
        EXPECT_TRUE(Contains(symbols.output, "_chk@")) << "no fortified function";
    }

    // Informational tags may stay (texts the program shows as they stand, say); none worse.
    const ProgramRun lint = RunProgram({"lintian", "--pedantic", "-I", package}, environment);
    std::istringstream lines(lint.output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
    }
    EXPECT_EQ(lint.status, 0) << lint.output;
}

}  // namespace
