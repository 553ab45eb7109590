/*
 * Builds the three locator windows directly, without a main window, and checks what they list,
 * where they open and what they hand back. The usual course is to fill a temporary folder,
 * construct a window on it, show it, click in it and read the results from the window object,
 * which is still there after closing. Clicks need a shown window, while folder and list contents
 * can be read straight after construction. Form6 also takes a RecordingDialogs, whose recorded
 * messages the tests inspect.
 */
#include "form3.h"
#include "form5.h"
#include "form6.h"
#include "layout_checks.h"
#include "list_clicks.h"
#include "recording_dialogs.h"
#include "temp_folder.h"
#include "twips.h"
#include "window_waits.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Expected paths are compared as plain text, so symbolic links in the temporary path are resolved
// first. The folder must already exist, because canonical throws otherwise.
std::string Canonical(const std::string& path) {
    return fs::canonical(path).string();
}

void MakeFiles(const std::string& folder, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        WriteFileBytes(folder + "/" + name, "x");
    }
}

// Widgets are found by object name, so renaming one in a window breaks these tests at run time,
// not at compile time.
QListWidget* List(const LocatorWindow& window, const char* name) {
    return window.findChild<QListWidget*>(QString::fromLatin1(name));
}

QStringList Names(const LocatorWindow& window, const char* list) {
    return Rows(List(window, list));
}

// Gives the full path stored with each Dir1 row, not the text shown. Rows run from "/" down to the
// current folder and then to its subfolders, which is why tests can use first() and last().
QStringList FolderPaths(const LocatorWindow& window) {
    QStringList paths;
    const QListWidget* dir1 = List(window, "Dir1");
    for (int row = 0; row < dir1->count(); ++row) {
        paths << dir1->item(row)->data(Qt::UserRole).toString();
    }
    return paths;
}

QPushButton* Button(const LocatorWindow& window, const char* name) {
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

bool ClickFile(const LocatorWindow& window, const QString& name, bool twice = false) {
    return ClickName(List(window, "File1"), name.toStdString(), twice);
}

// The path must be spelled in full and be listed at that moment; indexOf gives -1 for one that is
// not.
bool ClickFolder(const LocatorWindow& window, const std::string& path) {
    return ClickRow(List(window, "Dir1"),
                    static_cast<int>(FolderPaths(window).indexOf(QString::fromStdString(path))));
}

}  // namespace

class LocatorTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    void layoutOfTheThreeLocators() {
        RecordingDialogs dialogs;
        // The table holds factories because the constructors differ and a window cannot be copied.
        // Each window is made only when its turn comes.
        const struct {
            std::function<std::unique_ptr<LocatorWindow>()> make;
            const char* title;
        } windows[] = {
            {[] { return std::make_unique<Form3>(""); }, "Locate your zSNES.exe"},
            {[] { return std::make_unique<Form5>(""); }, "Locate your SPCPlay.exe"},
            {[&] { return std::make_unique<Form6>("", dialogs); }, "Locate Sound File..."},
        };
        // Positions are in twips. The left column runs from 120 to 2175 and the right one from
        // 2280 to 4335, within a width of 4440; the buttons end at 2775 of a height of 2835.
        const std::initializer_list<PlacedControl> controls = {
            {"Drive1", TwipsRect(120, 120, 2055, 315), nullptr},
            {"Dir1", TwipsRect(120, 480, 2055, 1830), nullptr},
            {"File1", TwipsRect(2280, 120, 2055, 2205), nullptr},
            {"Command1", TwipsRect(120, 2400, 2055, 375), "OKAY!!"},
            {"Command2", TwipsRect(2280, 2400, 2055, 375), "Cancel"},
        };
        for (const auto& w : windows) {
            const std::unique_ptr<LocatorWindow> window = w.make();
            QCOMPARE(window->windowTitle(), QString::fromLatin1(w.title));
            QVERIFY(window->isModal());
            QCOMPARE(window->size(), QSize(Twips(4440), Twips(2835)));
            // Equal minimum and maximum sizes mean that the user cannot resize the window.
            QCOMPARE(window->minimumSize(), window->maximumSize());
            QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            CheckPlaces(*window, controls);
            // A failed check inside CheckPlaces returns only from that function, so the loop has
            // to ask whether to stop.
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        // The scratch fields of the sound-file locator are never seen.
        Form6 form6("", dialogs);
        // A child of a hidden window is never visible, so the label checks mean something only
        // once the window is shown.
        QVERIFY(Show(form6));
        for (const char* name : {"Label1", "Label2", "Label3"}) {
            QVERIFY(!form6.findChild<QLabel*>(QString::fromLatin1(name))->isVisible());
        }
    }

