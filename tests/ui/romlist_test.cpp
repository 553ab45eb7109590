// The ROM list on the "Zsnes Front" tab: display choice, shared selection, the right-click
// "Delete", "DEL", "Clear", "Add", and "Add to Rom List" on the ROM chooser.

#include "form1_chooser_host.h"
#include "form1_fixture.h"
#include "form2.h"
#include "ini_file.h"
#include "rom_fixture.h"
#include "rom_list.h"
#include "romlist_support.h"
#include "window_waits.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rom_fixtures::RomImage;

// No path, long name or title occurs twice, so a row that slips in just one of the three lists
// shows up in a comparison.
const std::vector<RomEntry> kFive = {
    {"/roms/SKYRACER.SMC", "SKYRACER", "sky racer"},
    {"/roms/Star Pilot.sfc", "Star Pilot", "star pilot"},
    {"/roms/PUZZLE.FIG", "PUZZLE", "puzzle league"},
    {"/roms/Mole Man.smc", "Mole Man", "mole man"},
    {"/roms/LAST.SMC", "LAST", "the last one"},
};

// Builds the file through the program's own AddRomEntry instead of literal text. Each call needs
// the list returned by the one before, as that decides the next index. With no entries, nothing is
// written.
void WriteRomList(const std::string& file, const std::vector<RomEntry>& entries) {
    RomList list;
    for (const RomEntry& entry : entries) {
        list = AddRomEntry(file, list, entry);
    }
}

// What the three lists show, row by row.
std::vector<RomEntry> Shown(const Form1& form) {
    std::vector<RomEntry> rows;
    const QStringList paths = Rows(form.fullpathname);
    const QStringList longNames = Rows(form.longfile);
    const QStringList titles = Rows(form.header);
    // Lists of unequal length would be read past their end below. The marker entry equals no
    // expected list, so the comparison fails with a readable text instead.
    if (longNames.size() != paths.size() || titles.size() != paths.size()) {
        return {{"lists out of step", "", ""}};
    }
    for (qsizetype row = 0; row < paths.size(); ++row) {
        rows.push_back(
            {paths[row].toStdString(), longNames[row].toStdString(), titles[row].toStdString()});
    }
    return rows;
}

// Works on its own copy, so kFive stays whole for the next case. The row must exist, since erasing
// at the end is undefined.
std::vector<RomEntry> Without(std::vector<RomEntry> entries, std::size_t row) {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(row));
    return entries;
}

// Gives the selected row of the path, long name and title lists, in that order, with -1 for a list
// that has no selection. Three equal numbers mean that the lists are in step.
std::vector<int> SelectedRows(const Form1& form) {
    std::vector<int> rows;
    for (const QAbstractItemView* list : std::initializer_list<const QAbstractItemView*>{
             form.fullpathname, form.longfile, form.header}) {
        rows.push_back(SelectedRow(list));
    }
    return rows;
}

QAbstractItemView* VisibleList(const Form1& form) {
    for (QAbstractItemView* list :
         std::initializer_list<QAbstractItemView*>{form.fullpathname, form.longfile, form.header}) {
        // isHidden asks whether the list itself was hidden. isVisible would also be false while
        // the window around it is not shown.
        if (!list->isHidden()) {
            return list;
        }
    }
    return nullptr;
}

std::string Value(const std::string& file, const char* section, const std::string& key) {
    return ReadIniValue(file, section, key, "<none>");
}

}  // namespace

// Entries compare field by field.
bool operator==(const RomEntry& a, const RomEntry& b) {
    // Stays outside the unnamed namespace: the vector comparison in std finds this operator
    // through the namespace of RomEntry, and would not see it in there.
    return a.fullPath == b.fullPath && a.longName == b.longName && a.title == b.title;
}

namespace QTest {
// Lets a failed QCOMPARE print both lists, an entry looking like {/roms/LAST.SMC | LAST | the last
// one}.
template <>
char* toString(const std::vector<RomEntry>& entries) {
    QByteArray text;
    for (const RomEntry& e : entries) {
        text += "{" + QByteArray::fromStdString(e.fullPath) + " | " +
                QByteArray::fromStdString(e.longName) + " | " + QByteArray::fromStdString(e.title) +
                "} ";
    }
    // QTest releases the returned text with delete[], so it has to be a copy made by qstrdup, not
    // a pointer into the local array.
    return qstrdup(text.constData());
}
}  // namespace QTest

