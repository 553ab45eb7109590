// File names that are not UTF-8, or that hold blanks and shell characters: chosen in the
// windows, they reach the stand-in programs byte for byte and come back from the list files
// and the settings file unchanged after a restart.

#include "form1_fixture.h"
#include "form2.h"
#include "form6.h"
#include "form8.h"
#include "ini_file.h"
#include "locator_window.h"
#include "path_text.h"
#include "qt_user_dialogs.h"
#include "rom_fixture.h"
#include "romlist_support.h"
#include "window_waits.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// A log without lines gives a readable marker instead of calling back() on an empty vector, so the
// comparison at the caller fails and names the cause.
std::string LastArgument(const std::string& log) {
    const Strings lines = StandInArguments(log);
    return lines.empty() ? std::string("<no log>") : lines.back();
}

QListWidget* List(const QWidget* window, const char* name) {
    return window->findChild<QListWidget*>(QString::fromLatin1(name));
}

// Rows are matched on the bytes kept with the item, not on the text shown, since different byte
// strings may show alike. Gives the first matching row, or -1 if there is none.
int RowOf(const QListWidget* list, const std::string& bytes) {
    for (int row = 0; row < list->count(); ++row) {
        if (ItemPath(list->item(row)) == bytes) {
            return row;
        }
    }
    return -1;
}

// The same search for a list that shows one column of a model: the bytes come from that column's
// kBytesRole, so the result is a row of this list's own column.
int RowOf(const ListBox* list, const std::string& bytes) {
    for (int row = 0; row < list->count(); ++row) {
        const QModelIndex index = list->model()->index(row, list->modelColumn());
        if (index.data(TextColumnsModel::kBytesRole).toByteArray().toStdString() == bytes) {
            return row;
        }
    }
    return -1;
}

// Gives the path behind a field as bytes, where Shown() gives its readable text. For caf\xE9 the
// first holds the single byte E9 and the second the letter U+00E9. The name must be that of a
// QLineEdit in the form, as the lookup is not checked for null.
std::string Field(const Form1& form, const char* name) {
    return PathText(form.findChild<QLineEdit*>(QString::fromLatin1(name)));
}

