/*
 * Drives the ROM chooser Form2 through its real lists and buttons and checks what it leaves in a
 * fake main window and in the recorded message boxes. Most tests fill a temporary folder, put its
 * path in main.text2 and then build the window, which opens on that folder. A click on a file
 * changes the chooser's own fields; Command1 or a double click passes the choice on to the main
 * window. The folder contents and the main window's starting values must therefore be in place
 * before the Form2 is constructed.
 */
#include "form2.h"

#include "fake_chooser_host.h"
#include "form7.h"
#include "layout_checks.h"
#include "list_clicks.h"
#include "recording_dialogs.h"
#include "rom_fixture.h"
#include "temp_folder.h"
#include "twips.h"
#include "window_waits.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using rom_fixtures::RomImage;

// Paths are compared below as exact strings, so links inside the temporary folder's path are
// resolved first. The path must already exist, because fs::canonical throws otherwise.
std::string Canonical(const std::string& path) {
    return fs::canonical(path).string();
}

// Looks the widget up by its Qt object name. findChild gives null when no child has both that name
// and that type, and ClickFolder uses the result unchecked, so these names must stay in step with
// Form2.
QListWidget* List(const Form2& window, const char* name) {
    return window.findChild<QListWidget*>(QString::fromLatin1(name));
}

QStringList Names(const Form2& window, const char* list) {
    return Rows(List(window, list));
}

bool ClickFile(const Form2& window, const std::string& name, bool twice = false) {
    return ClickName(List(window, "File1"), name, twice);
}

// Matches the full path stored under Qt::UserRole, not the text shown in the row, so the path must
// be spelled exactly as the chooser stores it. Returns false when no row matches, which lets the
// caller's QVERIFY report the missing folder.
bool ClickFolder(const Form2& window, const std::string& path) {
    QListWidget* dir1 = List(window, "Dir1");
    for (int row = 0; row < dir1->count(); ++row) {
        if (dir1->item(row)->data(Qt::UserRole).toString().toStdString() == path) {
            return ClickRow(dir1, row);
        }
    }
    return false;
}

// click() runs the connected slots before it returns, so results can be checked on the next line.
// For a button that opens a modal window, it returns after that window has closed.
void Click(const Form2& window, const char* button) {
    window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

}  // namespace

