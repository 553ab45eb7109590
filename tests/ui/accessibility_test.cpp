// The windows as a screen reader and the keyboard meet them: what each control is called,
// that the names follow the texts the program changes, that the lists read row by row, and
// that the picture buttons, the lists' menus and the ROM chooser work without a mouse.

#include "accessible_events.h"
#include "accessible_names.h"
#include "fake_chooser_host.h"
#include "form1_fixture.h"
#include "form2.h"
#include "form3.h"
#include "form7.h"
#include "form8.h"
#include "list_clicks.h"
#include "list_files.h"
#include "playlist.h"
#include "recording_dialogs.h"
#include "rom_list.h"
#include "temp_folder.h"
#include "window_waits.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <vector>

namespace {

const std::string kFakePlayer = QUORVANE_FAKE_PLAYER;

// A caption as read aloud: "&" marks an access key and is not read.
QString Spoken(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    return caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Every control of a window whose text is its name must be read with its text as it is
// now; no control may be read by its internal name. Gives the ones that are not.
QStringList StaleNames(QWidget& window) {
    QStringList stale;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->objectName().isEmpty() && AccessibleName(control) == control->objectName()) {
            stale << control->objectName() + QStringLiteral(" reads as its internal name");
        }
        if (!control->accessibleName().isEmpty()) {
            continue;  // named for what it does, not by its text
        }
        QString text;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            text = button->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            text = frame->title();
        } else {
            continue;
        }
        if (!text.isEmpty() && AccessibleName(control) != Spoken(text)) {
            stale << control->objectName() + QStringLiteral(" reads \"") + AccessibleName(control) +
                         QStringLiteral("\" for \"") + text + QStringLiteral("\"");
        }
    }
    return stale;
}

void PressKey(QWidget* control, Qt::Key key) {
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, key);
}

// The items of a list as a screen reader reads them, top to bottom.
QStringList ItemNames(QAccessibleInterface* list) {
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        names << list->child(i)->text(QAccessible::Name);
    }
    return names;
}

// The items whose state says so, as indexes.
QList<int> ItemsWhere(QAccessibleInterface* list, bool (*holds)(const QAccessible::State&)) {
    QList<int> items;
    for (int i = 0; i < list->childCount(); ++i) {
        if (holds(list->child(i)->state())) {
            items << i;
        }
    }
    return items;
}

QList<int> SelectedItems(QAccessibleInterface* list) {
    return ItemsWhere(list, [](const QAccessible::State& state) { return bool(state.selected); });
}

QList<int> FocusedItems(QAccessibleInterface* list) {
    return ItemsWhere(list, [](const QAccessible::State& state) { return bool(state.focused); });
}

// The ROM list and the playlist: their entries, and what the window offers to change them.
struct ListKind {
    int tab;
    void (*write)(const FileLocations&);
    void (*remove)(Form1&);  // the selected row
    void (*add)(Form1&);
    void (*clear)(Form1&);
};

const ListKind kRomList = {
    0,
    [](const FileLocations& at) {
        RomList list;
        for (const char* name : {"a", "b", "c"}) {
            const std::string n = name;
            list = AddRomEntry(at.romListPath, list,
                               {"/roms/" + n + ".smc", "long " + n, "title " + n});
        }
    },
    [](Form1& form) { form.Command9->click(); },
    [](Form1& form) {
        form.Text1->setText(QStringLiteral("/roms/d.smc"));
        form.Text13 = "long d";
        form.Text12 = "title d";
        form.Command13->click();
    },
    [](Form1& form) { form.Command4->click(); },
};

const ListKind kPlaylist = {
    1,
    [](const FileLocations& at) {
        Playlist list;
        for (const char* name : {"a", "b", "c"}) {
            const std::string n = name;
            list = AddPlaylistEntry(at.playlistPath, list, "/music/" + n + ".spc", "song " + n);
        }
    },
    [](Form1& form) { form.mnudel->trigger(); },
    [](Form1& form) {
        form.Text6->setText(QStringLiteral("/music/d.spc"));
        form.Text8 = "song d";
        form.Command10->click();
    },
    [](Form1& form) { form.Picture2->Click(); },
};

}  // namespace

class AccessibilityTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    // Saved settings restored into the window, then a slider moved and a second of a timed
    // run counted down: every label, button and box reads as it shows.
    void namesFollowTheTextsAfterARestoreAndAMove() {
        Form1Fixture fixture;
        {
            Form1& first = fixture.Open();
            first.Slider2->setValue(100);
            first.Slider3->setValue(3);
            first.Text10->setText(QStringLiteral("01"));
            first.Text11->setText(QStringLiteral("30"));
            first.close();
        }
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(AccessibleName(form.Label1), QStringLiteral("100 % to execute"));
        QCOMPARE(AccessibleName(form.Slider2), QStringLiteral("100 % to execute"));
        QCOMPARE(AccessibleName(form.Label32), QStringLiteral("3 - Gamma"));
        QCOMPARE(AccessibleName(form.Slider3), QStringLiteral("3 - Gamma"));
        QCOMPARE(AccessibleName(form.Label9), QStringLiteral("01:30"));
        QCOMPARE(StaleNames(form), QStringList());

        QTest::keyClick(form.Slider2, Qt::Key_Left);
        form.Check25->click();  // "On": the gamma slider takes keys
        QTest::keyClick(form.Slider3, Qt::Key_Right);
        QCOMPARE(form.Label1->text(), QStringLiteral("99 % to execute"));
        QCOMPARE(AccessibleName(form.Label1), QStringLiteral("99 % to execute"));
        QCOMPARE(AccessibleName(form.Slider2), QStringLiteral("99 % to execute"));
        QCOMPARE(AccessibleName(form.Label32), QStringLiteral("4 - Gamma"));
        QCOMPARE(AccessibleName(form.Slider3), QStringLiteral("4 - Gamma"));
        // Qt tells a screen reader of a new text only where no fixed name stands in for it.
        for (QWidget* label :
             {static_cast<QWidget*>(form.Label1), static_cast<QWidget*>(form.Label32),
              static_cast<QWidget*>(form.Label9)}) {
            QVERIFY(label->accessibleName().isEmpty());
        }

        form.Text5->setText(QString::fromStdString(kFakePlayer));
        form.Text6->setText(QStringLiteral("/music/A.SPC"));
        form.Text8 = "A";
        form.Command10->click();
        form.Timer2->setInterval(3600 * 1000);
        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        form.Timer2Timer();
        QCOMPARE(AccessibleName(form.Label9), QStringLiteral("01:29"));
        QTest::mouseClick(form.Picture3, Qt::LeftButton);
        QCOMPARE(StaleNames(form), QStringList());
        form.SendPlayerKeys("~.");
        Eventually([&form] { return !form.PlayerRunning(); });
    }

    // Fields, sliders, lists and drop-down lists are named after the caption beside them
    // or what they hold; the "..." buttons after what they locate.
    void controlsWithoutTextAreNamed_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const char* const names[][2] = {
            {"Slider1", "Frame skip"},
            {"Slider2", "150% to execute"},
            {"Slider3", "0 - Gamma"},
            {"Text1", "Rom File"},
            {"Text3", "zSNES dir"},
            {"Text5", "SPCPlay dir"},
            {"Text6", "Sound File"},
            {"Text10", "Min"},
            {"Text11", "Sec"},
            {"Command2", "Locate a ROM"},
            {"Command3", "Locate the emulator"},
            {"Command5", "Locate the player"},
            {"Command6", "Locate a sound file"},
            {"fullpathname", "Rom List"},
            {"longfile", "Rom List"},
            {"header", "Rom List"},
            {"List1", "Playlist"},
            {"List2", "Playlist"},
            {"File1", "Pictures"},
            {"Option3", "Real Names"},
            {"Option4", "Full Path Filenames"},
            {"Picture2", "Clear"},
            {"Picture3", "Stop"},
            {"Picture4", "Timer"},
            {"Label23", "Loop"},
        };
        for (const auto& [control, name] : names) {
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(name);
        }
    }

    void controlsWithoutTextAreNamed() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        auto* widget = form.findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(AccessibleName(widget), name);
    }

    // On Linux Qt reads a drop-down list by its current item, so each one's label says
    // which list it is (AT-SPI's "labelled by"); its name is there for the platforms that
    // read names.
    void dropDownListsAreLabelled() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        Form3 locator("/");
        const struct {
            QComboBox* list;
            const char* label;
        } lists[] = {
            {form.Combo1, "Video mode"},
            {form.Combo2_0, "Sound rate"},
            {form.Combo2_1, "Sample rate"},
            {form.Combo3, "Scan-line mode"},
            {locator.findChild<QComboBox*>(QStringLiteral("Drive1")), "Drives"},
        };
        for (const auto& [list, label] : lists) {
            QVERIFY(list != nullptr);
            QCOMPARE(list->accessibleName(), QString::fromLatin1(label));
            QCOMPARE(LabelledBy(list), QStringList{QString::fromLatin1(label)});
        }
    }

    // The zip contents window's list is read by the window's caption, and the program's
    // name on the emulator tab says that it opens the About window.
    void listsAndButtonsWithoutCaptionsSayWhatTheyAre() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        QCOMPARE(AccessibleRole(form.Label19), QAccessible::Button);
        QCOMPARE(AccessibleName(form.Label19), QStringLiteral("Quorvane"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(form.Label19)->text(QAccessible::Description),
            QStringLiteral("Opens the About window"));

        FakeMainWindow main;
        RecordingDialogs dialogs;
        Form8 contents(main, dialogs);
        QCOMPARE(AccessibleName(contents.findChild<QListWidget*>(QStringLiteral("File1"))),
                 QStringLiteral("Choose what file to open..."));
    }

    // No field, slider or list of any tab is left without a name.
    void everyFieldSliderAndListHasAName() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        for (QWidget* control : form.findChildren<QWidget*>()) {
            const bool needsName = qobject_cast<QLineEdit*>(control) != nullptr ||
                                   qobject_cast<QSlider*>(control) != nullptr ||
                                   qobject_cast<QAbstractItemView*>(control) != nullptr;
            // A drop-down list's own popup list is named by the list itself.
            if (needsName && qobject_cast<QComboBox*>(control->parentWidget()) == nullptr &&
                control->window() == &form) {
                QVERIFY2(!AccessibleName(control).isEmpty(), qPrintable(control->objectName()));
            }
        }
    }

    void romInformationBoxesAreNamedByTheirCaptions() {
        TempFolder folder;
        WriteFileBytes(folder / "game.smc", std::string(0x8000, '\0'));
        Form7 info(folder / "game.smc");
        const char* const boxes[][2] = {
            {"txtRomMakeup", "Rom Makup"},      {"txtRomType", "Rom Type"},
            {"txtRomSize", "Rom Size"},         {"txtGameName", "Game Name"},
            {"txtCountry", "Country"},          {"txtLicense", "Lisence"},
            {"txtGameVersion", "Game Version"}, {"txtAdditional", "Additional"},
        };
        for (const auto& [box, caption] : boxes) {
            auto* control = info.findChild<QWidget*>(QString::fromLatin1(box));
            QVERIFY2(control != nullptr, box);
            QCOMPARE(AccessibleName(control), QString::fromLatin1(caption));
        }
        QCOMPARE(StaleNames(info), QStringList());
    }

    // "Clear", "Timer", "Stop" and "Loop" are buttons: they take the focus and answer Space
    // and Enter, so a timed run starts and stops from the keyboard.
    void pictureButtonsWorkFromTheKeyboard() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.SSTab1->setCurrentIndex(1);
        for (QLabel* button :
             {static_cast<QLabel*>(form.Picture2), static_cast<QLabel*>(form.Picture3),
              static_cast<QLabel*>(form.Picture4), static_cast<QLabel*>(form.Label23)}) {
            QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(button->objectName()));
            QCOMPARE(AccessibleRole(button), QAccessible::Button);
        }

        const int loopOff = form.LoopColour();
        PressKey(form.Label23, Qt::Key_Space);
        QVERIFY(form.LoopColour() != loopOff);
        PressKey(form.Label23, Qt::Key_Return);
        QCOMPARE(form.LoopColour(), loopOff);
        // A screen reader's "press" does the same.
        QAccessibleInterface* loop = QAccessible::queryAccessibleInterface(form.Label23);
        QVERIFY(loop->actionInterface() != nullptr);
        loop->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(form.LoopColour() != loopOff);

        form.Text5->setText(QString::fromStdString(kFakePlayer));
        form.Text11->setText(QStringLiteral("5"));
        for (const char* path : {"/music/A.SPC", "/music/B.SPC"}) {
            form.Text6->setText(QString::fromLatin1(path));
            form.Text8 = "song";
            form.Command10->click();
        }
        form.Timer2->setInterval(3600 * 1000);
        PressKey(form.Picture4, Qt::Key_Enter);
        QCOMPARE(form.Label13, std::string("1"));
        // Where the keyboard is shows on the picture.
        QVERIFY(form.Picture4->hasFocus());
        QVERIFY(QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR)));
        QVERIFY(
            form.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/player_tab_keyboard.png")));
        QVERIFY(form.Timer2->isActive());
        PressKey(form.Picture3, Qt::Key_Space);
        QCOMPARE(form.Label13, std::string("0"));
        QVERIFY(!form.Timer2->isActive());
        form.SendPlayerKeys("~.");
        Eventually([&form] { return !form.PlayerRunning(); });

        PressKey(form.Picture2, Qt::Key_Return);
        QCOMPARE(form.List2->count(), 0);
    }

    // Each list box reads as one item per row, named as the box shows the entry in each
    // display choice; the selection and the focus are on the row the window selects, and
    // Down tells of the next row, also after a delete, an add and a clear.
    void listsReadOneItemPerRow_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("shown");
        const QStringList paths = {QStringLiteral("/roms/a.smc"), QStringLiteral("/roms/b.smc"),
                                   QStringLiteral("/roms/c.smc"), QStringLiteral("/roms/d.smc")};
        const QStringList longNames = {QStringLiteral("long a"), QStringLiteral("long b"),
                                       QStringLiteral("long c"), QStringLiteral("long d")};
        const QStringList titles = {QStringLiteral("title a"), QStringLiteral("title b"),
                                    QStringLiteral("title c"), QStringLiteral("title d")};
        const QStringList songs = {QStringLiteral("song a"), QStringLiteral("song b"),
                                   QStringLiteral("song c"), QStringLiteral("song d")};
        const QStringList files = {QStringLiteral("/music/a.spc"), QStringLiteral("/music/b.spc"),
                                   QStringLiteral("/music/c.spc"), QStringLiteral("/music/d.spc")};
        const struct {
            const char* row;
            int kind;
            const char* option;
            const char* list;
            const QStringList& shown;
        } rows[] = {
            {"full path filenames", 0, "Option5", "fullpathname", paths},
            {"long file name", 0, "Option6", "longfile", longNames},
            {"rom header", 0, "Option7", "header", titles},
            {"real names", 1, "Option3", "List2", songs},
            {"playlist full paths", 1, "Option4", "List1", files},
        };
        for (const auto& row : rows) {
            QTest::newRow(row.row) << row.kind << QString::fromLatin1(row.option)
                                   << QString::fromLatin1(row.list) << row.shown;
        }
    }

    void listsReadOneItemPerRow() {
        QFETCH(int, kind);
        QFETCH(QString, option);
        QFETCH(QString, list);
        QFETCH(QStringList, shown);  // the entries a, b, c and then the added d
        const ListKind& lists = kind == 0 ? kRomList : kPlaylist;
        Form1Fixture fixture;
        lists.write(fixture.locations);
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.SSTab1->setCurrentIndex(lists.tab);
        fixture.Find<QRadioButton>(qPrintable(option))->click();
        auto* box = fixture.Find<ListBox>(qPrintable(list));
        QVERIFY(box->isVisible());
        AccessibleEvents events;
        box->setFocus(Qt::TabFocusReason);

        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(face->role(), QAccessible::List);
        QCOMPARE(ItemNames(face), shown.mid(0, 3));
        QCOMPARE(face->child(0)->role(), QAccessible::ListItem);
        QCOMPARE(face->child(2)->parent(), face);
        QCOMPARE(face->indexOfChild(face->child(2)), 2);
        QCOMPARE(SelectedItems(face), QList<int>());
        // The boxes of the other display choices are there, but not shown.
        for (ListBox* other : form.findChildren<ListBox*>()) {
            if (other != box && other->model() == box->model()) {
                QVERIFY(QAccessible::queryAccessibleInterface(other)->child(0)->state().invisible);
            }
        }
        QVERIFY(!face->child(0)->state().invisible);

        QVERIFY(ClickRow(box, 0));
        QCOMPARE(SelectedItems(face), QList<int>{0});
        QCOMPARE(FocusedItems(face), QList<int>{0});
        events.Clear();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(events.Focused(), QStringList{shown[1]});
        QCOMPARE(SelectedItems(face), QList<int>{1});
        QCOMPARE(FocusedItems(face), QList<int>{1});
        QCOMPARE(face->focusChild()->text(QAccessible::Name), shown[1]);

        lists.remove(form);  // b
        QCOMPARE(ItemNames(face), (QStringList{shown[0], shown[2]}));
        QCOMPARE(SelectedItems(face), QList<int>());
        events.Clear();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(events.Focused(), QStringList{shown[0]});
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(events.Focused(), (QStringList{shown[0], shown[2]}));
        QCOMPARE(SelectedItems(face), QList<int>{1});

        lists.add(form);  // d, at the end; the selection stays
        QCOMPARE(ItemNames(face), (QStringList{shown[0], shown[2], shown[3]}));
        QCOMPARE(SelectedItems(face), QList<int>{1});
        QCOMPARE(FocusedItems(face), QList<int>{1});
        events.Clear();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(events.Focused(), QStringList{shown[3]});
        QCOMPARE(SelectedItems(face), QList<int>{2});

        lists.clear(form);
        QCOMPARE(face->childCount(), 0);
        QCOMPARE(face->child(0), nullptr);
    }

    // Lists filled after the first paint read as filled once they are, and Down on them
    // tells of the next row.
    void listsFilledLaterReadTheirRows() {
        Form1Fixture fixture;
        constexpr int kEntries = 5000;
        WriteRomListFile(fixture.locations.romListPath, kEntries);
        WritePlaylistFile(fixture.locations.playlistPath, kEntries);
        Form1& form = fixture.Open();
        QVERIFY(!form.ListsFilled());
        QCOMPARE(QAccessible::queryAccessibleInterface(form.header)->childCount(), 0);
        QSignalSpy loaded(&form, &Form1::ListsLoaded);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(!loaded.isEmpty() || loaded.wait(5000));
        const struct {
            int tab;
            ListBox* list;
            const char* second;
        } cases[] = {{0, form.header, "title 1"}, {1, form.List2, "Song 1"}};
        AccessibleEvents events;
        for (const auto& c : cases) {
            form.SSTab1->setCurrentIndex(c.tab);
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.list);
            QCOMPARE(face->childCount(), kEntries);
            c.list->setFocus(Qt::TabFocusReason);
            c.list->SelectRow(0);
            events.Clear();
            QTest::keyClick(c.list, Qt::Key_Down);
            QCOMPARE(events.Focused(), QStringList{QString::fromLatin1(c.second)});
            QCOMPARE(SelectedItems(face).value(0), 1);
        }
    }

    // The lists' right-click menus open from the menu key and from Shift+F10 as from the
    // mouse, and read as the menu bar's menus do: a popup menu with a name and its items,
    // reached from the application while it is shown.
    void listMenusReachTheScreenReader() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const std::pair<QAbstractItemView*, QMenu*> lists[] = {
            {form.header, form.mnupopup3},
            {form.List2, form.mnupopup2},
        };
        const QAccessible::Role barMenuRole = AccessibleRole(form.mnuMenu);
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        const int windows = application->childCount();
        const struct {
            const char* how;
            void (*open)(QAbstractItemView*);
        } keys[] = {
            {"menu key",
             [](QAbstractItemView* list) {
                 QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                       list->mapToGlobal(QPoint(0, 0)));
                 QApplication::sendEvent(list, &key);
             }},
            {"Shift+F10",
             [](QAbstractItemView* list) {
                 QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
             }},
        };
        for (const auto& [list, menu] : lists) {
            form.SSTab1->setCurrentWidget(list->parentWidget()->parentWidget());
            list->setFocus();
            for (const auto& key : keys) {
                const QString what =
                    list->objectName() + QStringLiteral(", ") + QString::fromLatin1(key.how);
                key.open(list);
                QVERIFY2(menu->isVisible(), qPrintable(what));
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
                QCOMPARE(face->role(), barMenuRole);
                QVERIFY(!face->state().invisible);
                QCOMPARE(face->childCount(), 1);
                QCOMPARE(face->child(0)->text(QAccessible::Name), QStringLiteral("Delete"));
                QCOMPARE(face->parent(), application);
                QCOMPARE(application->childCount(), windows + 1);
                const int index = application->indexOfChild(face);
                QVERIFY2(index >= windows, qPrintable(what));
                QCOMPARE(application->child(index), face);
                menu->close();
                QCOMPARE(application->childCount(), windows);
                QCOMPARE(application->indexOfChild(face), -1);
            }
            QTest::keyClick(list, Qt::Key_F10);
            QVERIFY(!menu->isVisible());

            QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(5, 5));
            QVERIFY(menu->isVisible());
            menu->close();
        }
        QCOMPARE(AccessibleName(form.mnupopup3), QStringLiteral("Rom List"));
        QCOMPARE(AccessibleName(form.mnupopup2), QStringLiteral("Playlist"));
        QVERIFY(AccessibleName(form.popup) != QStringLiteral("popup"));
        // A menu of the menu bar stays under its bar, not beside the windows.
        form.mnuMenu->popup(form.mapToGlobal(QPoint(0, 0)));
        QCOMPARE(application->childCount(), windows);
        form.mnuMenu->close();
    }

    // On the emulator tab the keyboard goes from the ROM field to its "..." and then to
    // "Add" beside it, as they are read, and back the same way.
    void romFieldButtonsComeInReadingOrder() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QStringList order = {QStringLiteral("Text1"), QStringLiteral("Command2"),
                                   QStringLiteral("Command13"), QStringLiteral("Slider2")};
        form.Text1->setFocus(Qt::TabFocusReason);
        QStringList forwards;
        for (int step = 0; step < order.size(); ++step) {
            forwards << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(forwards, order);
        form.Slider2->setFocus(Qt::TabFocusReason);
        QStringList backwards;
        for (int step = 0; step < order.size(); ++step) {
            backwards.prepend(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        }
        QCOMPARE(backwards, order);
    }

    // Enter on a file of the ROM chooser's list takes it as "OKAY!!" does: the file the
    // arrow keys selected, or the one the list's focus rests on.
    void enterOnAFileChoosesIt_data() {
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("focus only") << 0 << QStringLiteral("a.smc");
        QTest::newRow("one down") << 1 << QStringLiteral("game.smc");
    }

    void enterOnAFileChoosesIt() {
        QFETCH(int, downs);
        QFETCH(QString, chosen);
        TempFolder folder;
        for (const char* name : {"a.smc", "game.smc"}) {
            WriteFileBytes(folder / name, std::string(0x8000, '\0'));
        }
        FakeMainWindow main;
        main.text2 = folder.path();
        RecordingDialogs dialogs;
        Form2 chooser(main, dialogs);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        auto* files = chooser.findChild<QListWidget*>(QStringLiteral("File1"));
        QCOMPARE(AccessibleName(files), QStringLiteral("Files"));
        QTest::keyClick(&chooser, Qt::Key_Tab);  // from the drive list to the folders
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), files);
        for (int i = 0; i < downs; ++i) {
            QTest::keyClick(files, Qt::Key_Down);
        }
        QTest::keyClick(files, Qt::Key_Return);
        QCOMPARE(chooser.result(), static_cast<int>(QDialog::Accepted));
        const std::string path = std::filesystem::canonical(folder.path()).string();
        QCOMPARE(QString::fromStdString(main.text1), QString::fromStdString(path + "/") + chosen);
        QCOMPARE(main.text2, path);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