    void firstUseStartsInTheCurrentFolder() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        MakeFiles(root, {"zsnes.exe", "readme.txt"});
        fs::create_directory(root + "/sub");
        // The current folder belongs to the whole process, so it is saved here and put back as
        // soon as the window is built. Restoring it before the checks means a failing one cannot
        // leave later tests in a deleted folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(root)));

        Form3 window("");
        QDir::setCurrent(previous);
        QCOMPARE(window.Folder(), root);
        QCOMPARE(Names(window, "File1"), QStringList{QStringLiteral("zsnes.exe")});
        const QStringList chain = FolderPaths(window);
        QCOMPARE(chain.first(), QStringLiteral("/"));
        QVERIFY(chain.contains(QString::fromStdString(root)));
        QCOMPARE(chain.last(), QString::fromStdString(root + "/sub"));
        // The drive list shows the mount point that holds the folder.
        const QString drive = window.findChild<QComboBox*>(QStringLiteral("Drive1"))->currentText();
        QVERIFY(!drive.isEmpty());
        // The added slashes make this a test of whole folder names: a drive "/mnt/a" holds
        // "/mnt/a/x/" but not "/mnt/ab/". The root already ends in a slash and gets no second one.
        QVERIFY(QString::fromStdString(root + "/")
                    .startsWith(drive == QStringLiteral("/") ? drive : drive + QLatin1Char('/')));
    }

    void patternsIgnoreLetterCase() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        // Names that differ only in case must exist side by side, which needs a case-sensitive
        // file system. The rest are near misses, such as a longer ending, a prefix or one letter
        // too few.
        MakeFiles(root, {"zsnes.exe", "ZSNES.EXE",   "ZSnes.Exe",   "zsnes.exe.bak", "myzsnes.exe",
                         "zsnes",     "ZSNES",       "zsnes.sh",    "zsnesw",        "spcplay",
                         "SpcPlay",   "spcplay.exe", "SPCPLAY.EXE", "spcplay.ex",    "song.spc",
                         "SONG2.SPC", "a.zst",       "b.ZS9",       "c.zs1",         "d.zs0",
                         "e.spc2",    "f.txt",       ".spc"});
        RecordingDialogs dialogs;
        Form3 form3(root);
        Form5 form5(root);
        Form6 form6(root, dialogs);
        // Both sides are sorted because only the set of names matters here, not the order in which
        // the list shows them.
        auto sorted = [](QStringList names) {
            names.sort();
            return names;
        };
        QCOMPARE(sorted(Names(form3, "File1")),
                 sorted({QStringLiteral("zsnes.exe"), QStringLiteral("ZSNES.EXE"),
                         QStringLiteral("ZSnes.Exe"), QStringLiteral("zsnes"),
                         QStringLiteral("ZSNES")}));
        QCOMPARE(sorted(Names(form5, "File1")),
                 sorted({QStringLiteral("spcplay.exe"), QStringLiteral("SPCPLAY.EXE"),
                         QStringLiteral("spcplay"), QStringLiteral("SpcPlay")}));
        // A file called just ".spc" is listed although its leading dot marks it as hidden. "c.zs1"
        // and "b.ZS9" match, while "d.zs0" and "e.spc2" do not.
        QCOMPARE(sorted(Names(form6, "File1")),
                 sorted({QStringLiteral(".spc"), QStringLiteral("a.zst"), QStringLiteral("b.ZS9"),
                         QStringLiteral("c.zs1"), QStringLiteral("song.spc"),
                         QStringLiteral("SONG2.SPC")}));
    }

    void singleClickOnAFolderOpensIt() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        fs::create_directories(root + "/games/deep");
        MakeFiles(root, {"zsnes.exe"});
        MakeFiles(root + "/games", {"ZSNES.EXE"});
        Form3 window(root);
        QVERIFY(Show(window));
        // A file is selected first so that the empty FileName after the folder change proves that
        // the selection was dropped.
        QVERIFY(ClickFile(window, QStringLiteral("zsnes.exe")));
        QCOMPARE(window.FileName(), std::string("zsnes.exe"));

        QVERIFY(ClickFolder(window, root + "/games"));
        QCOMPARE(window.Folder(), root + "/games");
        // The two folders hold the same name in different case, so the list alone shows which
        // folder is open.
        QCOMPARE(Names(window, "File1"), QStringList{QStringLiteral("ZSNES.EXE")});
        QCOMPARE(window.FileName(), std::string());  // the selection goes with the folder
        QCOMPARE(FolderPaths(window).last(), QString::fromStdString(root + "/games/deep"));

        // Up again through the chain above the current folder.
        QVERIFY(ClickFolder(window, root));
        QCOMPARE(window.Folder(), root);
        QCOMPARE(Names(window, "File1"), QStringList{QStringLiteral("zsnes.exe")});
        QVERIFY(window.isVisible());
    }

    void doubleClickOnAFolderOpensThatFolderOnly() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        // The siblings make a stray second click show. With subfolders in name order, "b" is two
        // rows below the root folder; once "b" is open, it moves up one row and "x" takes its old
        // place. A second click handled there would open "/b/x".
        for (const char* sub : {"/a", "/b/x", "/b/y", "/c"}) {
            fs::create_directories(root + sub);
        }
        Form3 window(root);
        QVERIFY(Show(window));
        const int row =
            static_cast<int>(FolderPaths(window).indexOf(QString::fromStdString(root + "/b")));
        QVERIFY(DoubleClickRow(List(window, "Dir1"), row));
        QCOMPARE(window.Folder(), root + "/b");
        // The next single click works as before.
        QVERIFY(ClickFolder(window, root + "/b/y"));
        QCOMPARE(window.Folder(), root + "/b/y");

        // Enter opens the folder the keyboard has moved to.
        auto* dir1 = window.findChild<QListWidget*>(QStringLiteral("Dir1"));
        // Moving the current row opens nothing by itself; the folder changes on the Enter key that
        // follows.
        dir1->setCurrentRow(
            static_cast<int>(FolderPaths(window).indexOf(QString::fromStdString(root))));
        QTest::keyClick(dir1, Qt::Key_Return);
        QCOMPARE(window.Folder(), root);
        QVERIFY(window.isVisible());
    }

    void changingTheDriveOpensItsMountPoint() {
        TempFolder tmp;
        Form3 window(Canonical(tmp.path()));
        auto* drive1 = window.findChild<QComboBox*>(QStringLiteral("Drive1"));
        const int rootRow = drive1->findText(QStringLiteral("/"));
        QCOMPARE(rootRow, 0);
        drive1->setCurrentIndex(rootRow);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test emits it by hand.
        emit drive1->activated(rootRow);
        QCOMPARE(window.Folder(), std::string("/"));
        QCOMPARE(FolderPaths(window).first(), QStringLiteral("/"));
        // Either folder is enough to show that the contents of "/" were listed.
        QVERIFY(FolderPaths(window).contains(QStringLiteral("/tmp")) ||
                FolderPaths(window).contains(QStringLiteral("/usr")));
    }

    void okayHandsBackThePathAndTheNextLocatorOpensThere() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        fs::create_directory(root + "/emu");
        MakeFiles(root + "/emu", {"ZSNES.EXE", "spcplay.exe", "tune.spc"});
        MakeFiles(root, {"zsnes.exe"});

        // The starting folder has a zsnes.exe of its own, so a result under "emu" shows that the
        // path follows the folder opened by the click.
        Form3 form3(root);
        QVERIFY(Show(form3));
        QVERIFY(ClickFolder(form3, root + "/emu"));
        QVERIFY(ClickFile(form3, QStringLiteral("ZSNES.EXE")));
        Button(form3, "Command1")->click();
        // The window is a local variable, so its result and texts can still be read after it has
        // closed.
        QCOMPARE(form3.result(), int(QDialog::Accepted));
        QVERIFY(!form3.isVisible());
        QCOMPARE(form3.Text3(), root + "/emu/ZSNES.EXE");
        QCOMPARE(form3.Text2(), root + "/emu");

        // Text2 of one locator is the starting folder of the next, the same handover the main
        // window makes through its own Text2.
        Form5 form5(form3.Text2());
        QCOMPARE(form5.Folder(), root + "/emu");
        QVERIFY(Show(form5));
        QVERIFY(ClickFile(form5, QStringLiteral("spcplay.exe")));
        Button(form5, "Command1")->click();
        QCOMPARE(form5.result(), int(QDialog::Accepted));
        QCOMPARE(form5.Text5(), root + "/emu/spcplay.exe");
        QCOMPARE(form5.Text2(), root + "/emu");

        RecordingDialogs dialogs;
        Form6 form6(form5.Text2(), dialogs);
        QCOMPARE(form6.Folder(), root + "/emu");
        QCOMPARE(Names(form6, "File1"), QStringList{QStringLiteral("tune.spc")});
    }

    void okayWithNothingSelectedDoesNothing() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        MakeFiles(root, {"zsnes.exe"});
        Form3 window(root);
        QVERIFY(Show(window));
        Button(window, "Command1")->click();
        QVERIFY(window.isVisible());
        QCOMPARE(window.Text3(), std::string());
        // Text2 stays empty although the window has a folder open: it is filled on confirmation,
        // not while browsing.
        QCOMPARE(window.Text2(), std::string());
    }

    void doubleClickOnAFileConfirms() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        MakeFiles(root, {"SpcPlay.exe"});
        Form5 window(root);
        QVERIFY(Show(window));
        // No button is pressed here: the double-click both selects the file and accepts the
        // window.
        QVERIFY(ClickFile(window, QStringLiteral("SpcPlay.exe"), true));
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        QCOMPARE(window.Text5(), root + "/SpcPlay.exe");
        QCOMPARE(window.Text2(), root);
    }

    void cancelAndTheCloseBoxWriteNothing() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        MakeFiles(root, {"zsnes.exe", "song.spc"});
        for (bool closeBox : {false, true}) {
            Form3 window(root);
            QVERIFY(Show(window));
            QVERIFY(ClickFile(window, QStringLiteral("zsnes.exe")));
            if (closeBox) {
                // Closing a visible QDialog goes through reject(), so it has to end just like the
                // Cancel button.
                window.close();
            } else {
                Button(window, "Command2")->click();
            }
            // Rejected is also the result of a dialog that was never finished, so the visibility
            // check below is needed to show that it closed.
            QCOMPARE(window.result(), int(QDialog::Rejected));
            QVERIFY(!window.isVisible());
            QCOMPARE(window.Text3(), std::string());
            QCOMPARE(window.Text2(), std::string());
        }
        RecordingDialogs dialogs;
        Form6 form6(root, dialogs);
        QVERIFY(Show(form6));
        QVERIFY(ClickFile(form6, QStringLiteral("song.spc")));
        Button(form6, "Command2")->click();
        // The joined text is empty only if all three parts are.
        QCOMPARE(form6.Text2() + form6.Text6() + form6.Text8(), std::string());
        QVERIFY(dialogs.messages.empty());
    }

    void soundFileNameLosesItsLastFourCharacters() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        // Text8 drops the last four characters, whatever they are, and Label2 shows how many
        // remain: "SONG.SPC" has 8, leaving 4, and ".spc" has 4, leaving 0. "Caf\xC3\xA9 Theme"
        // counts as 10 although it takes 11 bytes in UTF-8, so characters are counted and not
        // bytes.
        const struct {
            const char* file;
            const char* text8;
            const char* label2;
        } cases[] = {
            {"SONG.SPC", "SONG", "4"},
            {".spc", "", "0"},
            {"Long Song Name.zst", "Long Song Name", "14"},
            {"Caf\xC3\xA9 Theme.zs3", "Caf\xC3\xA9 Theme", "10"},
        };
        for (const auto& c : cases) {
            MakeFiles(root, {c.file});
            RecordingDialogs dialogs;
            Form6 window(root, dialogs);
            QVERIFY(Show(window));
            // The file name is passed as the message so that a failure shows which case it was.
            QVERIFY2(ClickFile(window, QString::fromUtf8(c.file)), c.file);
            Button(window, "Command1")->click();
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QCOMPARE(window.Text2(), root);
            QCOMPARE(window.Text6(), root + "/" + c.file);
            QCOMPARE(window.Text8(), std::string(c.text8));
            QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                     QString::fromUtf8(c.file));
            QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                     QString::fromLatin1(c.label2));
            QVERIFY(dialogs.messages.empty());
            // Removed so that the next case starts with a folder holding only its own file.
            fs::remove(root + "/" + c.file);
        }
    }

    void soundFileGoneBeforeOkayGivesFileNotFound() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        MakeFiles(root, {"SONG.SPC"});
        RecordingDialogs dialogs;
        Form6 window(root, dialogs);
        QVERIFY(Show(window));
        QVERIFY(ClickFile(window, QStringLiteral("SONG.SPC")));
        // Deleted after it was selected, so the list still shows a row for a file that no longer
        // exists when OKAY is pressed.
        fs::remove(root + "/SONG.SPC");
        Button(window, "Command1")->click();
        QCOMPARE(dialogs.messages.size(), std::size_t{1});
        QCOMPARE(dialogs.messages[0].text, std::string("File not found!"));
        QCOMPARE(dialogs.messages[0].title, std::string("Quorvane"));
        // The window still closes as accepted. Only Text6 stays empty; the folder and the
        // shortened name are handed back as usual.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.Text6(), std::string());
        QCOMPARE(window.Text2(), root);
        QCOMPARE(window.Text8(), std::string("SONG"));
    }

    void savedFolderThatIsGoneOpensInAnExistingOne() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        MakeFiles(root, {"zsnes.exe"});
        // The window climbs to the nearest folder that exists: "/gone/deeper/still" goes up three
        // levels, a file gives way to its folder, and a missing top-level folder ends at "/". The
        // spelling "//./" names the root folder itself and has to come back in plain form.
        const std::pair<std::string, std::string> cases[] = {
            {root + "/gone", root},      {root + "/gone/deeper/still", root},
            {root + "/zsnes.exe", root},  // a file, not a folder
            {root + "//./", root},       {"/no-such-folder-quorvane", "/"},
        };
        for (const auto& [saved, opened] : cases) {
            Form3 window(saved);
            QCOMPARE(window.Folder(), opened);
            QVERIFY(Show(window));
            QVERIFY(FolderPaths(window).contains(QString::fromStdString(opened)));
        }
        // Opened once more to check that the file list, too, is filled from the folder it fell
        // back to.
        Form3 window(root + "/gone");
        QCOMPARE(Names(window, "File1"), QStringList{QStringLiteral("zsnes.exe")});
    }

    void unreadableFolderShowsEmptyLists() {
        // The superuser can read a folder whatever its permissions, so the lists would not be
        // empty.
        if (geteuid() == 0) {
            QSKIP("every folder is readable to the superuser");
        }
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        fs::create_directories(root + "/locked/inner");
        MakeFiles(root + "/locked", {"zsnes.exe"});
        fs::permissions(root + "/locked", fs::perms::none);
        Form3 window(root + "/locked");
        // The folder exists, so the window stays in it instead of climbing as it does for a
        // missing one.
        QCOMPARE(window.Folder(), root + "/locked");
        QVERIFY(Names(window, "File1").isEmpty());
        // The subfolder "inner" cannot be read, so the chain ends at the locked folder itself.
        QCOMPARE(FolderPaths(window).last(), QString::fromStdString(root + "/locked"));
        QVERIFY(Show(window));
        // The folders above are still listed, which leaves the user a way out.
        QVERIFY(ClickFolder(window, root));
        QCOMPARE(window.Folder(), root);
        // Access is given back so that the temporary folder can be emptied and removed.
        fs::permissions(root + "/locked", fs::perms::owner_all);
    }

    void screenshot() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        fs::create_directories(root + "/emulators");
        fs::create_directories(root + "/roms");
        MakeFiles(root, {"zsnes.exe", "ZSNES.EXE"});
        Form3 window(root);
        QVERIFY(Show(window));
        QVERIFY(ClickFile(window, QStringLiteral("zsnes.exe")));
        // Saving does not create folders, so the target is made first; mkpath also succeeds if it
        // is already there. The macro must be a string literal, since it is joined to the file
        // name at compile time.
        QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
        // Only the saving is checked; the picture is not compared with anything.
        QVERIFY(window.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/form3.png")));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(LocatorTest)
#include "locator_test.moc"
