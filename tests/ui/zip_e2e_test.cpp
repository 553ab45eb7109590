// A zip archive double-clicked in the ROM chooser, unpacked by the real unzip companion.

#include "file_locations.h"
#include "form1.h"
#include "form1_chooser_host.h"
#include "form2.h"
#include "form8.h"
#include "recording_dialogs.h"
#include "rom_fixture.h"
#include "rom_list.h"
#include "romlist_support.h"
#include "temp_folder.h"
#include "twips.h"
#include "window_waits.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <zip.h>

namespace {

namespace fs = std::filesystem;
using rom_fixtures::RomImage;

// One entry for MakeArchive: the full name as it stands in the archive, folders included, and the
// content. libzip reads the content late, so a Member has to live until MakeArchive returns.
struct Member {
    std::string name;
    std::string bytes;
};

// Builds a real zip file with libzip, replacing what was at the path. It reports failure as false
// so that the caller can stop with QVERIFY. Two members with exactly the same full name make it
// fail, because zip_file_add is called without the overwrite flag; names that differ in case or
// folder are accepted.
bool MakeArchive(const std::string& path, const std::vector<Member>& members) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        return false;
    }
    for (const Member& m : members) {
        // The last argument 0 leaves the bytes with the caller: libzip keeps a pointer and reads
        // them in zip_close. Iterating by reference matters here, since a copy of the member would
        // be gone by then.
        zip_source_t* source = zip_source_buffer(archive, m.bytes.data(), m.bytes.size(), 0);
        if (source == nullptr || zip_file_add(archive, m.name.c_str(), source, 0) < 0) {
            // The archive takes over a source only when zip_file_add succeeds, so after a failure
            // it is still ours to free. A null source is accepted here.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The file is written here, not in the loop, so this result decides whether the archive
    // exists.
    return zip_close(archive) == 0;
}

// Form2 and Form8 both name their list File1, so one lookup by object name serves both windows. It
// gives null when the window has no such list.
QListWidget* File1(const QWidget* window) {
    return window->findChild<QListWidget*>(QStringLiteral("File1"));
}

// The main window with its files in a test folder and the built companions beside it.
struct MainWindow {
    explicit MainWindow(const std::string& companionFolder) {
        locations = FileLocationsFor(files.path());
        locations.companionFolder = companionFolder;
        form = std::make_unique<Form1>(locations, dialogs);
        host = std::make_unique<Form1ChooserHost>(*form);
    }
    // Members are destroyed in reverse order: the host goes before the form it refers to, and the
    // form before the dialogs and the folder it was given.
    TempFolder files;
    FileLocations locations;
    RecordingDialogs dialogs;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1ChooserHost> host;
};

}  // namespace

