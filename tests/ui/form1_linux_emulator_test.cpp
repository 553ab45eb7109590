// The emulator tab with the Linux build of ZSNES located: its own lists and rules, what it
// receives from "Run zSNES", the message when an emulator ends at once, and the settings
// of both kinds of emulator.

#include "form1_fixture.h"
#include "scoped_environment.h"
#include "window_waits.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// Splits at any run of white space, so double spaces in a switch string leave no empty word. A
// path with a blank would be torn apart, which is why callers append the ROM separately.
Strings Words(const std::string& text) {
    Strings words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A script that starts `program`: of no known kind, so the tab stays classic.
std::string ClassicScriptFor(const TempFolder& folder, const std::string& program) {
    // exec replaces the shell with the program, so the process the form started is the emulator
    // itself, and "$@" hands on each argument unchanged. The path stands in single quotes and so
    // must not contain one.
    const std::string script = folder / "classic-zsnes";
    WriteFileBytes(script, "#!/bin/sh\nexec '" + program + "' \"$@\"\n");
    // A newly written file isn't executable, and the form has to be able to start it.
    chmod(script.c_str(), 0755);
    return script;
}

// EmulatorLocated takes no path, so the field must be filled before the call.
void Locate(Form1& form, const std::string& emulator) {
    form.Text3->setText(QString::fromStdString(emulator));
    form.EmulatorLocated();
}

// Looks for the exact entry. If it is missing, QVERIFY2 records the failure and leaves only this
// helper, so the selection stays as it was and the calling test runs on.
void Select(QComboBox* list, const char* text) {
    const int index = list->findText(QString::fromLatin1(text));
    QVERIFY2(index >= 0, text);
    list->setCurrentIndex(index);
}

const int kLackingBoxes[] = {2, 3, 4, 5, 6, 20, 21, 22};

}  // namespace