QString Shown(const Form1& form, const char* name) {
    return form.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

// Opens a file-choosing window with a click on `button` and picks `name` in `folder` as a
// user would: a click on the row, then "OKAY!!".
void ChooseIn(Form1Fixture& fixture, const char* button, const std::string& folder,
              const std::string& name) {
    // The handler has to be in place before the click below, because the window that the click
    // opens is modal and has to be worked while it is up.
    WhenModal<LocatorWindow>(fixture.form.get(), [folder, name](LocatorWindow* window) {
        window->SetFolder(folder);
        if (ClickRow(List(window, "File1"), RowOf(List(window, "File1"), name))) {
            Click(window, "Command1");
        }
        // If the row was not found or the choice was not taken, the window is still open. Closing
        // it lets the test go on to a failed comparison instead of waiting in the modal window.
        if (window->isVisible()) {
            window->reject();
        }
    });
    fixture.Find<QPushButton>(button)->click();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

class ByteNamesTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    void init() {
        // The folder must exist before the variables name it, and both must be set before a window
        // opens: the test expects unpacked files in "Quorvane" below this folder.
        temp_ = std::make_unique<TempFolder>();
        qputenv("TEMP", QByteArray::fromStdString(temp_->path()));
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(temp_->path()));
    }
    void cleanup() {
        // Done here and not at the end of the test, because a failed QVERIFY or QCOMPARE returns
        // from the test function at once and would leave the variables set for the next row.
        qunsetenv("TEMP");
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("QUORVANE_STANDIN_LOG");
        temp_.reset();
    }

    void namesGoThroughByteForByte_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");  // part of what the fields show
        QTest::newRow("0xff 0xfe") << QByteArray("\xFF\xFE") << QStringLiteral("\u00FF\u00FE");
        QTest::newRow("latin-1 0xe9") << QByteArray("caf\xE9") << QStringLiteral("caf\u00E9");
        QTest::newRow("shift-jis")
            << QByteArray("\x82\xA0\x82\xA2") << QStringLiteral("\u3042\u3044");
        QTest::newRow("blanks and shell characters")
            << QByteArray("two  blanks; $(id) `x` 'q' \"d\" |&*? #~")
            << QStringLiteral("two  blanks; $(id) `x` 'q' \"d\" |&*? #~");
        // Read as Shift-JIS for its 0x82: only the plain part is sure to read the same.
        // No outer blanks: the list files drop those, as every value of theirs.
        QTest::newRow("all of them")
            << QByteArray("a \xFF$(\xE9\x82\xA0) z") << QStringLiteral("$(");
    }

    void namesGoThroughByteForByte() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        const std::string n = name.toStdString();
        const std::string logs = temp_->path();
        const std::string folder = *temp_ / ("games " + n);
        const std::string unpacked = *temp_ / "Quorvane";
        fs::create_directories(folder);
        fs::create_directories(unpacked);
        const std::string rom = folder + "/" + n + ".smc";
        const std::string song = folder + "/" + n + ".spc";
        const std::string archive = folder + "/" + n + ".zip";
        const std::string fromArchive = unpacked + "/" + n + ".sfc";
        WriteFileBytes(rom, rom_fixtures::RomImage("SKY RACER"));
        WriteFileBytes(song, "SNES-SPC700 Sound File Data");
        WriteFileBytes(archive, "PK");
        WriteFileBytes(fromArchive, rom_fixtures::RomImage("STAR PILOT"));
        fs::copy_file(QUORVANE_FAKE_EMULATOR, folder + "/zsnes");
        fs::copy_file(QUORVANE_FAKE_PLAYER, folder + "/spcplay");

        Form1Fixture fixture;
        // The unpacker found beside the program records what it was given.
        fs::copy_file(QUORVANE_FAKE_EMULATOR, fixture.folder / "pkunzip");
        Form1& form = fixture.Open();
        QVERIFY(Show(form));

        // The three locators.
        ChooseIn(fixture, "Command3", folder, "zsnes");
        QCOMPARE(Field(form, "Text3"), folder + "/zsnes");
        ChooseIn(fixture, "Command5", folder, "spcplay");
        QCOMPARE(Field(form, "Text5"), folder + "/spcplay");
        ChooseIn(fixture, "Command6", folder, n + ".spc");
        QCOMPARE(Field(form, "Text6"), song);
        QVERIFY2(Shown(form, "Text6").contains(shown), qPrintable(Shown(form, "Text6")));
        QCOMPARE(form.Text2, folder);

        // "Play" hands the player its own path and the song's.
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(logs + "/play.log"));
        fixture.Find<QPushButton>("Command7")->click();
        const Strings played = StandInArguments(logs + "/play.log");
        QCOMPARE(played.front(), folder + "/spcplay");
        QCOMPARE(played.back(), song);
        form.SendPlayerKeys("~.");
        fixture.Find<QPushButton>("Command10")->click();  // onto the playlist

        // The ROM chooser, then "Run zSNES".
        ChooseIn(fixture, "Command2", folder, n + ".smc");
        QCOMPARE(Field(form, "Text1"), rom);
        QVERIFY(Shown(form, "Text1").contains(shown));
        fixture.Find<QPushButton>("Command13")->click();  // onto the ROM list
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(logs + "/run.log"));
        fixture.Find<QPushButton>("Command1")->click();
        form.ZsnesWatchTimeUp();  // the stand-in ends at once, which is not what is tried here
        QCOMPARE(LastArgument(logs + "/run.log"), rom);

        // An archive double-clicked in the chooser, then the zip contents window.
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(logs + "/unzip.log"));
        WhenModal<Form2>(form.window(), [&](Form2* chooser) {
            chooser->SetFolder(folder);
            WhenModal<Form8>(chooser, [&](Form8* contents) {
                DoubleClickRow(List(contents, "File1"), RowOf(List(contents, "File1"), n + ".sfc"));
            });
            DoubleClickRow(List(chooser, "File1"), RowOf(List(chooser, "File1"), n + ".zip"));
            if (chooser->isVisible()) {
                chooser->reject();
            }
        });
        fixture.Find<QPushButton>("Command2")->click();
        QCOMPARE(StandInArguments(logs + "/unzip.log"), (Strings{archive, unpacked, "-o"}));
        QCOMPARE(Field(form, "Text1"), fromArchive);
        fixture.Find<QPushButton>("Command13")->click();
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(logs + "/run2.log"));
        fixture.Find<QPushButton>("Command1")->click();
        form.ZsnesWatchTimeUp();
        QCOMPARE(LastArgument(logs + "/run2.log"), fromArchive);
        QVERIFY(fixture.dialogs.messages.empty());

        // The files hold the bytes, and a restart gives them back.
        form.close();
        const std::string settings = fixture.SettingsText();
        QVERIFY(Contains(settings, "ZsnesDir=" + folder + "/zsnes\n"));
        QVERIFY(Contains(settings, "SPCPlayDir=" + folder + "/spcplay\n"));
        QVERIFY(Contains(settings, "SavedDir=" + folder + "\n"));
        QVERIFY(Contains(ReadFileBytes(fixture.locations.playlistPath), song));
        const std::string romList = ReadFileBytes(fixture.locations.romListPath);
        QVERIFY(Contains(romList, rom) && Contains(romList, fromArchive));

        Form1& again = fixture.Open();
        QVERIFY(Show(again));
        QCOMPARE(Field(again, "Text3"), folder + "/zsnes");
        QCOMPARE(Field(again, "Text5"), folder + "/spcplay");
        QVERIFY(Shown(again, "Text3").contains(shown));
        QCOMPARE(RowOf(again.fullpathname, rom), 0);
        QCOMPARE(RowOf(again.fullpathname, fromArchive), 1);
        QCOMPARE(RowOf(again.longfile, n), 0);
        // A delete rewrites the ROM list from the rows shown: the other entry stays whole.
        again.fullpathname->SelectRow(0);
        fixture.Find<QPushButton>("Command9")->click();
        QCOMPARE(RowOf(again.fullpathname, fromArchive), 0);
        QVERIFY(Contains(ReadFileBytes(fixture.locations.romListPath), fromArchive));
        QVERIFY(!Contains(ReadFileBytes(fixture.locations.romListPath), rom));

        // A double-click on the playlist plays the song it names.
        again.SSTab1->setCurrentIndex(1);
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(logs + "/replay.log"));
        QVERIFY(DoubleClickRow(again.List2, RowOf(again.List1, song)));
        QCOMPARE(LastArgument(logs + "/replay.log"), song);
        again.SendPlayerKeys("~.");
        QVERIFY(Eventually([&again] { return !again.PlayerRunning(); }));
        QVERIFY(fixture.dialogs.messages.empty());
    }

    // The picture folder is chosen in the program's own chooser, whose folder list keeps
    // the bytes of each name: the folder is listed, stored in the settings byte for byte and
    // shown again after a restart.
    void pictureFolderKeepsItsBytes() {
        const std::string program = *temp_ / "program";
        const std::string pictures = program + "/pic \xE9\xFF";
        fs::create_directories(pictures);
        WriteFileBytes(pictures + "/\xE9t\xE9.bmp", "x");
        const FileLocations locations = FileLocationsFor(program);
        QtUserDialogs dialogs;
        std::vector<std::string> seen;  // the chooser's title, then the pictures it lists
        {
            Form1 form(locations, dialogs);
            QVERIFY(Show(form));
            form.SSTab1->setCurrentIndex(2);
            WhenModal<LocatorWindow>(&form, [&](LocatorWindow* window) {
                seen.push_back(window->windowTitle().toStdString());
                window->SetFolder(program);
                QListWidget* folders = List(window, "Dir1");
                for (int row = 0; row < folders->count(); ++row) {
                    if (folders->item(row)->data(Qt::UserRole).toByteArray().toStdString() ==
                        pictures) {
                        ClickRow(folders, row);
                    }
                }
                const QListWidget* files = List(window, "File1");
                for (int row = 0; row < files->count(); ++row) {
                    seen.push_back(ItemPath(files->item(row)));
                }
                QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
                window->grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/folder_chooser.png"));
                Click(window, "Command1");
            });
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command12")),
                              Qt::LeftButton);
            QCOMPARE(seen, (Strings{"Please select a folder.", "\xE9t\xE9.bmp"}));
            QCOMPARE(ReadIniValue(locations.settingsPath, "General", "picfold"), pictures);
            QVERIFY(Contains(ReadFileBytes(locations.settingsPath), "\npicfold=" + pictures + "\n"));
            QVERIFY(ClickRow(form.File1, RowOf(form.File1, "\xE9t\xE9.bmp")));
            QCOMPARE(form.Label35, pictures + "/\xE9t\xE9.bmp");
            form.close();
        }
        Form1 again(locations, dialogs);
        QCOMPARE(again.File1->count(), 1);
        QCOMPARE(ItemPath(again.File1->item(0)), std::string("\xE9t\xE9.bmp"));

        // Cancel in the chooser: the program's folder, as the browser has always done.
        WhenModal<LocatorWindow>(&again, [](LocatorWindow* window) { Click(window, "Command2"); });
        QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("Command12")),
                          Qt::LeftButton);
        QCOMPARE(ReadIniValue(locations.settingsPath, "General", "picfold"), program);
    }

    // The lists show what a user can read; the rows keep the bytes.
    void listsShowReadableNames() {
        const std::string folder = temp_->path();
        const struct {
            std::string name;
            QString shown;
        } names[] = {
            {"\xFF\xFE.spc", QStringLiteral("\u00FF\u00FE.spc")},
            {"caf\xE9.spc", QStringLiteral("caf\u00E9.spc")},
            {"\x82\xA0\x82\xA2.spc", QStringLiteral("\u3042\u3044.spc")},
            {"\xE3\x81\x86.spc", QStringLiteral("\u3046.spc")},
        };
        QStringList expected;
        for (const auto& entry : names) {
            WriteFileBytes(folder + "/" + entry.name, "x");
            expected << entry.shown;
        }
        RecordingDialogs dialogs;
        Form6 window(folder, dialogs);
        QVERIFY(Show(window));
        const QListWidget* files = List(&window, "File1");
        QStringList rows = Rows(files);
        // Both sides are sorted, so the test does not depend on the order in which the window
        // lists the files.
        rows.sort();
        expected.sort();
        QCOMPARE(rows, expected);
        for (const auto& entry : names) {
            // The right text on screen does not prove that the bytes were kept, so each name is
            // also looked up by its bytes.
            QVERIFY(RowOf(files, entry.name) >= 0);
        }
        QVERIFY(QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR)));
        QVERIFY(
            window.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/locator_byte_names.png")));
    }

private:
    // Held by pointer so that init() can make a new folder and cleanup() delete it for each row;
    // it is null outside of those.
    std::unique_ptr<TempFolder> temp_;
};

// The .moc file is included below because a class with Q_OBJECT declared in a .cpp file has no
// header through which its generated code could be compiled.
QTEST_MAIN(ByteNamesTest)
#include "byte_names_test.moc"
