/*
 * Checks the dialog that lists the files unpacked into the cache folder and hands the chosen one
 * to the main window. Before each test, init() points XDG_CACHE_HOME at a new temporary folder;
 * this must happen before a Form8 is built, because its constructor makes and reads the folder.
 * The tests then put files there, click controls by object name, and compare the list, the disk
 * and the fields of a FakeMainWindow. One test goes through the Form2 chooser, which opens Form8
 * as a modal window.
 */
#include "form8.h"

#include "form2.h"
#include "layout_checks.h"
#include "recording_dialogs.h"
#include "romlist_support.h"
#include "temp_folder.h"
#include "twips.h"
#include "unzip_folder.h"
#include "window_waits.h"

#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Takes any QWidget, so it serves both a window the test owns and the one handed to a WhenModal
// callback.
QListWidget* File1(const QWidget* window) {
    return window->findChild<QListWidget*>(QStringLiteral("File1"));
}

}  // namespace

class Form8Test final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    // Each test unpacks into a cache folder of its own.
    void init() {
        cache_ = std::make_unique<TempFolder>();
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache_->path()));
        // The path is only worked out here, not created: one test needs the folder to be missing,
        // and the others make it themselves or leave that to the window.
        folder_ = cache_->path() + "/Quorvane";
    }
    // Qt Test calls this after a failed test too. The windows are locals of the test functions, so
    // they are gone before the folder object is.
    void cleanup() { cache_.reset(); }

    void layout() {
        FakeMainWindow main;
        RecordingDialogs dialogs;
        Form8 window(main, dialogs);
        QCOMPARE(window.windowTitle(), QStringLiteral("Choose what file to open..."));
        QVERIFY(window.isModal());
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.size(), QSize(Twips(4335), Twips(3570)));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // File1 has no caption to compare, hence the nullptr.
        const std::initializer_list<PlacedControl> controls = {
            {"File1", TwipsRect(0, 0, 4335, 2985), nullptr},
            {"Command1", TwipsRect(120, 3120, 1335, 375), "Refresh"},
            {"Command3", TwipsRect(1560, 3120, 1335, 375), "Delete now."},
            {"Command2", TwipsRect(3000, 3120, 1335, 375), "Cancel"},
        };
        CheckPlaces(window, controls);
        // A failed check inside CheckPlaces returns from that helper alone, so the test has to ask
        // for the failure itself before it goes on.
        if (QTest::currentTestFailed()) {
            return;
        }
    }

    void loadingListsEveryFileAndCentresWhenTheFolderIsThere() {
        // Makes the parent folder as well. The subfolder must not turn up in the list.
        fs::create_directories(folder_ + "/sub folder");
        for (const char* name : {"GAME.SMC", "my game.sfc", "readme", ".hidden", "b.txt"}) {
            WriteFileBytes(folder_ + "/" + name, "x");
        }
        FakeMainWindow main;
        RecordingDialogs dialogs;
        Form8 window(main, dialogs);
        // The order ignores case: by plain byte order "GAME.SMC" would come before "b.txt".
        QCOMPARE(Rows(File1(&window)),
                 (QStringList{QStringLiteral(".hidden"), QStringLiteral("b.txt"),
                              QStringLiteral("GAME.SMC"), QStringLiteral("my game.sfc"),
                              QStringLiteral("readme")}));
        QVERIFY(Show(window));
        const QRect screen = window.screen()->geometry();
        const QPoint offset = window.frameGeometry().center() - screen.center();
        // Two pixels of slack allow for the rounding of centres to whole pixels.
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2, "centred");
    }

    void loadingMakesAMissingFolderAndStaysAtItsLayoutPlace() {
        FakeMainWindow main;
        RecordingDialogs dialogs;
        // Makes sure that the folder found after construction was made by the window.
        QVERIFY(!fs::exists(folder_));
        Form8 window(main, dialogs);
        QVERIFY(fs::is_directory(folder_));
        QCOMPARE(File1(&window)->count(), 0);
        QVERIFY(Show(window));
        // Measured from the screen's own corner, which need not be at (0, 0) when there are
        // several screens.
        QCOMPARE(window.pos() - window.screen()->geometry().topLeft(),
                 QPoint(Twips(2040), Twips(2805)));
        QVERIFY(dialogs.messages.empty());
    }

    void refreshRereadsAndDeleteNowEmptiesTheFolderButNotTheList() {
        fs::create_directories(folder_ + "/sub");
        WriteFileBytes(folder_ + "/GAME.SMC", "a");
        WriteFileBytes(folder_ + "/my game.sfc", "b");
        WriteFileBytes(folder_ + "/sub/INNER.SMC", "c");
        FakeMainWindow main;
        RecordingDialogs dialogs;
        Form8 window(main, dialogs);
        const QStringList two{QStringLiteral("GAME.SMC"), QStringLiteral("my game.sfc")};
        QCOMPARE(Rows(File1(&window)), two);

        WriteFileBytes(folder_ + "/LATER.FIG", "d");  // a second archive unpacked meanwhile
        // The list does not follow the folder by itself; a new file waits for "Refresh".
        QCOMPARE(Rows(File1(&window)), two);
        Click(&window, "Command1");
        const QStringList three{QStringLiteral("GAME.SMC"), QStringLiteral("LATER.FIG"),
                                QStringLiteral("my game.sfc")};
        QCOMPARE(Rows(File1(&window)), three);

        Click(&window, "Command3");
        QCOMPARE(Rows(File1(&window)), three);  // the names stay until "Refresh"
        QVERIFY(!fs::exists(folder_ + "/GAME.SMC"));
        QVERIFY(!fs::exists(folder_ + "/LATER.FIG"));
        // Deleting takes the files directly in the folder and does not go down into subfolders.
        QVERIFY(fs::exists(folder_ + "/sub/INNER.SMC"));
        Click(&window, "Command1");
        QCOMPARE(File1(&window)->count(), 0);

        Click(&window, "Command3");  // an empty folder: nothing happens
        Click(&window, "Command1");
        QCOMPARE(File1(&window)->count(), 0);
        QVERIFY(fs::is_directory(folder_));
        QVERIFY(dialogs.messages.empty());
        // 0 is the value a dialog starts with, so no click above has accepted it.
        QCOMPARE(window.result(), 0);
    }

    void doubleClickHandsTheFileToTheMainWindow() {
        const struct {
            const char* name;
            // An empty label28 becomes "0" when a file is chosen; a value already there, such as
            // "3", is kept.
            const char* label28Before;
            const char* label28After;
        } cases[] = {
            {"GAME.SMC", "", "0"},
            {"my game.sfc", "3", "3"},
            {"RACER.A", "0", "0"},
        };
        fs::create_directories(folder_);
        // All files are written before the first window, so each case has to pick its row out of
        // three.
        for (const auto& c : cases) {
            WriteFileBytes(folder_ + "/" + c.name, "rom");
        }
        for (const auto& c : cases) {
            // A new main window for each case, so that no field can pass just because an earlier
            // case filled it.
            FakeMainWindow main;
            // A marker that must survive: choosing an unpacked file leaves the saved folder alone.
            main.text2 = "/saved";
            main.label28 = c.label28Before;
            RecordingDialogs dialogs;
            Form8 window(main, dialogs);
            QVERIFY(Show(window));
            QVERIFY2(ClickName(File1(&window), c.name, true), c.name);
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QVERIFY(!window.isVisible());
            QCOMPARE(main.text1, folder_ + "/" + c.name);
            QCOMPARE(main.text12, std::string("Cannot view headers from Zip Files."));
            QCOMPARE(main.text13, std::string(c.name));  // the extension stays
            QCOMPARE(main.label28, std::string(c.label28After));
            QCOMPARE(main.text2, std::string("/saved"));
            QVERIFY(dialogs.messages.empty());
        }
    }

    void doubleClickOnAFileDeletedMeanwhileGivesFileNotFound() {
        fs::create_directories(folder_);
        WriteFileBytes(folder_ + "/GAME.SMC", "rom");
        FakeMainWindow main;
        RecordingDialogs dialogs;
        Form8 window(main, dialogs);
        QVERIFY(Show(window));
        // Deletes the file but leaves its row in the list, which is what makes the double click on
        // a missing file possible.
        Click(&window, "Command3");
        QVERIFY(ClickName(File1(&window), "GAME.SMC", true));
        QCOMPARE(dialogs.messages.size(), std::size_t{1});
        QCOMPARE(dialogs.messages[0].text, std::string("File not found!"));
        // The path is cleared from its starting text "Rom File", while the bare name is still
        // handed over on the next line.
        QCOMPARE(main.text1, std::string());
        QCOMPARE(main.text13, std::string("GAME.SMC"));
    }

    void cancelChangesNothing() {
        fs::create_directories(folder_);
        WriteFileBytes(folder_ + "/GAME.SMC", "rom");
        FakeMainWindow main;
        RecordingDialogs dialogs;
        Form8 window(main, dialogs);
        QVERIFY(Show(window));
        // Without the last argument `true` the row is merely selected, so nothing may reach the
        // main window yet.
        QVERIFY(ClickName(File1(&window), "GAME.SMC"));
        Click(&window, "Command2");
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(main.text1, std::string("Rom File"));
        // The joined text is empty only if all three fields are.
        QCOMPARE(main.text12 + main.text13 + main.label28, std::string());
        QVERIFY(fs::exists(folder_ + "/GAME.SMC"));
    }

    // "Zip Directory" on the chooser: the files unpacked before, nothing unpacked now.
    void zipDirectoryShowsTheUnpackedFilesAndAChoiceClosesTheChooser() {
        TempFolder roms;
        WriteFileBytes(roms / "GAMES.ZIP", "PK");
        FakeMainWindow main;
        main.text2 = roms.path();
        RecordingDialogs dialogs;
        Form2 chooser(main, dialogs);
        QVERIFY(Show(chooser));

        // Nothing unpacked yet: an empty list, the folder made; "Cancel" goes back.
        int seen = 0;
        // Starts with a text that no folder gives, so an empty list later proves that the callback
        // ran.
        QStringList listed{QStringLiteral("not looked at")};
        // Has to be set up before the click: the click on Command5 opens a modal window and does
        // not return until that window closes. The callback runs meanwhile and must close it.
        WhenModal<Form8>(
            &chooser,
            [&listed](Form8* contents) {
                listed = Rows(File1(contents));
                Click(contents, "Command2");
            },
            &seen);
        Click(&chooser, "Command5");
        QCOMPARE(seen, 1);
        QCOMPARE(listed, QStringList());
        QVERIFY(fs::is_directory(folder_));
        // Cancelling the inner window leaves the chooser open for the second round.
        QVERIFY(chooser.isVisible());

        WriteFileBytes(folder_ + "/Sky Racer.smc", "rom");
        WhenModal<Form8>(
            &chooser,
            [&listed](Form8* contents) {
                listed = Rows(File1(contents));
                QVERIFY(QTest::qWaitForWindowExposed(contents));
                ClickName(File1(contents), "Sky Racer.smc", true);
            },
            &seen);
        Click(&chooser, "Command5");
        // Both rounds share the counter, so the second opening brings it to 2.
        QCOMPARE(seen, 2);
        QCOMPARE(listed, QStringList{QStringLiteral("Sky Racer.smc")});
        // Choosing a file closes both windows, the inner one and the chooser that opened it.
        QVERIFY(!chooser.isVisible());
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(main.text1, folder_ + "/Sky Racer.smc");
        QCOMPARE(main.text13, std::string("Sky Racer.smc"));
        QCOMPARE(main.text2, roms.path());  // the saved folder is not changed
        QVERIFY(fs::exists(roms / "GAMES.ZIP"));
    }

    void screenshot() {
        fs::create_directories(folder_);
        for (const char* name : {"Sky Racer.smc", "Star Pilot.sfc", "PUZZLE.FIG", "readme.txt"}) {
            WriteFileBytes(folder_ + "/" + name, "rom");
        }
        FakeMainWindow main;
        RecordingDialogs dialogs;
        Form8 window(main, dialogs);
        QVERIFY(Show(window));
        // A plain selection keeps the dialog open and puts a highlighted row in the picture.
        QVERIFY(ClickName(File1(&window), "Star Pilot.sfc"));
        QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
        QVERIFY(window.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/form8.png")));
    }

private:
    // Held for the length of one test; init() replaces it and cleanup() lets it go.
    std::unique_ptr<TempFolder> cache_;
    std::string folder_;
};

QTEST_MAIN(Form8Test)
#include "form8_test.moc"
