// The emulator tab: how its options show, hide and enable one another, which make a click
// sound, and what the emulator receives from "Run zSNES".

#include "form1_fixture.h"
#include "window_waits.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

struct ShownForm : Form1Fixture {
    ShownForm() {
        Open();
        form->show();
        if (!QTest::qWaitForWindowActive(form.get())) {
            qWarning("the window was not activated");
        }
    }
};

}  // namespace

// QtTest runs each private slot as a test and calls a slot with the suffix _data first to get its
// rows. A fixture is built inside every test here, so the state of a form doesn't carry over, but
// the process environment does.
class Form1EmulatorTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so that text widths, such as the one checked for Label32,
    // are measured in the application's font.
    void initTestCase() { ApplyApplicationFont(); }

    void videoModeShowsItsBoxes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shown");  // of Scan lines, Scaling, Eagle, Interpolation, Center
        QTest::addColumn<QString>("caption");
        QTest::newRow("0") << 0 << QStringLiteral("-----") << QStringLiteral("Scalefit");
        QTest::newRow("1") << 1 << QStringLiteral("S----") << QStringLiteral("Scalefit");
        QTest::newRow("2") << 2 << QStringLiteral("-----") << QStringLiteral("Scalefit");
        QTest::newRow("3") << 3 << QStringLiteral("-C---") << QStringLiteral("ScaleFit");
        QTest::newRow("4") << 4 << QStringLiteral("SCE-X") << QStringLiteral("Small Screen");
        QTest::newRow("5") << 5 << QStringLiteral("SC-IX") << QStringLiteral("Small Screen");
        QTest::newRow("6") << 6 << QStringLiteral("-----") << QStringLiteral("Scalefit");
        QTest::newRow("7") << 7 << QStringLiteral("-----") << QStringLiteral("Scalefit");
    }

    // Every mode change unticks the five dependent boxes and shows its own; no sound.
    void videoModeShowsItsBoxes() {
        QFETCH(int, mode);
        QFETCH(QString, shown);
        QFETCH(QString, caption);
        ShownForm fixture;
        Form1& form = *fixture.form;
        // Same order as the letters in the rows: for mode 5, "SC-IX" means that Check12, Check16,
        // Check9 and Check24 are shown and Check8 is hidden.
        OptionCheckBox* const boxes[] = {form.Check12, form.Check16, form.Check8, form.Check9,
                                         form.Check24};
        // First the renaming of mode 3 is undone, so that "unchanged" is visible as such.
        form.Combo1->setCurrentIndex(0);
        form.Check16->setText(QStringLiteral("Scalefit"));
        // All five start ticked, even those the mode will show, so a 0 afterwards proves that the
        // mode change did the unticking.
        for (OptionCheckBox* box : boxes) {
            box->SetValue(1);
        }
        // Counted after the preparation, so only the mode change under test can alter the number.
        const int sounds = OptionSounds(form);
        form.Combo1->setCurrentIndex(mode);
        // The list already stands at 0, and Qt sends no change signal when the index stays the
        // same, so row 0 calls the handler directly.
        if (mode == 0) {
            form.Combo1Click();
        }
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(boxes[i]->Value(), 0);
            // isHidden() tells whether the box itself was hidden. isVisible() would also be false
            // if merely a parent, such as a page not in front, were hidden.
            QCOMPARE(!boxes[i]->isHidden(), shown[i] != QLatin1Char('-'));
        }
        QCOMPARE(form.Check16->text(), caption);
        QCOMPARE(OptionSounds(form), sounds);
    }

    // Works with click() throughout, which does nothing on a disabled button. The order therefore
    // matters: Check1 can be ticked only while Check11 is ticked, and Check5 only before Check2
    // is.
    void enablingRules() {
        ShownForm fixture;
        Form1& form = *fixture.form;
        form.Check11->click();
        QVERIFY(form.Check1->isEnabled() && form.Check3->isEnabled() && form.Combo2_0->isEnabled());
        form.Check1->click();
        form.Check11->click();
        QVERIFY(!form.Check1->isEnabled() && !form.Check3->isEnabled() &&
                !form.Combo2_0->isEnabled());
        QCOMPARE(form.Check1->Value(), 1);  // values stay

        // Check5 is ticked before Check2 locks it, so the next lines can show that disabling
        // leaves its value at 1.
        form.Check5->click();
        form.Check2->click();
        QVERIFY(!form.Check5->isEnabled() && !form.Slider1->isEnabled());
        QCOMPARE(form.Check5->Value(), 1);
        form.Check2->click();
        QVERIFY(form.Check5->isEnabled() && form.Slider1->isEnabled());

        // Works the other way round from Check2: ticking Check25 frees its slider, and unticking
        // it locks the slider.
        form.Check25->click();
        QVERIFY(form.Slider3->isEnabled());
        form.Check25->click();
        QVERIFY(!form.Slider3->isEnabled());
    }

    // A grey box changes nothing that depends on it; a click on it ticks it.
    void greyBoxes() {
        ShownForm fixture;
        Form1& form = *fixture.form;
        // Going straight from 0 to 2 leaves Check1 as it was under 0, that is, disabled.
        form.Check11->SetValue(2);
        QVERIFY(!form.Check1->isEnabled());
        form.Check2->SetValue(2);
        QVERIFY(form.Check5->isEnabled() && form.Slider1->isEnabled());
        // Passes through 1 first, because 2 keeps whatever was in force. The slider is enabled by
        // the 1 and must still be so after the 2; from 0 it would have stayed disabled.
        form.Check25->SetValue(1);
        form.Check25->SetValue(2);
        QVERIFY(form.Slider3->isEnabled());
        // A click takes the box from 2 to 1 and the next one from 1 to 0, so the grey state can't
        // be reached again by these clicks.
        QTest::mouseClick(form.Check11, Qt::LeftButton);
        QCOMPARE(form.Check11->Value(), 1);
        QVERIFY(form.Check1->isEnabled());
        QTest::mouseClick(form.Check11, Qt::LeftButton);
        QCOMPARE(form.Check11->Value(), 0);
    }

    void hiAndLowRomExcludeEachOther() {
        ShownForm fixture;
        Form1& form = *fixture.form;
        form.Check14->click();
        const int sounds = OptionSounds(form);
        form.Check15->click();
        QCOMPARE(form.Check15->Value(), 1);
        QCOMPARE(form.Check14->Value(), 0);
        // Clicking Check15 also unticks Check14 from code. That second change must stay silent, or
        // the count would rise by 2.
        QCOMPARE(OptionSounds(form), sounds + 1);  // one sound for the one click
        form.Check14->click();
        QCOMPARE(form.Check14->Value(), 1);
        QCOMPARE(form.Check15->Value(), 0);
        // Unlike a pair of radio buttons, the two boxes may both be off: clicking the ticked one
        // clears it and doesn't tick the other.
        form.Check14->click();
        QCOMPARE(form.Check14->Value(), 0);
        QCOMPARE(form.Check15->Value(), 0);
    }

    // Uses the plain fixture because the ranges and starting values are read before the window is
    // shown. The tuples hold minimum, maximum, page step and starting value.
    void slidersAndTheirLabels() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        const std::tuple<QSlider*, int, int, int, int> sliders[] = {
            {form.Slider1, 0, 9, 2, 0},
            {form.Slider2, 50, 150, 20, 150},
            {form.Slider3, 0, 5, 1, 0},
        };
        for (const auto& [slider, minimum, maximum, page, value] : sliders) {
            QCOMPARE(slider->minimum(), minimum);
            QCOMPARE(slider->maximum(), maximum);
            QCOMPARE(slider->singleStep(), 1);
            QCOMPARE(slider->pageStep(), page);
            QCOMPARE(slider->value(), value);
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Slider2->setFocus();
        QTest::keyClick(form.Slider2, Qt::Key_Left);
        QCOMPARE(form.Label1->text(), QStringLiteral("149 % to execute"));
        // Page Down subtracts the page step of 20 from the 149 left by the arrow key, giving 129.
        QTest::keyClick(form.Slider2, Qt::Key_PageDown);
        QCOMPARE(form.Slider2->value(), 129);
        QCOMPARE(form.Label1->text(), QStringLiteral("129 % to execute"));
        form.Slider2->setValue(80);  // not a move by the user: the label waits
        QCOMPARE(form.Label1->text(), QStringLiteral("129 % to execute"));

        form.Slider3->setValue(3);  // any change of the gamma shows
        QCOMPARE(form.Label32->text(), QStringLiteral("3 - Gamma"));
        // The text set while running must fit the label's width, or its end would be cut off.
        QVERIFY(form.Label32->width() >=
                form.Label32->fontMetrics().horizontalAdvance(form.Label32->text()));
    }

    void clickSounds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sound");
        // Covers Check1 to Check26; of these, only 8 and 24 are expected to be silent.
        for (int number = 1; number <= 26; ++number) {
            const QByteArray name = "Check" + QByteArray::number(number);
            QTest::newRow(name.constData())
                << QString::fromLatin1(name) << (number != 8 && number != 24);
        }
        for (const char* name : {"Option5", "Option6"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        }
        for (const char* name : {"Option1", "Option4"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        }
    }

    void clickSounds() {
        QFETCH(QString, name);
        QFETCH(bool, sound);
        ShownForm fixture;
        Form1& form = *fixture.form;
        auto* control = form.findChild<QAbstractButton*>(name);
        if (name == QStringLiteral("Check26")) {
            control->click();  // untick first: ticking is the click that sounds
        }
        // Qt ignores click() on a disabled button, so without this step the rows for such boxes
        // would count no sound.
        if (!control->isEnabled()) {
            form.Check11->click();  // "Stereo" and "8 bit sound" wait for "Sound"
        }
        // Taken after the preparing clicks, which may themselves have sounded, so the difference
        // belongs to the one click below.
        const int before = OptionSounds(form);
        control->click();
        QCOMPARE(OptionSounds(form) - before, sound ? 1 : 0);
    }

    // Compares with 0 and not with an earlier count, so opening and showing the form must not have
    // asked for an option sound either.
    void listsAndSlidersMakeNoSound() {
        ShownForm fixture;
        Form1& form = *fixture.form;
        form.Combo2_0->setCurrentIndex(1);
        form.Combo2_1->setCurrentIndex(1);
        QTest::keyClick(form.Slider1, Qt::Key_Right);
        form.Slider3->setValue(2);
        form.Option7->click();  // already selected: no change
        QCOMPARE(OptionSounds(form), 0);
    }

    // Every control reaches its place in the switch string (the full set of one state).
    void switchStringFromTheControls() {
        ShownForm fixture;
        Form1& form = *fixture.form;
        const std::string log = fixture.folder / "arguments.log";
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(log));
        form.Text1->setText(QStringLiteral("/roms/game.smc"));
        form.Text3->setText(QStringLiteral(QUORVANE_FAKE_EMULATOR));
        // The mode comes before the boxes: changing it later would untick Check8, Check12, Check16
        // and Check24 again.
        form.Combo1->setCurrentIndex(4);
        // Check1 and Check3 are clicked further down and would ignore the click while Check11 is
        // off.
        form.Check11->click();
        form.Combo2_0->setCurrentIndex(3);
        form.Slider2->setValue(100);
        form.Check25->click();
        form.Slider3->setValue(2);
        for (OptionCheckBox* box :
             {form.Check2, form.Check14, form.Check4, form.Check3, form.Check1, form.Check8,
              form.Check12, form.Check16, form.Check24, form.Check7, form.Check10, form.Check13,
              form.Check6, form.Check21, form.Check22, form.Check23, form.Check20}) {
            box->click();
        }
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        form.ZsnesWatchTimeUp();  // the stand-in ends at once, which is not what is tried here
        // The values come from the controls above: mode 4, rate 3, 100 percent and gamma 2. There
        // is no "-f", since Check2 is ticked, and no "-m", since Check13 is. The two spaces before
        // "-p" belong to the string and are compared too.
        const std::string expected =
            "-v 4 -r 3 -e  -p 100 -g 2 -a -8 -z -s -y -n -c -cc -h -u -t -x -d -om -sa -i";
        QCOMPARE(form.Label2, expected);
        QCOMPARE(form.Text4, expected);
        std::vector<std::string> arguments;
        // Splitting at white space swallows the double space, so no empty argument is expected.
        // The ROM path follows as the last argument.
        std::istringstream words(expected);
        for (std::string word; words >> word;) {
            arguments.push_back(word);
        }
        arguments.push_back("/roms/game.smc");
        QCOMPARE(StandInArguments(log), arguments);
        QVERIFY(fixture.dialogs.messages.empty());
    }

    void greyValuesReachTheSwitchString() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.Text1->setText(QStringLiteral("/roms/game.smc"));
        form.Text3->setText(QStringLiteral(QUORVANE_FAKE_EMULATOR));
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(fixture.folder / "grey.log"));
        form.Check25->SetValue(2);  // grey "On" still passes the gamma
        form.Check13->SetValue(2);  // grey "GUI?" is not unticked: no " -m"
        form.Check11->SetValue(2);  // grey "Sound" counts as unticked
        // Calls the handler directly, so the window need not be shown.
        form.Command1Click();
        form.ZsnesWatchTimeUp();
        QCOMPARE(form.Label2, std::string("-v 3 -r 2  -p 150 -g 0 -f 0"));
        StandInArguments(fixture.folder / "grey.log");
    }

    // The emulator gets the ROM path as one argument, whatever it holds; no shell runs.
    void runZsnesPassesAnArgumentList() {
        ShownForm fixture;
        Form1& form = *fixture.form;
        const QString previous = QDir::currentPath();
        // If a shell ran either of the touch commands, it would create x or y in the current
        // folder. Making that the temporary folder lets the checks below find them.
        QDir::setCurrent(QString::fromStdString(fixture.folder.path()));
        const std::string emulatorFolder = fixture.folder / "emu dir;$(touch y)";
        std::filesystem::create_directory(emulatorFolder);
        const std::string emulator = emulatorFolder + "/zsnes";
        std::filesystem::copy_file(QUORVANE_FAKE_EMULATOR, emulator);
        const std::string log = fixture.folder / "arguments.log";
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(log));
        // Holds spaces, a semicolon, a command substitution, backquotes and both kinds of quote.
        // The file is never created, so the start must not depend on the ROM being there.
        const std::string rom = fixture.folder / "My Games/Star Pilot; $(touch x) `id` 'q\".smc";

        form.Text1->setText(QString::fromStdString(rom));
        form.Text3->setText(QString::fromStdString(emulator));
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        form.ZsnesWatchTimeUp();

        // The nine words of the switch string, then the ROM as a single tenth argument with its
        // spaces and quotes unchanged.
        const std::vector<std::string> expected = {"-v",  "3",  "-r", "2",  "-p",
                                                   "150", "-f", "0",  "-m", rom};
        QCOMPARE(StandInArguments(log), expected);
        QCOMPARE(form.Label2, std::string("-v 3 -r 2  -p 150 -f 0 -m"));
        QVERIFY(!std::filesystem::exists(fixture.folder / "x"));
        QVERIFY(!std::filesystem::exists(fixture.folder / "y"));
        QVERIFY(fixture.dialogs.messages.empty());
        QDir::setCurrent(previous);
    }

    // One placeholder is enough to stop the start, so each is tried alone and then both together.
    void placeholdersStartNothing_data() {
        QTest::addColumn<QString>("rom");
        QTest::addColumn<QString>("emulator");
        QTest::newRow("no ROM") << QStringLiteral("Rom File")
                                << QStringLiteral(QUORVANE_FAKE_EMULATOR);
        QTest::newRow("no emulator")
            << QStringLiteral("/roms/game.smc") << QStringLiteral("zSNES dir");
        QTest::newRow("neither") << QStringLiteral("Rom File") << QStringLiteral("zSNES dir");
    }

    void placeholdersStartNothing() {
        QFETCH(QString, rom);
        QFETCH(QString, emulator);
        ShownForm fixture;
        Form1& form = *fixture.form;
        // A start would overwrite Label2 with its switch string, so this marker shows whether the
        // click got that far.
        form.Label2 = "untouched";
        form.Text1->setText(rom);
        form.Text3->setText(emulator);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(form.Label2, std::string("untouched"));  // no switch string was even built
        QVERIFY(fixture.dialogs.messages.empty());
    }

    void missingEmulatorIsReportedAndTheWindowGoesOn() {
        ShownForm fixture;
        Form1& form = *fixture.form;
        const std::string missing = fixture.folder / "gone/zsnes";
        form.Text1->setText(QStringLiteral("/roms/game.smc"));
        form.Text3->setText(QString::fromStdString(missing));
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        // Checked straight after the click with no waiting, so the failure has to be reported
        // before the click handler returns.
        QCOMPARE(fixture.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(fixture.dialogs.messages[0].text, "Could not start " + missing);
        QCOMPARE(fixture.dialogs.messages[0].title, std::string("Quorvane"));
        QVERIFY(form.isVisible());

        // Shows that the form still reacts after the message; the same window then starts an
        // emulator that does exist.
        form.Check11->click();
        QVERIFY(form.Check1->isEnabled());
        const std::string log = fixture.folder / "again.log";
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(log));
        form.Text3->setText(QStringLiteral(QUORVANE_FAKE_EMULATOR));
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        form.ZsnesWatchTimeUp();
        QCOMPARE(StandInArguments(log).back(), std::string("/roms/game.smc"));
        // Still the one message from the failed start: the second start added none.
        QCOMPARE(fixture.dialogs.messages.size(), std::size_t{1});
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included here, after the class.
QTEST_MAIN(Form1EmulatorTest)
#include "form1_emulator_test.moc"