// Each test gets new folders from init, opens the main window and Form2 on the ROM folder, and
// double-clicks an archive. What happens inside Form8 is scripted through WhenModal before that
// click; the callback closes Form8 and stores what it saw, and the test checks the stored values
// after the click has returned.
class ZipE2eTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    // Qt Test runs this before every test. The cache variable is set before any window exists, and
    // folder_ is only named here, not made: one test checks that unpacking creates it, others
    // create it themselves.
    void init() {
        cache_ = std::make_unique<TempFolder>();
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache_->path()));
        folder_ = cache_->path() + "/Quorvane";
        roms_ = std::make_unique<TempFolder>();
        // Blanks and shell characters in the name reach the unpacker as one argument.
        archive_ = *roms_ / "my games; echo $(id).zip";
        // A ROM inside a folder of the archive is unpacked at the top, where it can be chosen.
        const std::vector<Member> members = {
            {"Sky Racer (USA)/Sky Racer.smc", RomImage("SKY RACER")},
            {"STARPILOT.SFC", RomImage("STAR PILOT")}};
        QVERIFY(MakeArchive(archive_, members));
        // Kept so that cleanup can undo the test that points PATH at an empty folder.
        path_ = qgetenv("PATH");
    }
    // Runs after a failed test too, so changed variables do not leak into the next one.
    // XDG_CACHE_HOME is not restored because init sets it again.
    void cleanup() {
        qputenv("PATH", path_);
        qunsetenv("QUORVANE_STANDIN_LOG");
        qunsetenv("QUORVANE_STANDIN_RELEASE");
        cache_.reset();
        roms_.reset();
    }

    void doubleClickedArchiveIsUnpackedAndAFileChosenFromIt() {
        MainWindow main(QUORVANE_PROGRAM_DIR);
        Form1& form = *main.form;
        QVERIFY(Show(form));
        form.Text2 = roms_->path();
        Form2 chooser(*main.host, main.dialogs);
        QVERIFY(Show(chooser));
        // Shows that opening the chooser alone does not make the unzip folder; the files found
        // later come from the double click.
        QVERIFY(!fs::exists(folder_));

        QStringList refreshed;
        int seen = 0;
        WhenModal<Form8>(
            &chooser,
            [&](Form8* contents) {
                // The unpacker runs on its own; the list is filled again when it ends.
                Eventually([&] { return File1(contents)->count() == 2; });
                refreshed = Rows(File1(contents));
                if (!QTest::qWaitForWindowExposed(contents) ||
                    !ClickName(File1(contents), "Sky Racer.smc", true)) {
                    // If the file cannot be clicked, the window is closed anyway, so the test
                    // fails on the checks below instead of waiting in the modal window.
                    contents->reject();
                }
            },
            &seen);
        QVERIFY(ClickName(File1(&chooser), "my games; echo $(id).zip", true));
        QCOMPARE(seen, 1);
        QCOMPARE(chooser.zip, archive_);
        // The folder "Sky Racer (USA)" is gone from the name. The order ignores case: by byte
        // value "STARPILOT.SFC" would come first, as 'T' is less than 'k'.
        QCOMPARE(refreshed,
                 (QStringList{QStringLiteral("Sky Racer.smc"), QStringLiteral("STARPILOT.SFC")}));
        QCOMPARE(ReadFileBytes(folder_ + "/Sky Racer.smc"), RomImage("SKY RACER"));

        // Both windows are closed and the main window holds the unpacked file.
        QVERIFY(!chooser.isVisible());
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(form.Text1->text().toStdString(), folder_ + "/Sky Racer.smc");
        QCOMPARE(form.Text12, std::string("Cannot view headers from Zip Files."));
        QCOMPARE(form.Text13, std::string("Sky Racer.smc"));
        QCOMPARE(form.Label28, std::string("0"));
        QCOMPARE(form.Text2, roms_->path());
        QVERIFY(main.dialogs.messages.empty());
        QVERIFY(fs::exists(archive_));

        // "Add" keeps the unpacked file in the ROM list with the zip title.
        Click(&form, "Command13");
        // Read back from the file rather than from the window, which shows that the entry was
        // stored. Whole vectors are compared, so a second entry would fail as well.
        const RomList stored = LoadRomList(main.locations.romListPath);
        QCOMPARE(stored.fullPaths, std::vector<std::string>{folder_ + "/Sky Racer.smc"});
        QCOMPARE(stored.titles, std::vector<std::string>{"Cannot view headers from Zip Files."});
        QCOMPARE(stored.longNames, std::vector<std::string>{"Sky Racer.smc"});

        // "Delete now." and "Refresh" leave an empty list and an empty folder.
        Form8 again(*main.host, main.dialogs);
        QCOMPARE(Rows(File1(&again)).size(), 2);
        Click(&again, "Command3");
        Click(&again, "Command1");
        QCOMPARE(File1(&again)->count(), 0);
        // This throws when the folder is missing, so the folder itself has to survive the
        // deletion.
        QVERIFY(fs::is_empty(folder_));
    }

    // The window shows what the unpacker says when it refuses an archive.
    void refusedArchiveShowsTheUnpackersMessage() {
        const std::string twice = *roms_ / "twice.zip";
        // The full names differ, so libzip writes both. Without their folders they are GAME.SMC
        // and game.smc, which the unpacker compares in lower case and finds equal.
        QVERIFY(MakeArchive(
            twice, {{"USA/GAME.SMC", RomImage("USA")}, {"Japan/game.smc", RomImage("JAPAN")}}));
        fs::create_directories(folder_);
        WriteFileBytes(folder_ + "/EARLIER.SMC", "rom");
        MainWindow main(QUORVANE_PROGRAM_DIR);
        QVERIFY(Show(*main.form));
        main.form->Text2 = roms_->path();
        Form2 chooser(*main.host, main.dialogs);
        QVERIFY(Show(chooser));

        QStringList listed;
        bool toldInTheWindow = false;
        int seen = 0;
        WhenModal<Form8>(
            &chooser,
            [&](Form8* contents) {
                // The message arrives after the unpacker has ended, so it has to be awaited before
                // the window is closed.
                toldInTheWindow = Eventually([&] { return !main.dialogs.messages.empty(); });
                listed = Rows(File1(contents));
                Click(contents, "Command2");
            },
            &seen);
        QVERIFY(ClickName(File1(&chooser), "twice.zip", true));
        QCOMPARE(seen, 1);
        QVERIFY(toldInTheWindow);
        QCOMPARE(main.dialogs.messages.size(), std::size_t{1});
        // Both lines the unpacker writes to stderr arrive as one message, without the final line
        // break. The name is spelled as in the first of the two members.
        QCOMPARE(main.dialogs.messages[0].text,
                 "pkunzip: " + twice + " holds GAME.SMC twice\npkunzip: nothing unpacked");
        QCOMPARE(main.dialogs.messages[0].title, std::string("Error!"));
        QCOMPARE(listed, QStringList{QStringLiteral("EARLIER.SMC")});
        QVERIFY(chooser.isVisible());
    }

    // An unpacker that takes its time never holds the window up; it is heard from when it
    // ends, and reaped even when the window has gone by then.
    void slowUnpackerNeverHoldsTheWindowUp() {
        TempFolder programs;
        fs::copy_file(QUORVANE_FAKE_UNZIP, programs / "pkunzip");
        const std::string log = programs / "log";
        const std::string release = programs / "release";
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(log));
        qputenv("QUORVANE_STANDIN_RELEASE", QByteArray::fromStdString(release));
        fs::create_directories(folder_);
        WriteFileBytes(folder_ + "/EARLIER.SMC", "rom");
        MainWindow main(programs.path());
        QVERIFY(Show(*main.form));
        main.form->Text2 = roms_->path();
        Form2 chooser(*main.host, main.dialogs);
        QVERIFY(Show(chooser));

        // Open while it runs: the window answers; the message comes when it ends.
        QStringList listed;
        bool started = false;
        bool told = false;
        WhenModal<Form8>(&chooser, [&](Form8* contents) {
            started = Eventually([&] { return fs::exists(log); });
            Click(contents, "Command1");
            listed = Rows(File1(contents));
            const bool quiet = main.dialogs.messages.empty();
            WriteFileBytes(release, "");
            // True only when nothing was said before the release and something was said after it.
            told = quiet && Eventually([&] { return !main.dialogs.messages.empty(); });
            Click(contents, "Command2");
        });
        QVERIFY(ClickName(File1(&chooser), "my games; echo $(id).zip", true));
        QVERIFY(started);
        QCOMPARE(listed, QStringList{QStringLiteral("EARLIER.SMC")});
        QVERIFY(told);
        QCOMPARE(main.dialogs.messages[0].text, std::string("pkunzip: released after a long wait"));
        // The log starts with the archive argument. Finding the whole path on one line shows that
        // blanks and "$(id)" were neither split nor expanded.
        QCOMPARE(ReadFileBytes(log).substr(0, archive_.size() + 1), archive_ + "\n");

        // Closed before it ends: nothing is said, and the process does not stay a zombie.
        fs::remove(log);
        fs::remove(release);
        main.dialogs.messages.clear();
        WhenModal<Form8>(&chooser, [&](Form8* contents) {
            started = Eventually([&] { return fs::exists(log); });
            Click(contents, "Command2");
        });
        QVERIFY(ClickName(File1(&chooser), "my games; echo $(id).zip", true));
        QVERIFY(started);
        const pid_t pid = StandInPid(log);
        WriteFileBytes(release, "");
        // Signal 0 only asks whether the process exists. A zombie still counts as existing, so
        // ESRCH means that it has ended and has also been reaped.
        QVERIFY(Eventually([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; }));
        QVERIFY(main.dialogs.messages.empty());
    }

    void missingUnpackerLeavesTheProgramRunningWithAMessage() {
        TempFolder empty;
        // With PATH and the companion folder both empty, a pkunzip installed on the machine cannot
        // be found either.
        qputenv("PATH", QByteArray::fromStdString(empty.path()));
        fs::create_directories(folder_);
        WriteFileBytes(folder_ + "/EARLIER.SMC", "rom");  // unpacked before
        MainWindow main(empty.path());
        Form1& form = *main.form;
        QVERIFY(Show(form));
        form.Text2 = roms_->path();
        Form2 chooser(*main.host, main.dialogs);
        QVERIFY(Show(chooser));

        QStringList listed;
        int seen = 0;
        WhenModal<Form8>(
            &chooser,
            [&listed](Form8* contents) {
                listed = Rows(File1(contents));
                Click(contents, "Command2");
            },
            &seen);
        QVERIFY(ClickName(File1(&chooser), "my games; echo $(id).zip", true));
        QCOMPARE(main.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(main.dialogs.messages[0].text, std::string("Could not start pkunzip"));
        QCOMPARE(main.dialogs.messages[0].title, std::string("Error!"));
        // The files unpacked earlier can still be chosen; both windows are still there.
        QCOMPARE(seen, 1);
        QCOMPARE(listed, QStringList{QStringLiteral("EARLIER.SMC")});
        QVERIFY(chooser.isVisible());
        QVERIFY(form.isVisible());
        QCOMPARE(form.Text1->text(), QStringLiteral("Rom File"));
    }

    void unzipFolderThatCannotBeMadeLeavesTheProgramRunningWithAMessage() {
        // A regular file in place of the cache folder makes creating a folder below it fail for
        // every user, root included, which permission bits would not.
        WriteFileBytes(cache_->path() + "/file", "not a folder");
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache_->path() + "/file"));
        MainWindow main(QUORVANE_PROGRAM_DIR);
        Form1& form = *main.form;
        QVERIFY(Show(form));
        form.Text2 = roms_->path();
        Form2 chooser(*main.host, main.dialogs);
        QVERIFY(Show(chooser));
        int seen = 0;
        // Form8 is not expected here. If it does open, this closes it, and the check that seen is
        // 0 fails instead of the test hanging.
        WhenModal<Form8>(
            &chooser, [](Form8* contents) { contents->reject(); }, &seen);
        QVERIFY(ClickName(File1(&chooser), "my games; echo $(id).zip", true));
        QCOMPARE(main.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(main.dialogs.messages[0].text,
                 "Could not make the unzip folder " + cache_->path() + "/file/Quorvane");
        QCOMPARE(seen, 0);
        QVERIFY(chooser.isVisible());
        QVERIFY(form.isVisible());
    }

private:
    std::unique_ptr<TempFolder> cache_;
    std::unique_ptr<TempFolder> roms_;
    std::string folder_;
    std::string archive_;
    QByteArray path_;
};

QTEST_MAIN(ZipE2eTest)
#include "zip_e2e_test.moc"