// Qt Test runs each private slot as a test of its own, except initTestCase, which it calls once
// before the others so the font is set before a window is built.
class Form2Test final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    void layout() {
        // The main window and the dialogs are declared before the chooser, here and in the other
        // tests, so they outlive it; Form2 still writes to them on later clicks.
        FakeMainWindow main;
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QCOMPARE(window.windowTitle(), QStringLiteral("Please select a Rom."));
        QVERIFY(window.isModal());
        // Equal minimum and maximum sizes mean the user can't resize the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.width(), Twips(4455));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Left, top, width and height in twips. The right-hand buttons end at 3000 + 1335 = 4335,
        // which leaves the same 120 margin in the 4455 wide window as on the left.
        const std::initializer_list<PlacedControl> controls = {
            {"Drive1", TwipsRect(120, 120, 2055, 315), nullptr},
            {"Dir1", TwipsRect(120, 480, 2055, 1830), nullptr},
            {"File1", TwipsRect(2280, 120, 2055, 2205), nullptr},
            {"Command1", TwipsRect(120, 2400, 2055, 375), "OKAY!!"},
            {"Command2", TwipsRect(2280, 2400, 2055, 375), "Cancel"},
            {"Command3", TwipsRect(120, 2880, 1335, 255), "Add to Rom List"},
            {"Command4", TwipsRect(1560, 2880, 1335, 255), "ROM Info"},
            {"Command5", TwipsRect(3000, 2880, 1335, 255), "Zip Directory"},
        };
        CheckPlaces(window, controls);
        // A failed check inside CheckPlaces returns from that helper alone, so the test has to
        // stop itself here.
        if (QTest::currentTestFailed()) {
            return;
        }
        // The kept title is never shown: the window ends where its field would begin.
        QCOMPARE(window.height(), Twips(3240));
    }

    void fileClickThenOkayHandsTheRomToTheMainWindow() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        // The title is trimmed for text2 and lowercased for kept. text13 is the file name less its
        // last four characters, so "Sky Racer.smc" gives "Sky Racer" and the three-character "x.a"
        // gives an empty string. text12 is the kept title, or the shortened file name when the
        // header is not valid. A title of "0" counts as not valid even though it was read, so
        // "Zero.fig" ends up as "Zero".
        const struct {
            const char* file;
            std::string bytes;
            const char* text2;   // as read
            const char* kept;    // the chooser's Text1
            const char* text12;  // main window's title
            const char* text13;  // main window's long name
        } cases[] = {
            {"Sky Racer.smc", RomImage("SKY RACER"), "SKY RACER", "sky racer", "sky racer",
             "Sky Racer"},
            {"STARPILOT.SFC", RomImage("  Star Pilot 2  "), "Star Pilot 2", "star pilot 2",
             "star pilot 2", "STARPILOT"},
            {"Zero.fig", RomImage("0"), "0", "< Not a valid Header! >", "Zero", "Zero"},
            {"noheader.jap", std::string(300, 'A'), "", "< Not a valid Header! >", "noheader",
             "noheader"},
            {"x.a", RomImage("TINY NAME"), "TINY NAME", "tiny name", "tiny name", ""},
            {"ABCD", RomImage("X"), nullptr, nullptr, nullptr, nullptr},  // not listed
            {"GAMES.ZIP", std::string("PK\x03\x04", 4),
             "Zip file - Double click on File box to Unzip.",
             "zip file - double click on file box to unzip.",
             "zip file - double click on file box to unzip.", "GAMES"},
        };
        // Every file is written before the first window opens, including "ABCD", so its absence
        // from the list later comes from the chooser's filter and not from a missing file.
        for (const auto& c : cases) {
            WriteFileBytes(root + "/" + c.file, c.bytes);
        }
        for (const auto& c : cases) {
            // Rows that are not listed hold null pointers, which must not reach the std::string
            // constructors below.
            if (c.text2 == nullptr) {
                continue;
            }
            // A new main window and chooser for each row keep one row's values from satisfying the
            // next row's checks.
            FakeMainWindow main;
            main.text2 = root;
            RecordingDialogs dialogs;
            Form2 window(main, dialogs);
            QVERIFY(Show(window));
            QVERIFY2(ClickFile(window, c.file), c.file);
            QCOMPARE(window.boo, root + "/" + c.file);
            // The last three characters, with or without a dot: "smc" for "Sky Racer.smc", but the
            // whole "x.a" for "x.a". Names in the table need at least three characters, or the
            // subtraction wraps and substr throws.
            QCOMPARE(window.zip, std::string(c.file).substr(std::string(c.file).size() - 3));
            QCOMPARE(window.Text2, std::string(c.text2));
            QCOMPARE(window.Text1, std::string(c.kept));
            // Nothing reaches the main window before "OKAY!!".
            QCOMPARE(main.text1, std::string("Rom File"));

            Click(window, "Command1");
            QVERIFY(!window.isVisible());
            QCOMPARE(main.text1, root + "/" + c.file);
            QCOMPARE(main.text2, root);
            QCOMPARE(main.text12, std::string(c.text12));
            QCOMPARE(main.text13, std::string(c.text13));
            // The count starts empty and becomes "0" on acceptance; the next test shows that a
            // count already set is kept.
            QCOMPARE(main.label28, std::string("0"));
            QCOMPARE(window.Label6, std::string(c.text13));
            QVERIFY(dialogs.messages.empty());
        }
        FakeMainWindow main;
        main.text2 = root;
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QVERIFY(!Names(window, "File1").contains(QStringLiteral("ABCD")));
    }

    void okayKeepsAListCountAndOpensWhereTheLastChoiceWas() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        fs::create_directory(root + "/roms");
        WriteFileBytes(root + "/roms/GAME.SMC", RomImage("GAME"));
        FakeMainWindow main;
        main.text2 = root;
        main.label28 = "3";
        RecordingDialogs dialogs;
        {
            // The inner scope destroys this chooser before the second one is built, so the second
            // can learn the folder from main alone.
            Form2 window(main, dialogs);
            QVERIFY(Show(window));
            QVERIFY(ClickFolder(window, root + "/roms"));
            QVERIFY(ClickFile(window, "GAME.SMC"));
            Click(window, "Command1");
            QCOMPARE(window.result(), int(QDialog::Accepted));
        }
        QCOMPARE(main.label28, std::string("3"));
        QCOMPARE(main.text2, root + "/roms");
        Form2 again(main, dialogs);
        QCOMPARE(again.Folder(), root + "/roms");
        // Joining the four fields checks in one step that each is empty: the folder is remembered,
        // the file is not.
        QCOMPARE(again.boo + again.zip + again.Text1 + again.Text2, std::string());
    }

    void okayWithNothingSelectedClosesAndChangesNothing() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        fs::create_directory(root + "/sub");
        WriteFileBytes(root + "/GAME.SMC", RomImage("GAME"));
        WriteFileBytes(root + "/sub/OTHER.SMC", RomImage("OTHER"));
        FakeMainWindow main;
        // These starting values differ from what GAME.SMC would produce, so any write by the
        // chooser would show.
        main.text1 = "/old/ROM.SMC";
        main.text2 = root;
        main.text12 = "old title";
        main.text13 = "ROM";
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QVERIFY(Show(window));
        QVERIFY(ClickFile(window, "GAME.SMC"));
        QVERIFY(ClickFolder(window, root + "/sub"));  // changing folder clears the selection
        Click(window, "Command1");
        QVERIFY(!window.isVisible());
        QCOMPARE(main.text1, std::string("/old/ROM.SMC"));
        QCOMPARE(main.text2, root);
        QCOMPARE(main.text12, std::string("old title"));
        QCOMPARE(main.text13, std::string("ROM"));
        // Still empty rather than "0", so the default count is not filled in when nothing is
        // selected.
        QCOMPARE(main.label28, std::string());
    }

    void cancelChangesNothing() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        WriteFileBytes(root + "/GAME.SMC", RomImage("GAME"));
        FakeMainWindow main;
        main.text2 = root;
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QVERIFY(Show(window));
        QVERIFY(ClickFile(window, "GAME.SMC"));
        Click(window, "Command2");
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(main.text1, std::string("Rom File"));
        // The joined text equals root when text2 is unchanged and the other three are still empty.
        QCOMPARE(main.text2 + main.text12 + main.text13 + main.label28, root);
    }

    void doubleClickOnARomAcceptsIt() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        WriteFileBytes(root + "/Sky Racer.smc", RomImage("SKY RACER"));
        FakeMainWindow main;
        main.text2 = root;
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QVERIFY(Show(window));
        // The double click alone does the work of Command1: the dialog is accepted and the main
        // window is filled without a button press.
        QVERIFY(ClickFile(window, "Sky Racer.smc", true));
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(main.text1, root + "/Sky Racer.smc");
        QCOMPARE(main.text12, std::string("sky racer"));
        QCOMPARE(main.text13, std::string("Sky Racer"));
    }

    void pipesLinksAndFoldersNamedLikeRomsDoNotHang() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        // Opening a pipe for reading normally blocks until a writer appears, and none ever does
        // here, so a chooser that simply opened it would hang this test. Mode 0600 lets the owner
        // read it, so permissions are not what stops the read.
        QCOMPARE(mkfifo((root + "/pipe.smc").c_str(), 0600), 0);
        fs::create_directory(root + "/folder.smc");
        fs::create_symlink(root + "/missing.smc", root + "/broken.sfc");
        WriteFileBytes(root + "/empty.fig", "");
        FakeMainWindow main;
        main.text2 = root;
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QVERIFY(Show(window));
        QVERIFY(!Names(window, "File1").contains(QStringLiteral("folder.smc")));
        for (const char* name : {"pipe.smc", "broken.sfc", "empty.fig"}) {
            QVERIFY2(ClickFile(window, name), name);
            QCOMPARE(window.Text2, std::string());
            QCOMPARE(window.Text1, std::string("< Not a valid Header! >"));
        }
        // Despite its ROM-like ending, the folder belongs in Dir1, where one click opens it and
        // leaves the chooser on screen.
        QVERIFY(ClickFolder(window, root + "/folder.smc"));
        QCOMPARE(window.Folder(), root + "/folder.smc");
        QVERIFY(window.isVisible());
    }

    void fileDeletedBeforeOkayGivesFileNotFound() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        WriteFileBytes(root + "/GAME.SMC", RomImage("SKY RACER"));
        FakeMainWindow main;
        main.text2 = root;
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QVERIFY(Show(window));
        QVERIFY(ClickFile(window, "GAME.SMC"));
        fs::remove(root + "/GAME.SMC");
        Click(window, "Command1");
        QCOMPARE(dialogs.messages.size(), std::size_t{1});
        QCOMPARE(dialogs.messages[0].text, std::string("File not found!"));
        QCOMPARE(dialogs.messages[0].title, std::string("Quorvane"));
        // The path is emptied because the file is gone, yet the title and the short name are still
        // passed on: the header was read at the click, before the file was removed.
        QCOMPARE(main.text1, std::string());
        QCOMPARE(main.text2, root);
        QCOMPARE(main.text12, std::string("sky racer"));
        QCOMPARE(main.text13, std::string("GAME"));
        QVERIFY(!window.isVisible());
    }

    void romInfoOpensOnTheFileLastClicked() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        WriteFileBytes(root + "/GAME.SMC", RomImage("SKY RACER"));
        FakeMainWindow main;
        main.text2 = root;
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QVERIFY(Show(window));
        // Records whether the information window had a file to read, then closes it.
        std::vector<bool> hadFile;
        // The chooser is modal too, so the cast makes sure it is Form7 that gets closed. If
        // another window is active, nothing is recorded and the final comparison fails.
        auto closeInfo = [&hadFile] {
            auto* info = qobject_cast<Form7*>(QApplication::activeModalWidget());
            if (info != nullptr) {
                hadFile.push_back(
                    info->findChild<QLineEdit*>(QStringLiteral("txtGameName"))->isEnabled());
                info->close();
            }
        };
        // Must be queued before the click: Command4 does not return while the information window
        // is open, so the closing call has to run from that window's own event loop.
        QTimer::singleShot(0, &window, closeInfo);
        Click(window, "Command4");
        QVERIFY(ClickFile(window, "GAME.SMC"));
        QTimer::singleShot(0, &window, closeInfo);
        Click(window, "Command4");
        // The first opening had no file selected and the second had GAME.SMC. The parentheses keep
        // the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(hadFile, (std::vector<bool>{false, true}));
        // The chooser stays open with its choice.
        QVERIFY(window.isVisible());
        QCOMPARE(window.FileName(), std::string("GAME.SMC"));
        QCOMPARE(main.text1, std::string("Rom File"));
    }

    void savedFolderThatIsGoneStillOpens() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        WriteFileBytes(root + "/GAME.SMC", RomImage("GAME"));
        FakeMainWindow main;
        // Neither of the last two folders exists, so the chooser is expected to open on root, the
        // nearest one that does, and to list its files.
        main.text2 = root + "/removed/folder";
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QCOMPARE(window.Folder(), root);
        QCOMPARE(Names(window, "File1"), QStringList{QStringLiteral("GAME.SMC")});
        QCOMPARE(main.text2, root + "/removed/folder");  // only a choice changes it
    }

    void screenshot() {
        TempFolder tmp;
        const std::string root = Canonical(tmp.path());
        fs::create_directory(root + "/snes");
        for (const char* name : {"Sky Racer.smc", "STARPILOT.SFC", "Puzzle.fig", "GAMES.ZIP"}) {
            WriteFileBytes(root + "/" + name, RomImage("SCREEN"));
        }
        FakeMainWindow main;
        main.text2 = root;
        RecordingDialogs dialogs;
        Form2 window(main, dialogs);
        QVERIFY(Show(window));
        QVERIFY(ClickFile(window, "Sky Racer.smc"));
        // The macro must be a string literal, since it is joined to "/form2.png" at compile time.
        // mkpath also succeeds when the folder is already there. The image is saved but not
        // compared with anything.
        QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
        QVERIFY(window.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/form2.png")));
    }
};

// Supplies main(), which creates the QApplication the widgets need. The moc file has to be
// included after the class because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(Form2Test)
#include "form2_test.moc"
