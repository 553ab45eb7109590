// The main window as a shell: title, tabs, every control in its place, menus, right-click
// menus, click sounds, minimising and quitting.

#include "accessible_names.h"
#include "form1_fixture.h"
#include "list_clicks.h"
#include "playlist.h"
#include "rom_list.h"
#include "twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <filesystem>

// Checks the main window from outside: captions, places, starting state, menus, click sounds,
// minimising, leaving, and the sounds and pictures built into it. Nearly every test builds its own
// Form1Fixture and opens the form from it, so no state passes from one test to the next. List
// files have to be written before Open, because the form reads them from the fixture's locations.
// Functions ending in _data fill a table, and Qt Test runs the function of the same name once per
// row. Tests that depend on exposure, activation or window state show the form first and wait for
// it.
class Form1ShellTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other tests, so every form is built with the
    // application's font already set.
    void initTestCase() { ApplyApplicationFont(); }

    void windowTitleSizeAndTabs() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        // The comparison is exact, so the run of blanks at the front is part of the title.
        QCOMPARE(
            form.windowTitle(),
            QStringLiteral("             Quorvane Frontend for zSNES and SPCPlay.  Version 2.3"));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes are what keep the user from resizing the window; the
        // missing maximise button alone would not.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.SSTab1->size(), QSize(Twips(7455), Twips(5055)));
        QCOMPARE(form.SSTab1->count(), 3);
        QCOMPARE(form.SSTab1->tabText(0), QStringLiteral("Zsnes Front"));
        QCOMPARE(form.SSTab1->tabText(1), QStringLiteral("SPC Play Front"));
        QCOMPARE(form.SSTab1->tabText(2), QStringLiteral("Extras"));
        QCOMPARE(form.SSTab1->currentIndex(), 0);
    }

    // The window shows the icon that the desktop entry installs, at each of its sizes.
    void windowIconIsTheDesktopEntrysIcon() {
        Form1Fixture fixture;
        const QIcon icon = fixture.Open().windowIcon();
        for (const int size : {48, 128, 256}) {
            const QImage installed(
                QStringLiteral(QUORVANE_ICON_DIR "/%1/io.github.quorvane.Quorvane.png").arg(size));
            // A null image means the installed file could not be read. Stopping here keeps a wrong
            // path from looking like a difference in the pictures.
            QVERIFY(!installed.isNull());
            const QImage shown = icon.pixmap(QSize(size, size)).toImage();
            // QIcon does not scale a bitmap up, so an icon lacking the 256 size would come back
            // smaller and fail here, before the pixels are compared.
            QCOMPARE(shown.size(), QSize(size, size));
            // QImage's equality also looks at the pixel format, so both sides are converted to one
            // format and a difference then means different pixels.
            QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }

    // One row per control: its object name, the index of its tab and its caption. An empty caption
    // means that just the tab is checked.
    void controlsOnTheirTabs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("caption");
        // The control's name also serves as the row's name, so a failure report says which control
        // it was. Names therefore have to differ across all the tables below.
        auto row = [](const char* name, int tab, const char* caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << tab << QString::fromUtf8(caption);
        };
        const char* const tab0[][2] = {
            {"Check11", "Sound"},
            {"Check1", "Stereo"},
            {"Check3", "8 bit sound"},
            {"Check16", "ScaleFit"},
            {"Check8", "Eagle"},
            {"Check9", "Interpolation"},
            {"Check12", "Scan lines"},
            {"Check24", "Center"},
            {"Label1", "150% to execute"},
            {"Label32", "0 - Gamma"},
            {"Check25", "On"},
            {"Check2", "Auto frame skip"},
            {"Check4", "Skip Enter"},
            {"Check5", "Enable VSync"},
            {"Check6", "Disable ADSR->GAIN switching"},
            {"Check7", "Force PAL timing"},
            {"Check21", "Debugger"},
            {"Check22", "Enable MMX copy"},
            {"Check10", "Force NTSC timing"},
            {"Check13", "GUI?"},
            {"Check14", "Force Hi rom"},
            {"Check15", "Force Low rom"},
            {"Check20", "UnInterleave"},
            {"Check23", "Enable .*** in GUI"},
            {"Text1", "Rom File"},
            {"Command2", "..."},
            {"Text3", "zSNES dir"},
            {"Command3", "..."},
            {"Command1", "Run zSNES"},
            {"Frame2", "Display"},
            {"Option5", "Full path filenames"},
            {"Option6", "Long file name"},
            {"Option7", "Rom header"},
            {"Command13", "Add"},
            {"Command4", "Clear"},
            {"Command9", "DEL"},
            {"Label19", "Quorvane"},
        };
        for (const auto& [name, caption] : tab0) {
            row(name, 0, caption);
        }
        const char* const tab1[][2] = {
            {"Text5", "SPCPlay dir"},
            {"Command5", "..."},
            {"Text6", "Sound File"},
            {"Command6", "..."},
            {"Command10", "Add"},
            {"Command7", "Play"},
            {"Command8", "Stop"},
            {"Frame1", "SPCPlay Options"},
            {"Check17", "Force 8-bit sound"},
            {"Check18", "Enable Sound Buffing"},
            {"Check19", "Disable ADSR->Gain"},
            {"Option1", "MONO"},
            {"Option2", "Stereo"},
            {"Label16", "Real Names"},
            {"Label17", "Full Path Filenames"},
            {"Text10", "00"},
            {"Text11", "00"},
            {"Label20", "Min"},
            {"Label21", "Sec"},
            {"Label24", "Min Sec"},
            {"Label9", "00:00"},
            {"Label6", "00:00"},
            {"Label31", "Output"},
            {"Label23", "Loop"},
            {"Command11", "Playlist"},
        };
        for (const auto& [name, caption] : tab1) {
            row(name, 1, caption);
        }
        row("Label33", 2, "Quorvane");
        row("Check26", 2, "Quorvane Frontend Sounds");
        row("Command12", 2, "Browse");
        // These rows have no fixed caption to compare, so the test stops for them once the control
        // is found on its tab.
        for (const char* name : {"fullpathname", "longfile", "header", "Combo1", "Combo2(0)",
                                 "Slider1", "Slider2", "Slider3"}) {
            row(name, 0, "");
        }
        for (const char* name : {"List1", "List2", "Combo2(1)", "Picture1", "Picture2", "Picture3",
                                 "Picture4", "Picture6", "A", "Image1", "Option3", "Option4"}) {
            row(name, 1, "");
        }
        for (const char* name : {"Label36", "Label34", "File1", "Picture5"}) {
            row(name, 2, "");
        }
    }

    void controlsOnTheirTabs() {
        QFETCH(QString, name);
        QFETCH(int, tab);
        QFETCH(QString, caption);
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        // findChild searches the whole tree below the form by object name. The null check has to
        // come before the next lines, which use the pointer.
        auto* control = form.findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, qPrintable(name));
        // isAncestorOf accepts a control at any depth, so one that sits inside a group box still
        // counts as being on the tab.
        QVERIFY(form.SSTab1->Surface(tab)->isAncestorOf(control));
        if (caption.isEmpty()) {
            return;
        }
        QString text;
        // Check boxes, radio buttons and push buttons all answer to QAbstractButton; the other
        // kinds keep their caption elsewhere. A control of none of these four kinds leaves the
        // text empty and fails the comparison, since the caption is not empty here.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            text = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            text = label->text();
        } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
            text = field->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            text = frame->title();
        }
        QCOMPARE(text, caption);
        // A screen reader reads the caption; the fields and the "..." buttons are named
        // after what they hold and locate (checked with the names of the other controls).
        if (qobject_cast<QLineEdit*>(control) == nullptr && caption != QStringLiteral("...")) {
            QCOMPARE(AccessibleName(control), caption);
        }
    }

    // Places from the layout tables, relative to the tab control.
    void emulatorTabLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // Each rectangle is x, y, width, height in twips, not two corners: Command13 starts at
        // 4320, 1320 and is 470 wide and 280 high.
        const std::pair<const char*, QRect> places[] = {
            {"Combo1", {240, 600, 3015, 315}},     {"Combo2(0)", {4320, 600, 2775, 315}},
            {"Check16", {2640, 960, 1575, 315}},   {"Check11", {4320, 960, 855, 315}},
            {"Check1", {5160, 960, 855, 315}},     {"Check3", {6000, 960, 1095, 315}},
            {"Slider1", {240, 1370, 2415, 270}},   {"Check2", {2760, 1320, 1455, 375}},
            {"Text1", {4800, 1320, 2055, 285}},    {"Command2", {6840, 1320, 255, 255}},
            {"Slider2", {240, 1680, 2415, 255}},   {"Label1", {2640, 1700, 1335, 255}},
            {"Text3", {4320, 1680, 2535, 285}},    {"Command3", {6840, 1680, 255, 255}},
            {"Slider3", {240, 1920, 2415, 255}},   {"Check25", {2680, 1920, 570, 255}},
            {"Command1", {5400, 2160, 1815, 495}}, {"Check4", {240, 2280, 1095, 195}},
            {"Check10", {3240, 2280, 1695, 195}},  {"Check5", {240, 2520, 1335, 195}},
            {"Check13", {3240, 2520, 735, 195}},   {"Check6", {240, 2760, 2655, 195}},
            {"Check14", {3240, 2760, 1215, 255}},  {"Check7", {240, 3000, 1575, 195}},
            {"Check15", {3240, 3000, 1455, 255}},  {"Check21", {240, 3240, 1095, 195}},
            {"Check20", {3240, 3240, 1695, 255}},  {"Check22", {240, 3480, 1815, 255}},
            {"Check23", {3240, 3480, 1695, 255}},  {"header", {720, 3840, 4575, 1035}},
            {"Frame2", {5400, 2880, 1935, 1095}},  {"Command13", {4320, 1320, 470, 280}},
            {"Command4", {120, 4080, 520, 255}},   {"Command9", {120, 4440, 520, 255}},
        };
        for (const auto& [name, twips] : places) {
            QTest::newRow(name) << QString::fromLatin1(name) << twips;
        }
    }

    void emulatorTabLayout() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        // The form is shown and exposed before measuring, so that pending layout work is done and
        // the geometry is the one the user sees.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* control = form.findChild<QWidget*>(name);
        const QRect expected = TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
        // A control's own position is relative to its parent, so its top left corner is mapped to
        // the tab control. Controls with different parents can then share one table. Position and
        // size are compared together as one rectangle.
        QCOMPARE(QRect(control->mapTo(form.SSTab1, QPoint(0, 0)), control->size()), expected);
    }

    void stateBeforeAnySettings() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        // Boxes 17 to 19, the ones on the second tab, are passed over, so this test fixes nothing
        // about their starting values. Of the others, Check26 alone starts ticked.
        for (int number = 1; number <= 26; ++number) {
            if (number != 17 && number != 18 && number != 19) {
                QCOMPARE(fixture.Box(number)->Value(), number == 26 ? 1 : 0);
            }
        }
        // These three start disabled while Check11 is unticked. The right-click test below ticks
        // Check11 to enable the first two.
        QVERIFY(!form.Check1->isEnabled());
        QVERIFY(!form.Check3->isEnabled());
        QVERIFY(!form.Combo2_0->isEnabled());
        QVERIFY(form.Slider1->isEnabled() && form.Slider2->isEnabled() &&
                form.Slider3->isEnabled());
        // isHidden tells whether a widget was itself hidden. isVisible would not do, as it is
        // false for every child until the window is shown.
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 form.Check8, form.Check9, form.Check12, form.Check24, form.Command11, form.Label6,
                 form.fullpathname, form.longfile, form.List1, form.imOpen}) {
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        }
        QVERIFY(!form.Check16->isHidden());
        QVERIFY(!form.header->isHidden() && !form.List2->isHidden());
        QCOMPARE(form.Combo1->currentText(), QStringLiteral("3 = 320x240x65536(VESA2)"));
        QCOMPARE(form.Combo2_0->currentText(), QStringLiteral("2 = 22050Hz"));
        QCOMPARE(form.Combo2_1->currentText(), QStringLiteral("3 = 44100Hz"));
        QCOMPARE(form.Combo2_1->count(), 6);
        QVERIFY(form.Option2->isChecked() && form.Option7->isChecked() &&
                form.Option3->isChecked());
        // The colour is held as one number: 8421504 is 128 * 65536 + 128 * 256 + 128, the same
        // grey that the next line expects on Label23.
        QCOMPARE(form.LoopColour(), 8421504);
        QCOMPARE(form.Label23->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        QCOMPARE(form.Label9->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(form.List2->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(form.List2->palette().color(QPalette::Text), QColor(Qt::white));
        // Both timers have their one second interval set from the start but must not run yet.
        for (QTimer* timer : {form.Timer2, form.Timer3}) {
            QVERIFY(!timer->isActive());
            QCOMPARE(timer->interval(), 1000);
        }
        // Label22 and Label13 are strings, not widgets. Label22 turns to "1" once the window is
        // activated, which optionSoundOnlyAfterActivation relies on.
        QCOMPARE(form.Label22, std::string("0"));
        QCOMPARE(form.Label13, std::string("0"));
        QVERIFY(form.Label19->font().bold());
        // The size is not a whole number, so pointSizeF is needed; pointSize returns an int and
        // would lose the .75.
        QCOMPARE(form.Label19->font().pointSizeF(), 18.75);
        QCOMPARE(form.Label33->font().pointSizeF(), 48.0);
        QVERIFY(form.Command1->font().bold());
        QCOMPARE(form.TimeTotal, 0);
    }

    void menusSwitchTabsAndCarryPictures() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        const QList<QAction*> bar = form.menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->menu(), form.mnuMenu);
        QCOMPARE(form.mnuMenu->title(), QStringLiteral("Menu"));
        QCOMPARE(bar[1], form.Aboutt);
        QCOMPARE(form.Aboutt->text(), QStringLiteral("&About"));
        // About sits directly on the bar as an action with no menu below it, so choosing it acts
        // at once.
        QCOMPARE(form.Aboutt->menu(), nullptr);
        const QList<QAction*> items = form.mnuMenu->actions();
        QCOMPARE(items.size(), 5);
        const char* const captions[] = {"&Zsnes", "&SPCPlay", "&Extras", "", "E&xit"};
        // The fourth entry, index 3, is the separator: it has no text and no icon, while the other
        // four entries must have both.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(items[i]->text(), QLatin1String(captions[i]));
            QCOMPARE(items[i]->isSeparator(), i == 3);
            QCOMPARE(items[i]->icon().isNull(), i == 3);
        }
        QCOMPARE(form.popup->actions().size(), 1);
        QCOMPARE(form.popup->actions()[0]->text(), QStringLiteral("&About"));
        QCOMPARE(form.mnupopup3->actions()[0]->text(), QStringLiteral("Delete"));
        QCOMPARE(form.mnupopup2->actions()[0]->text(), QStringLiteral("Delete"));

        form.mnuextra->trigger();
        QCOMPARE(form.SSTab1->currentIndex(), 2);
        form.mnuspc->trigger();
        QCOMPARE(form.SSTab1->currentIndex(), 1);
        // The switches above may already have added to the count, so it is taken here and compared
        // with itself after the repeated trigger, not with a fixed number.
        const int sounds = TabSounds(form);
        form.mnuspc->trigger();  // already shown: no change
        QCOMPARE(form.SSTab1->currentIndex(), 1);
        QCOMPARE(TabSounds(form), sounds);
        form.mnuzsnes->trigger();
        QCOMPARE(form.SSTab1->currentIndex(), 0);
    }

    void tabChangeSoundFollowsOnlyTheSoundsBox() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        // Label22 is still "0" here, yet the tab change below is counted. Option sounds behave
        // differently and wait for activation.
        QCOMPARE(form.Label22, std::string("0"));  // not gated by activation
        form.SSTab1->setCurrentIndex(1);
        QCOMPARE(TabSounds(form), 1);
        form.Check26->click();  // unticking is silent
        QCOMPARE(OptionSounds(form), 0);
        // With Check26 unticked the tab still changes but the count stays at 1, the value from the
        // first switch.
        form.SSTab1->setCurrentIndex(2);
        QCOMPARE(TabSounds(form), 1);
        QCOMPARE(OptionSounds(form), 0);
    }

    void optionSoundOnlyAfterActivation() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        // The click ticks the box as usual, but the window has not been active yet, so no sound is
        // counted.
        form.Check4->click();
        QCOMPARE(OptionSounds(form), 0);
        form.show();
        // Being exposed is not enough here: activation is what sets Label22 to "1", so the test
        // waits for the window to become active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.Label22, std::string("1"));
        form.Check4->click();
        QCOMPARE(OptionSounds(form), 1);
        form.Check26->click();  // off: silent, and the next option click too
        form.Check4->click();
        QCOMPARE(OptionSounds(form), 1);
        form.Check26->click();  // back on: plays at once
        QCOMPARE(OptionSounds(form), 2);
    }

    void activationShowsThePercentToExecute() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        // The starting text has no blank before the percent sign, while the text built on
        // activation has one. The two forms show which of them is on screen.
        QCOMPARE(form.Label1->text(), QStringLiteral("150% to execute"));
        form.Slider2->setValue(120);
        // Calling the handler directly avoids depending on the window system to activate the
        // window. It takes the number from Slider2, here 120.
        form.FormActivate();
        QCOMPARE(form.Label1->text(), QStringLiteral("120 % to execute"));
    }

    void rightClickMenus_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("menu");  // "" for none
        // Boxes 8, 9, 12 and 24 are in none of these tables; they start hidden, so there is
        // nothing to right-click.
        for (int number : {1, 2, 3, 4, 5, 6, 7, 10, 11, 13, 14, 15, 16}) {
            const QByteArray name = "Check" + QByteArray::number(number);
            QTest::newRow(name.constData())
                << QString::fromLatin1(name) << 0 << QStringLiteral("popup");
        }
        for (int number : {17, 18, 19}) {
            const QByteArray name = "Check" + QByteArray::number(number);
            QTest::newRow(name.constData())
                << QString::fromLatin1(name) << 1 << QStringLiteral("popup");
        }
        QTest::newRow("Label1") << QStringLiteral("Label1") << 0 << QStringLiteral("popup");
        for (int number : {20, 21, 22, 23, 25}) {
            const QByteArray name = "Check" + QByteArray::number(number);
            QTest::newRow(name.constData()) << QString::fromLatin1(name) << 0 << QString();
        }
        QTest::newRow("Check26") << QStringLiteral("Check26") << 2 << QString();
        for (const char* name : {"Command1", "Slider2", "Combo1", "Text1", "Label32", "Frame2"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << 0 << QString();
        }
        for (const char* name : {"Command7", "Label9", "Picture2"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << 1 << QString();
        }
        for (const char* name : {"File1", "Label33"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << 2 << QString();
        }
        for (const char* name : {"header", "longfile", "fullpathname"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << 0 << QStringLiteral("mnupopup3");
        }
        for (const char* name : {"List1", "List2"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << 1 << QStringLiteral("mnupopup2");
        }
    }

    void rightClickMenus() {
        QFETCH(QString, name);
        QFETCH(int, tab);
        QFETCH(QString, menu);
        Form1Fixture fixture;
        // Both list files are written before Open so that the form has rows to load. The inner
        // AddPlaylistEntry runs first and its result is the list to which the outer call adds the
        // second song.
        AddRomEntry(fixture.locations.romListPath, {}, {"/roms/FIRST.SMC", "first", "first"});
        AddPlaylistEntry(fixture.locations.playlistPath,
                         AddPlaylistEntry(fixture.locations.playlistPath, {}, "/a/1.spc", "first"),
                         "/a/2.spc", "second");
        Form1& form = fixture.Open();
        // A disabled widget does not handle mouse presses, so the rows for Check1 and Check3 could
        // not open their menu without this.
        form.Check11->click();  // enables Stereo and 8 bit sound
        // List1, longfile and fullpathname start hidden, so the radio button that goes with the
        // row's list is checked first. The other rows keep the starting choice.
        form.Option4->setChecked(name == QStringLiteral("List1"));
        if (name == QStringLiteral("longfile")) {
            form.Option6->setChecked(true);
        } else if (name == QStringLiteral("fullpathname")) {
            form.Option5->setChecked(true);
        }
        form.SSTab1->setCurrentIndex(tab);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QWidget* control = form.findChild<QWidget*>(name);
        auto* list = qobject_cast<QAbstractItemView*>(control);
        // A plain QListWidget gets two entries of its own, so that there is a first row to select;
        // the ROM lists and playlists have theirs from the files.
        if (auto* files = qobject_cast<QListWidget*>(control)) {
            files->addItems({QStringLiteral("first"), QStringLiteral("second")});
        }
        // A ListBox is selected through its own SelectRow, other views through the model's first
        // index. In both cases row 0 is selected before the click and must still be afterwards.
        if (auto* box = qobject_cast<ListBox*>(control)) {
            box->SelectRow(0);
        } else if (list != nullptr) {
            list->setCurrentIndex(list->model()->index(0, 0));
        }
        // Item views receive the mouse in their viewport, so the click goes there. From here on
        // control is no longer the list itself, which is why list is kept for the last check.
        if (list != nullptr) {
            control = list->viewport();
        }
        auto* box = qobject_cast<OptionCheckBox*>(control);
        const int before = box != nullptr ? box->Value() : 0;
        // The release is sent as well because a check box toggles on release; a press alone could
        // not show that the right button leaves the value as it was.
        QTest::mousePress(control, Qt::RightButton, {}, QPoint(4, 4));
        QTest::mouseRelease(control, Qt::RightButton, {}, QPoint(4, 4));
        // Each menu must be open exactly when its object name is the expected one, so an empty
        // name requires all three to be closed. Hiding them keeps an open popup from outliving the
        // check.
        for (QMenu* each : {form.popup, form.mnupopup2, form.mnupopup3}) {
            QCOMPARE(each->isVisible(), each->objectName() == menu);
            each->hide();
        }
        if (box != nullptr) {
            QCOMPARE(box->Value(), before);
        }
        if (list != nullptr) {
            QCOMPARE(SelectedRow(list), 0);  // the right button leaves the selection
        }
    }

    void rightClickOnTheBareSurfaceOpensThePopup() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int tab = 0; tab < 3; ++tab) {
            form.SSTab1->setCurrentIndex(tab);
            QWidget* surface = form.SSTab1->Surface(tab);
            // Just above the bottom edge, in the middle: no control there on any tab.
            const QPoint bare = surface->mapFrom(form.SSTab1, QPoint(Twips(5300), Twips(5000)));
            // The press below is sent to the surface whatever lies at the point, so this is what
            // proves that the spot really has no control on it.
            QCOMPARE(surface->childAt(bare), nullptr);
            QTest::mousePress(surface, Qt::RightButton, {}, bare);
            // The press alone opens the menu, with no release. The test also has to get this far
            // while the menu is open, so the menu must not block its caller.
            QVERIFY(form.popup->isVisible());
            form.popup->hide();
            QTest::mousePress(surface, Qt::LeftButton, {}, bare);
            QVERIFY(!form.popup->isVisible());
        }
    }

    void minimisedTitleAndCentringOnRestore() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint centred = form.pos();
        // The window is moved off its place first. Without that, the last comparison would hold
        // even if restoring did not centre the window again.
        form.move(centred + QPoint(37, 21));
        form.setWindowState(Qt::WindowMinimized);
        QCOMPARE(form.windowTitle(), QStringLiteral("Quorvane"));
        form.setWindowState(Qt::WindowNoState);
        QCOMPARE(
            form.windowTitle(),
            QStringLiteral("             Quorvane Frontend for zSNES and SPCPlay.  Version 2.3"));
        QCOMPARE(form.pos(), centred);
    }

    // Both ways out run the same Unload: the settings are written, Text9's file deleted.
    void exitAndCloseBoxUnloadAlike() {
        std::string written[2];
        // Pass 0 leaves by the Exit menu entry and pass 1 by closing the window. Each has a fresh
        // fixture, so the second cannot find settings left by the first.
        for (int way = 0; way < 2; ++way) {
            Form1Fixture fixture;
            Form1& form = fixture.Open();
            const std::string output = fixture.folder / "OUT1234.TMP";
            WriteFileBytes(output, "played");
            form.Text9 = output;
            // The spy is connected before leaving, and the count must be exactly 1: neither way
            // may skip the unloading or run it twice.
            QSignalSpy unloaded(&form, &Form1::Unloaded);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            if (way == 0) {
                form.mnuquit->trigger();
            } else {
                form.close();
            }
            QVERIFY(!form.isVisible());
            QCOMPARE(unloaded.count(), 1);
            QVERIFY(!std::filesystem::exists(output));
            // The text is copied out now because the fixture goes out of scope at the end of the
            // pass, before the two results are compared.
            written[way] = fixture.SettingsText();
        }
        // Two empty texts would also be equal, so this makes sure that something was written at
        // all.
        QVERIFY(!written[0].empty());
        QCOMPARE(written[0], written[1]);
    }

    void resourcesHaveTheirFormats() {
        Form1Fixture fixture;
        fixture.Open();  // the window makes its resources available
        const std::pair<const char*, qint64> sounds[] = {
            {":/sounds/wave1.wav", 14976},
            {":/sounds/wave2.wav", 19576},
        };
        for (const auto& [path, size] : sounds) {
            QFile file{QLatin1String(path)};
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray wave = file.readAll();
            QCOMPARE(wave.size(), size);
            QCOMPARE(wave.left(4), QByteArray("RIFF"));
            QCOMPARE(wave.mid(8, 8), QByteArray("WAVEfmt "));
            // WAV numbers are stored low byte first. The cast to quint8 keeps a byte of 0x80 or
            // more from turning negative where char is signed. For the rate 22050 the low half is
            // 0x22 and 0x56, giving 34 + 86 * 256 = 22050.
            auto u16 = [&wave](int at) {
                return static_cast<int>(static_cast<quint8>(wave[at]) |
                                        static_cast<quint8>(wave[at + 1]) << 8);
            };
            auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
            // The RIFF length does not count its own first 8 bytes, so the first sound of 14976
            // bytes must say 14968.
            QCOMPARE(u32(4), size - 8);
            QCOMPARE(u16(20), 1);  // PCM
            QCOMPARE(u16(22), 2);  // stereo
            QCOMPARE(u32(24), 22050);
            QCOMPARE(u16(34), 16);
            QCOMPARE(wave.mid(36, 4), QByteArray("data"));
            // Two channels of 2 bytes make 4 bytes per frame, or 88200 bytes a second, so 0.15 s
            // is 13230 bytes. The length comes from the data chunk's own field: the whole file
            // less a 44 byte header, 14932 bytes, would give about 0.169 s and fail.
            const double seconds = u32(40) / (22050.0 * 4);
            QVERIFY2(qAbs(seconds - (size == 14976 ? 0.15 : 0.20)) < 0.001,
                     qPrintable(QString::number(seconds)));
        }
        const std::pair<const char*, QSize> pictures[] = {
            {":/pictures/imOpen.bmp", {14, 14}},
            {":/pictures/imSave.bmp", {14, 14}},
            {":/pictures/imPrint.bmp", {16, 14}},
            {":/pictures/imprintsetup.bmp", {15, 13}},
        };
        for (const auto& [path, size] : pictures) {
            const QImage picture{QLatin1String(path)};
            QCOMPARE(picture.size(), size);
            // Loading must keep the palette form, one byte per pixel with a full table of 256
            // colours, and not turn the picture into true colour.
            QCOMPARE(picture.format(), QImage::Format_Indexed8);
            QCOMPARE(picture.colorCount(), 256);
        }
    }
};

QTEST_MAIN(Form1ShellTest)
#include "form1_shell_test.moc"