class Form1LinuxEmulatorTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    void linuxBuildShowsItsOwnLists_data() {
        QTest::addColumn<bool>("openGl");
        QTest::newRow("with OpenGL") << true;
        QTest::newRow("without OpenGL") << false;
    }

    void linuxBuildShowsItsOwnLists() {
        QFETCH(bool, openGl);
        ScopedEnvironment environment;
        environment.Set("QUORVANE_STANDIN_NO_OPENGL", openGl ? "0" : "1");
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        Locate(form, QUORVANE_FAKE_LINUX_ZSNES);

        QCOMPARE(form.ZsnesKind(), EmulatorKind::kLinux);
        // Modes 0 to 22 make 23 entries. Without OpenGL only modes 0 to 4 are left, so the first
        // five are the same in both rows.
        QCOMPARE(form.Combo1->count(), openGl ? 23 : 5);
        QCOMPARE(form.Combo1->itemText(0), QStringLiteral("0 = 256x224 R WIN"));
        QCOMPARE(form.Combo1->itemText(4), QStringLiteral("4 = 640x480 DR FULL"));
        if (openGl) {
            QCOMPARE(form.Combo1->itemText(22), QStringLiteral("22 = CUSTOM OD FULL"));
        }
        QCOMPARE(form.Combo1->currentText(), QStringLiteral("2 = 512x448 DR WIN"));
        // The number in front is the position in the list and not the order of the rates: 16000Hz
        // is entry 4, after 44100Hz.
        QCOMPARE(Items(form.Combo2_0),
                 (QStringList{QStringLiteral("0 = 8000Hz"), QStringLiteral("1 = 11025Hz"),
                              QStringLiteral("2 = 22050Hz"), QStringLiteral("3 = 44100Hz"),
                              QStringLiteral("4 = 16000Hz"), QStringLiteral("5 = 32000Hz"),
                              QStringLiteral("6 = 48000Hz")}));
        QCOMPARE(form.Combo2_0->currentText(), QStringLiteral("5 = 32000Hz"));
        // The classic tab stops at 5, so the range of the gamma slider has to change with the
        // kind.
        QCOMPARE(form.Slider3->maximum(), 15);
        QCOMPARE(form.Text3->toolTip(), QStringLiteral("The Linux build of ZSNES: ZSNES 2.1.1"));
    }

    // The boxes without a Linux switch are disabled and say so; the classic build's
    // mode-dependent ones are hidden. Their values stay.
    void boxesItLacksAreDisabled_data() {
        QTest::addColumn<bool>("debugger");
        QTest::newRow("no debugger") << false;
        QTest::newRow("debugger build") << true;
    }

    void boxesItLacksAreDisabled() {
        QFETCH(bool, debugger);
        ScopedEnvironment environment;
        environment.Set("QUORVANE_STANDIN_DEBUGGER", debugger ? "1" : "0");
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        // Ticked while the tab is still classic, which enables Check3. When Check3 is found
        // disabled later, the Linux build is the reason and not a missing tick here.
        form.Check11->click();
        for (const int number : kLackingBoxes) {
            // SetValue is used because click() would fail for Check5: ticking Check2, the first in
            // the list, has already disabled it.
            fixture.Box(number)->SetValue(1);
        }
        for (const int number : {8, 16, 24}) {
            fixture.Box(number)->SetValue(1);
        }
        Locate(form, QUORVANE_FAKE_LINUX_ZSNES);
        for (const int number : kLackingBoxes) {
            OptionCheckBox* box = fixture.Box(number);
            // True only for box 21 in the debugger row; the remaining seven are disabled in both
            // rows.
            const bool has = debugger && number == 21;
            QVERIFY2(box->isEnabled() == has, qPrintable(box->objectName()));
            // The tooltip is there exactly when the box is disabled, so the user can see why it
            // can't be clicked.
            QCOMPARE(box->toolTip().isEmpty(), has);
            if (!has) {
                QCOMPARE(box->toolTip(), QStringLiteral("This ZSNES has no such option."));
            }
            QCOMPARE(box->Value(), 1);
        }
        for (const int number : {8, 16, 24}) {
            QVERIFY(fixture.Box(number)->isHidden());
            QCOMPARE(fixture.Box(number)->Value(), 1);
        }
        // "Auto frame skip" ticked leaves the frame skip to the slider, which stays usable.
        QVERIFY(form.Slider1->isEnabled());
        // Check1 was never ticked in this test, so its 1 comes from the values kept for the Linux
        // build and not from the classic tab.
        QCOMPARE(form.Check11->Value(), 1);  // the build's own default: sound in stereo
        QCOMPARE(form.Check1->Value(), 1);
        QVERIFY(form.Check1->isEnabled() && form.Combo2_0->isEnabled());
        // Check11 is ticked, which would enable Check3 in the classic tab; here the missing switch
        // decides.
        QVERIFY(!form.Check3->isEnabled());
        // What the build keeps in its own settings and cannot be switched back is said.
        QVERIFY(
            form.Check1->toolTip().contains(QStringLiteral("no switch to turn stereo back on")));
        QVERIFY(form.Check9->toolTip().contains(QStringLiteral("no switch to turn it off")));

        // Back to the classic build: every box is back, with its own rules.
        Locate(form, QUORVANE_FAKE_EMULATOR);
        for (const int number : {1, 2, 3, 4, 5, 6, 9, 20, 21, 22, 23}) {
            QVERIFY(fixture.Box(number)->toolTip().isEmpty());
        }
        QVERIFY(form.Check3->isEnabled());
        // Check2 kept its tick throughout, so the classic rule takes hold again as soon as the
        // kind changes: the same tick that left the slider free before now locks it.
        QVERIFY(!form.Slider1->isEnabled() && !form.Check5->isEnabled());  // auto frame skip
        QVERIFY(form.Check20->isEnabled() && form.Check21->isEnabled());
    }

    void videoModeShowsTheLinuxFilters() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        Locate(form, QUORVANE_FAKE_LINUX_ZSNES);
        // Check16 belongs to the classic tab and is hidden here. Its tick has to survive every
        // mode change below, although a classic mode change would clear it.
        form.Check16->SetValue(1);
        for (int mode = 0; mode < form.Combo1->count(); ++mode) {
            form.Combo1->setCurrentIndex(mode);
            // Only modes 2, 3 and 4 offer the filters; all others, including those added by
            // OpenGL, hide them.
            const bool filters = mode >= 2 && mode <= 4;
            QVERIFY2(form.Check12->isHidden() != filters, qPrintable(form.Combo1->currentText()));
            QCOMPARE(form.Check9->isHidden(), !filters);
            QCOMPARE(form.Combo3->isHidden(), !filters);
            QVERIFY(form.Check8->isHidden() && form.Check16->isHidden() &&
                    form.Check24->isHidden());
            // Ticking the filters gives the next mode change something to clear: the ticks made at
            // mode 4 must be gone when mode 5 is checked.
            if (filters) {
                form.Check12->click();
                form.Check9->click();
            } else {
                QCOMPARE(form.Check12->Value(), 0);  // the change of mode unticked them
                QCOMPARE(form.Check9->Value(), 0);
            }
        }
        QCOMPARE(form.Check16->Value(), 1);
        QCOMPARE(Items(form.Combo3),
                 (QStringList{QStringLiteral("1 = Full"), QStringLiteral("2 = 25%"),
                              QStringLiteral("3 = 50%")}));
    }

    // Unlike the classic string, this one passes "-g 0" and "-n 0" when gamma and scan lines are
    // off. With scan lines on, "-n" carries the number of the chosen entry, so "2 = 25%" gives "-n
    // 2". Only the last row lacks "-m", because Check13 is ticked there.
    void runGivesTheLinuxArguments_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first start: stereo sound, as the build plays")
            << QString() << QStringLiteral("-v 2 -r 5 -p 150 -g 0 -f 0 -s -n 0 -m");
        QTest::newRow("mono, no sound")
            << QStringLiteral("quiet")
            << QStringLiteral("-v 2 -r 5 -p 150 -g 0 -f 0 -z -ds -n 0 -m");
        QTest::newRow("typical: full screen, sound, scan lines, gamma")
            << QStringLiteral("typical")
            << QStringLiteral("-v 3 -r 6 -p 150 -g 12 -f 3 -s -n 2 -m");
        QTest::newRow("every box that can be ticked")
            << QStringLiteral("all")
            << QStringLiteral("-v 4 -r 5 -p 100 -g 1 -f 0 -s -y -n 1 -h -u -t -sa");
    }

    void runGivesTheLinuxArguments() {
        QFETCH(QString, state);
        QFETCH(QString, expected);
        Form1Fixture fixture;
        ScopedEnvironment environment;
        const std::string log = fixture.folder / "arguments.log";
        environment.Set("QUORVANE_STANDIN_LOG", log);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        const std::string rom = fixture.folder / "-game.smc";  // a name that looks like a switch
        form.Text1->setText(QString::fromStdString(rom));
        Locate(form, QUORVANE_FAKE_LINUX_ZSNES);
        // Check1 is clicked first: unticking Check11 disables it in the classic rules, and a
        // disabled box ignores click().
        if (state == QStringLiteral("quiet")) {
            form.Check1->click();
            form.Check11->click();
        } else if (state == QStringLiteral("typical")) {
            // The mode is chosen before Check12 is ticked, since a change of mode unticks it.
            Select(form.Combo1, "3 = 512x448 DR FULL");
            Select(form.Combo2_0, "6 = 48000Hz");
            form.Check12->click();
            Select(form.Combo3, "2 = 25%");
            form.Check25->click();
            form.Slider3->setValue(12);
            form.Slider1->setValue(3);
        } else if (state == QStringLiteral("all")) {
            Select(form.Combo1, "4 = 640x480 DR FULL");
            form.Check25->click();
            form.Slider3->setValue(1);
            form.Slider2->setValue(100);
            for (OptionCheckBox* box : form.findChildren<OptionCheckBox*>()) {
                // Drops the five letters of "Check", so "Check21" gives 21.
                const int number = box->objectName().mid(5).toInt();
                // Leaves out 17 to 19 and 26. Boxes already ticked are skipped because a click
                // would clear them. The test for hidden boxes is needed because click() also works
                // on a button that isn't shown.
                if (number <= 25 && (number < 17 || number > 19) && box->Value() == 0 &&
                    box->isEnabled() && !box->isHidden()) {
                    box->click();
                }
            }
            QCOMPARE(form.Check15->Value(), 1);  // ticked after "Force Hi rom": it won
            // Swaps the pair back, as ticking Check14 unticks Check15; this is where the "-h" in
            // the expected string comes from.
            form.Check14->click();
        }
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        form.ZsnesWatchTimeUp();  // the stand-in ends at once, which is not what is tried here
        QCOMPARE(QString::fromStdString(form.Label2), expected);
        Strings arguments = Words(expected.toStdString());
        arguments.push_back(fixture.folder / "-game.smc");
        // The log must hold the words of Label2 and then the ROM as one argument, so the shown
        // string and the real call agree.
        QCOMPARE(StandInArguments(log), arguments);
        QVERIFY(fixture.dialogs.messages.empty());
    }

    // An emulator that ends within its first seconds is told of once, with what it printed.
    void anEmulatorThatEndsAtOnceIsTold_data() {
        QTest::addColumn<bool>("classic");
        QTest::addColumn<QString>("printed");
        QTest::newRow("classic command line to the Linux build: usage")
            << true << QStringLiteral("Usage : zsnes [-d,-f #, ... ] <filename.sfc>");
        QTest::newRow("Linux build that ends without a word") << false << QString();
    }

    void anEmulatorThatEndsAtOnceIsTold() {
        QFETCH(bool, classic);
        QFETCH(QString, printed);
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        form.Text1->setText(QStringLiteral("/roms/game.smc"));
        // The script hides the Linux build from the check of the kind, so the form sends it
        // classic switches, which it answers with its usage text. The other row locates the same
        // program directly.
        Locate(form, classic ? ClassicScriptFor(fixture.folder, QUORVANE_FAKE_LINUX_ZSNES)
                             : std::string(QUORVANE_FAKE_LINUX_ZSNES));
        QCOMPARE(form.ZsnesKind() == EmulatorKind::kLinux, !classic);
        // Has an effect only in the classic row. With the Linux build located the box is disabled
        // and the click does nothing.
        form.Check4->click();  // "Skip Enter": a switch the Linux build does not know
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        // ZsnesWatchTimeUp isn't called here: the form's own watch has to notice the end of the
        // process.
        QVERIFY(Eventually([&] { return !fixture.dialogs.messages.empty(); }));
        // Lets waiting events run once more, so a second message for the same end would be counted
        // below.
        QTest::qWait(0);
        QCOMPARE(fixture.dialogs.messages.size(), std::size_t{1});
        const RecordingDialogs::Message& message = fixture.dialogs.messages[0];
        QCOMPARE(message.title, std::string("Quorvane"));
        if (printed.isEmpty()) {
            QCOMPARE(message.text, std::string("ZSNES ended at once. It printed nothing."));
            return;
        }
        const std::string start = "ZSNES ended at once. It printed:\n\n";
        QVERIFY2(message.text.starts_with(start + printed.toStdString()), message.text.c_str());
        const std::string output = message.text.substr(start.size());
        // Long output is shortened to 20 lines with no line break after the last, hence 19 breaks.
        // One of those lines is "...", standing for what was left out.
        QCOMPARE(std::count(output.begin(), output.end(), '\n'), 19);  // 20 lines
        QVERIFY(output.find("\n...\n") != std::string::npos);
        QVERIFY(output.find("DX2,048,058,078,1,A,GZ,ZIP") != std::string::npos);
        // The log holds all of it, and is the front-end's own file.
        QVERIFY(ReadFileBytes(form.ZsnesLogPath()).find("-v  #    Select video mode") !=
                std::string::npos);
    }

    void anEmulatorThatKeepsRunningIsLeftAlone() {
        Form1Fixture fixture;
        ScopedEnvironment environment;
        const std::string fifo = fixture.folder / "hold";
        QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
        const std::string log = fixture.folder / "arguments.log";
        environment.Set("QUORVANE_STANDIN_HOLD", fifo);
        environment.Set("QUORVANE_STANDIN_LOG", log);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        form.Text1->setText(QStringLiteral("/roms/game.smc"));
        Locate(form, QUORVANE_FAKE_LINUX_ZSNES);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        // Arguments in the log show that the process has started, so the watch is ended while the
        // emulator is running.
        QVERIFY(!StandInArguments(log).empty());
        form.ZsnesWatchTimeUp();  // it ran for the whole watch
        close(open(fifo.c_str(), O_WRONLY));
        QVERIFY(Eventually([&] { return fs::exists(log + ".done"); }));
        // Gives the form a chance to handle the end of the process before the check that nothing
        // was reported.
        QTest::qWait(0);
        QVERIFY(fixture.dialogs.messages.empty());
        QVERIFY(form.isVisible());
    }

    // The file may be replaced after it was located: each start looks at it again.
    void theKindIsDecidedAgainAtEachStart() {
        Form1Fixture fixture;
        ScopedEnvironment environment;
        environment.Set("QUORVANE_STANDIN_LOG", fixture.folder / "run.log");
        Form1& form = fixture.Open();
        const std::string emulator = fixture.folder / "zsnes";
        fs::copy_file(QUORVANE_FAKE_LINUX_ZSNES, emulator);
        form.Text1->setText(QStringLiteral("/roms/game.smc"));
        Locate(form, emulator);
        QCOMPARE(form.ZsnesKind(), EmulatorKind::kLinux);
        // copy_file refuses to write over an existing file by default, so the old one has to go
        // first.
        fs::remove(emulator);
        fs::copy_file(QUORVANE_FAKE_EMULATOR, emulator);
        // Locate isn't called after the swap. The new kind, the classic list and the classic
        // string can therefore come only from the check made at the start.
        form.Command1Click();
        form.ZsnesWatchTimeUp();
        QCOMPARE(form.ZsnesKind(), EmulatorKind::kUnknown);
        QCOMPARE(form.Combo1->currentText(), QStringLiteral("3 = 320x240x65536(VESA2)"));
        QCOMPARE(form.Label2, std::string("-v 3 -r 2  -p 150 -f 0 -m"));
        QCOMPARE(StandInArguments(fixture.folder / "run.log").front(), std::string("-v"));

        // An "MZ" program is the classic build.
        WriteFileBytes(fixture.folder / "zsnes.exe", std::string("MZ\x90\0", 4));
        // A file of four bytes is enough, so the kind is read from how the content begins and not
        // from a program that works.
        Locate(form, fixture.folder / "zsnes.exe");
        QCOMPARE(form.ZsnesKind(), EmulatorKind::kClassic);
        QCOMPARE(form.Text3->toolTip(), QStringLiteral("The classic ZSNES for DOS and Windows"));
        QCOMPARE(form.Combo1->count(), 8);
    }

    // A picture of the tab for the Linux build, and the scan-line list shows its entries whole.
    void linuxTabPicture() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        Locate(form, QUORVANE_FAKE_LINUX_ZSNES);
        QVERIFY(Show(form));
        const QFontMetrics metrics(form.Combo3->font());
        for (int i = 0; i < form.Combo3->count(); ++i) {
            // The height of the box serves as an estimate of the arrow's width, and the text must
            // be narrower than what remains.
            QVERIFY(metrics.horizontalAdvance(form.Combo3->itemText(i)) <
                    form.Combo3->width() - form.Combo3->height());  // room for the arrow
        }
        QVERIFY(QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR)));
        // The picture is only written and compared with nothing; the test fails if it can't be
        // saved.
        QVERIFY(form.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/form1_linux_zsnes.png")));
    }

    // Each kind keeps its own values across a change of emulator and a restart; the
    // classic keys keep the classic values.
    void bothKindsKeepTheirSettings() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        Locate(form, QUORVANE_FAKE_EMULATOR);
        // The mode goes first, because changing it afterwards would clear the three boxes ticked
        // next.
        form.Combo1->setCurrentIndex(5);
        form.Check9->click();
        form.Check16->click();
        form.Check24->click();
        form.Check11->click();
        form.Combo2_0->setCurrentIndex(3);
        form.Check25->click();
        form.Slider3->setValue(4);

        Locate(form, QUORVANE_FAKE_LINUX_ZSNES);
        // The tick just made in the classic tab must not show up here, since Check9 serves both
        // kinds but has a value for each.
        QCOMPARE(form.Check9->Value(), 0);
        Select(form.Combo1, "3 = 512x448 DR FULL");
        form.Check12->click();
        form.Check9->click();
        Select(form.Combo3, "3 = 50%");
        Select(form.Combo2_0, "6 = 48000Hz");
        form.Slider3->setValue(12);
        // Closing the window writes the settings, so the file is read only after this.
        form.close();

        const std::string text = fixture.SettingsText();
        // The line break in front of the short keys keeps "1=0" from matching inside a line such
        // as "21=0". Several pairs show the two sets apart: "12=0" beside "LinuxScanLines=1", and
        // "Slider3=4" beside "LinuxGamma=12".
        for (const char* line :
             {"Res=5 = 640x480x65536(VESA2)\n", "\n9=1\n", "\n12=0\n", "SoundRate=3 = 44100Hz\n",
              "Slider3=4\n", "\n16=1\n", "Center=1\n", "LinuxRes=3 = 512x448 DR FULL\n",
              "LinuxSoundRate=6 = 48000Hz\n", "LinuxGamma=12\n", "LinuxInterpolation=1\n",
              "LinuxScanLines=1\n", "LinuxScanLineMode=3 = 50%\n", "\n1=0\n", "\n11=1\n",
              "LinuxStereo=1\n", "LinuxSound=1\n"}) {
            QVERIFY2(text.find(line) != std::string::npos, line);
        }

        // Stands for a restart: a second form is built from the saved file and replaces the first,
        // so the reference named form must not be used after this line. Locate isn't called, so
        // the kind has to follow from the saved path.
        Form1& again = fixture.Open();
        QCOMPARE(again.ZsnesKind(), EmulatorKind::kLinux);
        QCOMPARE(again.Combo1->currentText(), QStringLiteral("3 = 512x448 DR FULL"));
        QCOMPARE(again.Check12->Value(), 1);
        QCOMPARE(again.Check9->Value(), 1);
        QVERIFY(!again.Check12->isHidden() && !again.Combo3->isHidden());
        QCOMPARE(again.Combo3->currentText(), QStringLiteral("3 = 50%"));
        QCOMPARE(again.Combo2_0->currentText(), QStringLiteral("6 = 48000Hz"));
        QCOMPARE(again.Slider3->value(), 12);

        Locate(again, QUORVANE_FAKE_EMULATOR);
        QCOMPARE(again.Combo1->currentText(), QStringLiteral("5 = 640x480x65536(VESA2)"));
        QCOMPARE(again.Check16->text(), QStringLiteral("Small Screen"));
        // A change of mode clears these boxes, so their values have to be put back after mode 5 is
        // selected. The caption "Small Screen" shows that the rules of that mode were applied as
        // well.
        QCOMPARE(again.Check9->Value(), 1);
        QCOMPARE(again.Check12->Value(), 0);
        QCOMPARE(again.Check16->Value(), 1);
        QCOMPARE(again.Check24->Value(), 1);
        QCOMPARE(again.Combo2_0->currentText(), QStringLiteral("3 = 44100Hz"));
        QCOMPARE(again.Slider3->value(), 4);
        QVERIFY(again.Combo3->isHidden());
        ScopedEnvironment environment;
        environment.Set("QUORVANE_STANDIN_LOG", fixture.folder / "classic.log");
        again.Text1->setText(QStringLiteral("/roms/game.smc"));
        again.Command1Click();
        again.ZsnesWatchTimeUp();
        // Built from the restored classic values: mode 5, rate 3 and gamma 4. There is no "-n",
        // because scan lines were ticked only for the Linux build.
        QCOMPARE(again.Label2, std::string("-v 5 -r 3  -p 150 -g 4 -f 0 -s -y -c -cc -m"));
        StandInArguments(fixture.folder / "classic.log");
    }
};

QTEST_MAIN(Form1LinuxEmulatorTest)
#include "form1_linux_emulator_test.moc"