// Each test has its own Form1Fixture and so its own files. Opening a second form on the same
// fixture plays the part of a restart: what it shows must come from the files that the earlier
// actions left behind.
class RomListTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    // Runs through the three display options, checking for each the one list left showing, the
    // sound of the choice, the stored number and the state after a restart. The stored numbers
    // follow the options, not the table's order: 1 is the full path, 2 the long name and 3 the
    // title.
    void displayChoiceShowsOneListAndSurvivesARestart() {
        const struct {
            const char* option;
            const char* shown;
            const char* stored;
        } cases[] = {
            {"Option6", "longfile", "2"},
            {"Option5", "fullpathname", "1"},
            {"Option7", "header", "3"},
        };
        for (const auto& c : cases) {
            Form1Fixture fixture;
            WriteRomList(fixture.locations.romListPath, kFive);
            Form1& form = fixture.Open();
            QVERIFY(Show(form));
            form.Label22 = "1";
            // Counted before any click, because the later check asks just for growth: switching to
            // another option first may add a sound of its own.
            const int sounds = OptionSounds(form);
            auto* option = fixture.Find<QRadioButton>(c.option);
            if (option->isChecked()) {  // already the choice: another one first
                QTest::mouseClick(form.Option5, Qt::LeftButton);
            }
            QTest::mouseClick(option, Qt::LeftButton);
            QVERIFY(option->isChecked());
            QCOMPARE(VisibleList(form)->objectName(), QString::fromLatin1(c.shown));
            QVERIFY(OptionSounds(form) > sounds);
            QCOMPARE(Rows(VisibleList(form)).size(), 5);
            // The stored choice is read after the window has closed, so a save made at exit counts
            // as well.
            form.close();
            QCOMPARE(ReadIniValue(fixture.locations.settingsPath, "General", "RomDisplay"),
                     std::string(c.stored));

            Form1& again = fixture.Open();
            QVERIFY(Show(again));
            QVERIFY(fixture.Find<QRadioButton>(c.option)->isChecked());
            QCOMPARE(VisibleList(again)->objectName(), QString::fromLatin1(c.shown));
            QCOMPARE(Shown(again), kFive);
            QCOMPARE(again.Label28, std::string("5"));
        }
    }

    // Repeats the deletion with each of the three lists as the one being clicked, since selection
    // and removal must reach the two hidden lists whichever is showing.
    void clickingARowSelectsItInTheHiddenListsAndDelRemovesItEverywhere() {
        for (const char* option : {"Option5", "Option6", "Option7"}) {
            Form1Fixture fixture;
            const std::string file = fixture.locations.romListPath;
            WriteRomList(file, kFive);
            Form1& form = fixture.Open();
            QVERIFY(Show(form));
            fixture.Find<QRadioButton>(option)->setChecked(true);
            // Kept to show that selecting a row writes nothing to the file.
            const std::string textBefore = ReadFileBytes(file);

            QVERIFY(ClickRow(VisibleList(form), 3));
            QCOMPARE(SelectedRows(form), (std::vector<int>{3, 3, 3}));
            QCOMPARE(form.Text1->text(), QStringLiteral("Rom File"));  // not a launcher
            QCOMPARE(ReadFileBytes(file), textBefore);

            Click(&form, "Command9");
            // Without row 3 ("Mole Man"), the last entry moves from index 4 to 3. Key 3 must
            // therefore hold "LAST" in all three sections, or path, title and long name would no
            // longer belong together.
            const std::vector<RomEntry> left = Without(kFive, 3);
            QCOMPARE(Shown(form), left);
            QCOMPARE(form.Label28, std::string("4"));
            QCOMPARE(Value(file, "Roms", "3"), left[3].fullPath);
            QCOMPARE(Value(file, "Header", "3"), left[3].title);
            QCOMPARE(Value(file, "Longfilename", "3"), left[3].longName);
            for (const char* section : {"Roms", "Header", "Longfilename"}) {
                QCOMPARE(Value(file, section, "4"), std::string());
                QCOMPARE(Value(file, section, "5"), std::string());
            }
            // "#" is still 4, the last index before the deletion, although the last entry now has
            // index 3. The reopened form below must show four rows all the same, without a blank
            // one for the emptied key 4.
            QCOMPARE(Value(file, "Roms", "#"), std::string("4"));
            // Nothing is selected afterwards: a second "DEL" does nothing.
            Click(&form, "Command9");
            QCOMPARE(Shown(form), left);

            Form1& again = fixture.Open();
            QCOMPARE(Shown(again), left);
            QCOMPARE(again.Label28, std::string("4"));
        }
    }

    // A right click opens the menu without moving the selection, so "Delete" removes the row
    // selected earlier with the left button, not the row under the pointer.
    void rightClickKeepsTheSelectionAndDeleteActsOnTheEarlierRow() {
        Form1Fixture fixture;
        const std::string file = fixture.locations.romListPath;
        WriteRomList(file, kFive);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));

        // With nothing selected, "Delete" changes nothing and says nothing.
        const std::string untouched = ReadFileBytes(file);
        QVERIFY(ClickRow(form.header, 2, Qt::RightButton));
        QVERIFY(form.mnupopup3->isVisible());
        QCOMPARE(SelectedRows(form), (std::vector<int>{-1, -1, -1}));
        form.mnupopup3->close();
        // Triggered directly after the menu is closed, so that the action runs while no row is
        // selected.
        form.mnudel2->trigger();
        QCOMPARE(Shown(form), kFive);
        QCOMPARE(ReadFileBytes(file), untouched);
        QVERIFY(fixture.dialogs.messages.empty());

        QVERIFY(ClickRow(form.header, 1));
        QVERIFY(ClickRow(form.header, 4, Qt::RightButton));
        QVERIFY(form.mnupopup3->isVisible());
        // The menu holds this one action, and the click further down relies on its place in the
        // menu.
        QCOMPARE(form.mnupopup3->actions(), QList<QAction*>{form.mnudel2});
        QCOMPARE(form.mnudel2->text(), QStringLiteral("Delete"));
        QCOMPARE(SelectedRows(form), (std::vector<int>{1, 1, 1}));
        // Goes through the open menu as a user would. The menu was opened over row 4, yet row 1
        // ("Star Pilot") is the one that must go.
        QTest::mouseClick(form.mnupopup3, Qt::LeftButton, {},
                          form.mnupopup3->actionGeometry(form.mnudel2).center());
        QCOMPARE(Shown(form), Without(kFive, 1));
        Form1& again = fixture.Open();
        QCOMPARE(Shown(again), Without(kFive, 1));
    }

    // "Clear" removes the file itself instead of leaving an empty one, and doing so again without
    // a file must stay silent. An entry added afterwards has to create the file anew.
    void clearEmptiesTheListsAndRemovesTheFile() {
        Form1Fixture fixture;
        const std::string file = fixture.locations.romListPath;
        WriteRomList(file, kFive);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        QVERIFY(ClickRow(form.header, 2));
        Click(&form, "Command4");
        QCOMPARE(Shown(form), std::vector<RomEntry>());
        QCOMPARE(form.Label28, std::string("0"));
        QVERIFY(!fs::exists(file));
        QVERIFY(fixture.dialogs.messages.empty());
        Click(&form, "Command4");  // no file: still no message
        QVERIFY(fixture.dialogs.messages.empty());

        // The next entry is index 0 again.
        form.Text1->setText(QStringLiteral("/roms/NEW.SMC"));
        // "Add" takes the path from Text1, the title from Text12 and the long name from Text13.
        form.Text12 = "new one";
        form.Text13 = "NEW";
        Click(&form, "Command13");
        QCOMPARE(Value(file, "Roms", "0"), std::string("/roms/NEW.SMC"));
        // After an add, "#" is the last index and not the count: 0 for a single entry.
        QCOMPARE(Value(file, "Roms", "#"), std::string("0"));
        Form1& again = fixture.Open();
        QCOMPARE(Shown(again), (std::vector<RomEntry>{{"/roms/NEW.SMC", "NEW", "new one"}}));
    }

    // Entries are stored as the fields stand, without a check that the path names a ROM or that
    // the list has it already.
    void addStoresTheRomFieldWithItsTitleAndLongName() {
        Form1Fixture fixture;
        const std::string file = fixture.locations.romListPath;
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        QCOMPARE(form.Label28, std::string("0"));

        // No ROM chosen yet: the field's own text, an empty title and long name.
        Click(&form, "Command13");
        form.Text1->setText(QStringLiteral("/home/u/.cache/Quorvane/Sky Racer.smc"));
        form.Text12 = "Cannot view headers from Zip Files.";
        form.Text13 = "Sky Racer.smc";
        Click(&form, "Command13");
        Click(&form, "Command13");  // the same ROM again
        // The repeated add gives two equal rows, since duplicates are kept.
        const std::vector<RomEntry> expected = {
            {"Rom File", "", ""},
            {"/home/u/.cache/Quorvane/Sky Racer.smc", "Sky Racer.smc",
             "Cannot view headers from Zip Files."},
            {"/home/u/.cache/Quorvane/Sky Racer.smc", "Sky Racer.smc",
             "Cannot view headers from Zip Files."},
        };
        QCOMPARE(Shown(form), expected);
        QCOMPARE(form.Label28, std::string("3"));
        // Label28 counts the entries while "#" names the last index, so three entries give "3" and
        // "2".
        QCOMPARE(Value(file, "Roms", "#"), std::string("2"));
        // An empty title is still written as a key of its own, which keeps the indexes of the
        // three sections matched.
        QCOMPARE(Value(file, "Header", "0"), std::string());
        QCOMPARE(Value(file, "Longfilename", "1"), std::string("Sky Racer.smc"));

        // An add keeps the selection where it was.
        QVERIFY(ClickRow(form.header, 1));
        Click(&form, "Command13");
        QCOMPARE(SelectedRows(form), (std::vector<int>{1, 1, 1}));

        Form1& again = fixture.Open();
        // Three adds before the row was selected and one after it make four.
        QCOMPARE(Shown(again).size(), std::size_t{4});
        QCOMPARE(Shown(again)[0], expected[0]);
        QCOMPARE(again.Label28, std::string("4"));
    }

    // The chooser adds to the lists of the form behind it through Form1ChooserHost, so the results
    // are read from the form while the chooser stays open.
    void addToRomListOnTheChooserKeepsTheChooserOpen() {
        Form1Fixture fixture;
        const std::string file = fixture.locations.romListPath;
        // Symbolic links are resolved first, because the paths are compared as text further down.
        const std::string roms = fs::canonical(fixture.folder.path()).string() + "/my roms";
        fs::create_directories(roms + "/sub");
        // A title padded with NULs, as some headers store it; a file with no header.
        WriteFileBytes(roms + "/Sky Racer.smc",
                       RomImage(std::string("SKY RACER\0\0\0\0\0\0\0\0\0\0\0\0", 21)));
        WriteFileBytes(roms + "/noheader.fig", std::string(300, 'A'));
        // One entry is there beforehand, to show that the chooser appends and does not start a new
        // list.
        WriteRomList(file, {kFive[0]});
        Form1& form = fixture.Open();
        form.Text2 = roms;
        Form1ChooserHost host(form);
        Form2 chooser(host, fixture.dialogs);
        QVERIFY(Show(chooser));
        auto* files = chooser.findChild<QListWidget*>(QStringLiteral("File1"));

        Click(&chooser, "Command3");  // nothing selected: nothing added
        QCOMPARE(Shown(form), (std::vector<RomEntry>{kFive[0]}));

        QVERIFY(ClickName(files, "Sky Racer.smc"));
        Click(&chooser, "Command3");
        QVERIFY(ClickName(files, "noheader.fig"));
        Click(&chooser, "Command3");
        // The padded title comes out in lower case and without its NULs. The file without a header
        // gets its name, less the extension, as both long name and title.
        const std::vector<RomEntry> expected = {
            kFive[0],
            {roms + "/Sky Racer.smc", "Sky Racer", "sky racer"},
            {roms + "/noheader.fig", "noheader", "noheader"},
        };
        QCOMPARE(Shown(form), expected);
        QCOMPARE(form.Label28, std::string("3"));
        // The two labels keep describing the file added last.
        QCOMPARE(chooser.Label7, roms + "/noheader.fig");
        QCOMPARE(chooser.Label6, std::string("noheader"));
        QVERIFY(chooser.isVisible());
        QCOMPARE(form.Text1->text(), QStringLiteral("Rom File"));  // only "OKAY!!" sets it
        QCOMPARE(form.Text2, roms);
        QVERIFY(fixture.dialogs.messages.empty());

        // After a folder change nothing is selected: nothing is added.
        chooser.SetFolder(roms + "/sub");
        Click(&chooser, "Command3");
        // Still the entry from the start and the two added files.
        QCOMPARE(Shown(form).size(), std::size_t{3});
        chooser.reject();

        // What the list showed is what the file gives back.
        Form1& again = fixture.Open();
        QCOMPARE(Shown(again), expected);
    }

    // Compares no pixels: it fails just when the window cannot be shown, the row cannot be clicked
    // or a picture cannot be saved.
    void screenshot() {
        Form1Fixture fixture;
        WriteRomList(fixture.locations.romListPath, kFive);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        QVERIFY(ClickRow(form.header, 1));
        // Saving does not create folders, so the folder has to be there first.
        QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
        QVERIFY(form.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/form1_romlist.png")));
        // The second picture shows the list of full paths, with the same row selected before the
        // switch.
        form.Option5->setChecked(true);
        QVERIFY(form.grab().save(
            QStringLiteral(QUORVANE_SCREENSHOT_DIR "/form1_romlist_fullpath.png")));
    }
};

QTEST_MAIN(RomListTest)
#include "romlist_test.moc"
