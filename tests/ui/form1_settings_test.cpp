// The settings file: what the first close writes, what a restart restores, and files that
// must not stop the program.

#include "form1_fixture.h"
#include "ini_file.h"
#include "settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <filesystem>
#include <map>
#include <random>
#include <unistd.h>

namespace {

// firstCloseWritesAllKeysInOrder compares a saved file with this text byte for byte, so the order
// of the lines matters as much as the values. SettingsWith also takes its defaults from here. A
// changed default has to be changed here too, and in kLinuxFirstRunKeys if it is a Linux key.
const char* const kFirstRunFile =
    "[General]\n"
    "loop=8421504\n"
    "Debug=0\n"
    "1=0\n"
    "2=0\n"
    "mins=00\n"
    "secs=00\n"
    "3=0\n"
    "4=0\n"
    "5=0\n"
    "6=0\n"
    "7=0\n"
    "8=0\n"
    "9=0\n"
    "10=0\n"
    "11=0\n"
    "12=0\n"
    "13=0\n"
    "14=0\n"
    "15=0\n"
    "16=0\n"
    "22=0\n"
    "20=0\n"
    "23=0\n"
    "25=0\n"
    "26=1\n"
    "Res=3 = 320x240x65536(VESA2)\n"
    "Center=0\n"
    "SoundRate=2 = 22050Hz\n"
    "SoundRate2=3 = 44100Hz\n"
    "Slider1=0\n"
    "Slider2=150\n"
    "Slider3=0\n"
    "SPC1=0\n"
    "SPC2=0\n"
    "SPC3=False\n"
    "SPC4=True\n"
    "SPC5=0\n"
    "SPCPlayDir=SPCPlay dir\n"
    "ZsnesDir=zSNES dir\n"
    "SavedDir=\n"
    "Realnames=yes\n"
    "RomDisplay=3\n"
    "SPC6=0\n"
    "LinuxRes=2 = 512x448 DR WIN\n"
    "LinuxSoundRate=5 = 32000Hz\n"
    "LinuxGamma=0\n"
    "LinuxInterpolation=0\n"
    "LinuxScanLines=0\n"
    "LinuxScanLineMode=1 = Full\n"
    "LinuxStereo=1\n"
    "LinuxSound=1\n";

// The Linux build's keys as a first close writes them.
const std::map<std::string, std::string> kLinuxFirstRunKeys = {
    {"LinuxRes", "2 = 512x448 DR WIN"}, {"LinuxSoundRate", "5 = 32000Hz"},
    {"LinuxGamma", "0"},                 {"LinuxInterpolation", "0"},
    {"LinuxScanLines", "0"},             {"LinuxScanLineMode", "1 = Full"},
    {"LinuxStereo", "1"},                {"LinuxSound", "1"},
};

// The first-run file with some values replaced (keys not in it are added at the end);
// a key mapped to "<absent>" is left out.
std::string SettingsWith(const std::map<std::string, std::string>& changes) {
    IniDocument document = IniDocument::FromText(kFirstRunFile);
    std::string text = "[General]\n";
    std::map<std::string, std::string> left = changes;
    // Going by kSettingsKeys gives the text that list's order. The map's own order would put "10"
    // before "2".
    for (std::string_view key : kSettingsKeys) {
        const std::string name(key);
        const auto change = left.find(name);
        // A listed key without a line in kFirstRunFile gets an empty value, not an error.
        std::string value = document.Value("General", name).value_or("");
        if (change != left.end()) {
            value = change->second;
            // What stays in the map after the loop is what matched no listed key. Without the
            // erase, a changed key would be written a second time below.
            left.erase(change);
        }
        // An empty value still writes its line: {"mins", ""} gives "mins=", while {"SPC1",
        // "<absent>"} gives no line at all.
        if (value != "<absent>") {
            text += name + "=" + value + "\n";
        }
    }
    // Matching is exact, so a spelling such as "RealNames" is left over when the list has
    // "Realnames", and it lands after the listed keys.
    for (const auto& [key, value] : left) {
        text += key + "=" + value + "\n";
    }
    return text;
}

// Everything a user sees of the settings, one line per control.
QStringList Snapshot(const Form1& form) {
    QStringList lines;
    // isHidden() tells of the control's own state. isVisible() would be false for all of them as
    // long as the form is not shown, and several tests take a snapshot of such a form.
    auto flags = [](const QWidget* widget) {
        return QStringLiteral(" enabled=%1 hidden=%2")
            .arg(widget->isEnabled())
            .arg(widget->isHidden());
    };
    for (const OptionCheckBox* box : form.findChildren<OptionCheckBox*>()) {
        lines << box->objectName() + QStringLiteral(" value=%1 ").arg(box->Value()) + box->text() +
                     flags(box);
    }
    // For the options just the choice is compared, not whether they are enabled or hidden.
    for (const QRadioButton* option : form.findChildren<QRadioButton*>()) {
        lines << option->objectName() + QStringLiteral(" checked=%1").arg(option->isChecked());
    }
    for (const QComboBox* list : form.findChildren<QComboBox*>()) {
        lines << list->objectName() + QLatin1Char(' ') + list->currentText() + flags(list);
    }
    for (const QSlider* slider : form.findChildren<QSlider*>()) {
        lines << slider->objectName() + QStringLiteral(" %1").arg(slider->value()) + flags(slider);
    }
    for (const QLineEdit* field : form.findChildren<QLineEdit*>()) {
        lines << field->objectName() + QLatin1Char(' ') + field->text();
    }
    // The lists give their state alone; their entries are not part of the snapshot.
    for (const QAbstractItemView* list : form.findChildren<QAbstractItemView*>()) {
        lines << list->objectName() + flags(list);
    }
    // These come from the form itself: the loop colour and Text2 are plain values, not controls
    // that findChildren could find.
    lines << QStringLiteral("loop %1").arg(form.LoopColour())
          << QStringLiteral("Label32 ") + form.Label32->text()
          << QStringLiteral("Text2 ") + QString::fromStdString(form.Text2);
    // findChildren follows the order of the children, and Qt moves a raised widget to the end of
    // that order. Sorting keeps such moves out of the comparison of two forms.
    lines.sort();
    return lines;
}

// The state of a start without a settings file, as the measure for tests in which nothing may be
// restored. The lines are copied text and need nothing from the fixture after the return.
QStringList FirstRunSnapshot() {
    Form1Fixture fixture;
    return Snapshot(fixture.Open());
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase once before the
// others. A slot ending in _data is no test: it fills the rows for the slot of the same name,
// which then runs once per row. Each test makes its own Form1Fixture or TempFolder, so they do not
// depend on one another's settings files.
class Form1SettingsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    void firstCloseWritesAllKeysInOrder() {
        Form1Fixture fixture;
        // The form is not shown first: close() sends the close event to a hidden window too, and
        // the settings are saved on that way out.
        fixture.Open().close();
        QCOMPARE(fixture.SettingsText(), std::string(kFirstRunFile));
    }

    void savedSettingsComeBackAndSaveAlike() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.Combo1->setCurrentIndex(5);
        // click() goes the way a user's click goes, and Qt ignores it on a disabled button. Check1
        // starts disabled and is enabled by ticking Check11, so Check11 has to come before it in
        // this list.
        for (OptionCheckBox* box :
             {form.Check9,  form.Check12, form.Check24, form.Check16, form.Check11, form.Check1,
              form.Check3,  form.Check4,  form.Check6,  form.Check7,  form.Check10, form.Check13,
              form.Check15, form.Check20, form.Check21, form.Check22, form.Check23, form.Check25,
              form.Check17, form.Check18, form.Check19, form.Check26, form.Check27}) {
            box->click();
        }
        form.Combo2_0->setCurrentIndex(0);
        form.Slider1->setValue(4);
        form.Check2->click();
        form.Slider2->setValue(99);
        form.Slider3->setValue(5);
        form.Option1->setChecked(true);
        form.Combo2_1->setCurrentIndex(5);
        form.Option4->setChecked(true);
        form.Option6->setChecked(true);
        form.Text10->setText(QStringLiteral("5"));
        form.Text11->setText(QStringLiteral("30"));
        form.Text3->setText(QStringLiteral("/opt/zsnes/zsnes"));
        form.Text5->setText(QStringLiteral("/opt/spc play/spcplay"));
        form.Text2 = "/home/user/My ROMs";
        form.SetLoopColour(255);
        // Taken before the close, so it holds what the user last saw.
        const QStringList saved = Snapshot(form);
        form.close();
        const std::string firstSave = fixture.SettingsText();

        // The second start reads what the first close wrote. Closing it without a change must give
        // the same bytes, which shows that reading and writing agree on the form of the values.
        Form1& again = fixture.Open();
        QCOMPARE(Snapshot(again), saved);
        again.close();
        QCOMPARE(fixture.SettingsText(), firstSave);
        // Equal snapshots would not notice a wrong word that is both written and read that way, so
        // a few lines are checked literally. Option1 turns the first-run pair False/True into
        // True/False.
        QVERIFY(firstSave.find("SPC3=True\nSPC4=False\n") != std::string::npos);
        // Option4 gives Realnames=no, Option6 gives RomDisplay=2 and Check27 gives SPC6=1.
        QVERIFY(firstSave.find("Realnames=no\nRomDisplay=2\nSPC6=1\n") != std::string::npos);
        QVERIFY(firstSave.find("loop=255\n") != std::string::npos);
    }

    void dependentStatesAfterARestart() {
        Form1Fixture fixture;
        // These values act on other controls than their own: they enable, disable, show, hide or
        // rename them. The checks below are about those effects after a restore, without a single
        // click.
        fixture.WriteSettings(SettingsWith({{"11", "1"},
                                            {"2", "1"},
                                            {"25", "0"},
                                            {"Slider3", "3"},
                                            {"Res", "4 = 640x480x256(VESA2)"},
                                            {"8", "1"},
                                            {"Center", "1"},
                                            {"12", "1"},
                                            {"14", "1"},
                                            {"15", "1"},
                                            {"loop", "255"},
                                            {"mins", ""},
                                            {"secs", "5"},
                                            {"ZsnesDir", ""},
                                            {"SPCPlayDir", ""},
                                            {"Realnames", "<absent>"},
                                            {"RomDisplay", "1"}}));
        Form1& form = fixture.Open();
        QVERIFY(form.Check1->isEnabled() && form.Check3->isEnabled() && form.Combo2_0->isEnabled());
        QVERIFY(!form.Check5->isEnabled() && !form.Slider1->isEnabled());
        // 25=0 disables the gamma slider, yet its stored 3 is still restored, as the label shows.
        QVERIFY(!form.Slider3->isEnabled());
        QCOMPARE(form.Label32->text(), QStringLiteral("3 - Gamma"));
        for (OptionCheckBox* box : {form.Check8, form.Check24, form.Check12}) {
            QVERIFY(!box->isHidden());
            QCOMPARE(box->Value(), 1);
        }
        QVERIFY(form.Check9->isHidden());
        QCOMPARE(form.Check16->text(), QStringLiteral("Small Screen"));
        QCOMPARE(form.Check14->Value(), 0);  // never both
        // The file ticks both 14 and 15; of the two, the tick of 15 is the one that remains.
        QCOMPARE(form.Check15->Value(), 1);
        QCOMPARE(form.LoopColour(), 255);
        // 255 fills the lowest byte and comes out as red. In this colour number red is therefore
        // the low byte, while in Qt's QRgb the low byte is blue.
        QCOMPARE(form.Label23->palette().color(QPalette::WindowText), QColor(Qt::red));
        // An empty time falls back to "00", but a stored "5" is shown as it is, not padded to
        // "05". The two empty folder settings below fall back to their first-run texts.
        QCOMPARE(form.Text10->text(), QStringLiteral("00"));
        QCOMPARE(form.Text11->text(), QStringLiteral("5"));
        QCOMPARE(form.Text3->text(), QStringLiteral("zSNES dir"));
        QCOMPARE(form.Text5->text(), QStringLiteral("SPCPlay dir"));
        // Without a Realnames line Option3 and List2 are in force; "no" would give Option4 and
        // List1, as the next test shows.
        QVERIFY(form.Option3->isChecked() && !form.List2->isHidden() && form.List1->isHidden());
        // RomDisplay=1 shows one of these three and hides the other two.
        QVERIFY(!form.fullpathname->isHidden() && form.longfile->isHidden() &&
                form.header->isHidden());
        QCOMPARE(form.Check27->Value(), 0);  // a file from before the box: unticked
    }

    void choicesAndGreyBoxesRestoreAsStored() {
        Form1Fixture fixture;
        // RealNames is no listed key, so SettingsWith puts it after Realnames=no. The two names
        // differ in case alone, and the earlier line has to win. SPC3 and SPC4 both False is a
        // state that clicking options would not normally give.
        fixture.WriteSettings(SettingsWith({{"SPC3", "False"},
                                            {"SPC4", "False"},
                                            {"Realnames", "no"},
                                            {"RealNames", "yes"},  // the first one counts
                                            {"11", "2"},
                                            {"25", "2"},
                                            {"9", "2"},
                                            {"SPC6", "1"}}));
        Form1& form = fixture.Open();
        QCOMPARE(form.Check27->Value(), 1);
        QVERIFY(!form.Option1->isChecked() && !form.Option2->isChecked());
        QVERIFY(form.Option4->isChecked() && !form.List1->isHidden());
        // 2 is the third, grey state of a box, next to 0 for unticked and 1 for ticked.
        QCOMPARE(form.Check11->Value(), 2);
        QVERIFY(!form.Check1->isEnabled());  // grey changes nothing
        // 25=0 disables this slider in dependentStatesAfterARestart; the grey 2 does not.
        QVERIFY(form.Slider3->isEnabled());
        QCOMPARE(form.Check9->Value(), 2);  // kept through the video mode step
        form.close();
        const std::string saved = fixture.SettingsText();
        // The line ends on both sides make each entry match whole lines. A bare "9=2" would also
        // be found in a longer key that ends in 9.
        for (const char* line : {"\n11=2\n", "\n25=2\n", "\n9=2\n", "SPC3=False\nSPC4=False\n"}) {
            QVERIFY2(saved.find(line) != std::string::npos, line);
        }
    }

    void guardsRestoreNothing_data() {
        // The two keys that guard the restore: if either has no line in the file, nothing from it
        // is restored.
        QTest::addColumn<QString>("missing");
        QTest::newRow("SPC1 absent") << QStringLiteral("SPC1");
        QTest::newRow("1 absent") << QStringLiteral("1");
    }

    void guardsRestoreNothing() {
        QFETCH(QString, missing);
        Form1Fixture fixture;
        std::map<std::string, std::string> changes;
        for (std::string_view key : kSettingsKeys) {
            // With nearly everything differing from the first run, a single value restored in
            // spite of the missing key would show up in the snapshot.
            changes[std::string(key)] = "1";  // everything ticked
        }
        changes["Res"] = "4 = 640x480x256(VESA2)";
        changes["ZsnesDir"] = "/opt/zsnes";
        // This has to come after the loop, which gave the missing key a "1" as well.
        changes[missing.toStdString()] = "<absent>";
        fixture.WriteSettings(SettingsWith(changes));
        QCOMPARE(Snapshot(fixture.Open()), FirstRunSnapshot());
    }

    // A file without the first guard's key is not restored, but it keeps every value that
    // the session did not change, byte for byte; what did change is written, and nothing else.
    void skippedFileKeepsWhatWasNotChanged_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("before");  // "" for no change
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("nothing changed") << QString() << QByteArray() << QByteArray();
        // The line ends around 6=0 tie the replacement to that whole line.
        QTest::newRow("a box the file holds")
            << QStringLiteral("Check6") << QByteArray("\r\n6=0\r\n") << QByteArray("\r\n6=1\r\n");
        // Check27 is saved as SPC6, which this file does not have. The new line goes to the end of
        // [General], before the blank line and [Other], and takes over the file's CR LF.
        QTest::newRow("a box the file lacks")
            << QStringLiteral("Check27") << QByteArray("loop = 255\r\n")
            << QByteArray("loop = 255\r\nSPC6=1\r\n");
    }

    void skippedFileKeepsWhatWasNotChanged() {
        QFETCH(QString, change);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        // The section has SPC1 but no key "1", so a start restores nothing from it. The comment,
        // the spaces around "=" and the section [Other] are there to show that a save does not
        // tidy up the file.
        const std::string file =
            "; written by hand\r\n"
            "[General]\r\n"
            "ZsnesDir = /usr/games/zsnes\r\n"
            "SPCPlayDir=/opt/spc play/spcplay\r\n"
            "SPC1=1\r\n"
            "6=0\r\n"
            "Res=4 = 640x480x256(VESA2)\r\n"
            "Slider2=99\r\n"
            "Realnames=no\r\n"
            "picfold=/home/user/pictures\r\n"
            "loop = 255\r\n"
            "\r\n"
            "[Other]\r\n"
            "key=value\r\n";
        Form1Fixture fixture;
        fixture.WriteSettings(file);
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.Text3->text(), QStringLiteral("zSNES dir"));  // not restored
        if (!change.isEmpty()) {
            OptionCheckBox* box = fixture.Find<OptionCheckBox>(change.toLatin1().constData());
            QVERIFY(box != nullptr);
            box->click();
        }
        form.close();
        std::string expected = file;
        if (!before.isEmpty()) {
            const std::size_t at = expected.find(before.toStdString());
            // A row whose text is not in the file stops here; replace() would throw for a position
            // of npos.
            QVERIFY(at != std::string::npos);
            expected.replace(at, static_cast<std::size_t>(before.size()), after.toStdString());
        }
        QCOMPARE(fixture.SettingsText(), expected);

        // The next start skips it again, and a close without a change keeps it as it is.
        fixture.Open().close();
        QCOMPARE(fixture.SettingsText(), expected);
    }

    void restoringManyTicksIsSilent() {
        Form1Fixture fixture;
        std::map<std::string, std::string> changes;
        for (std::string_view key : kSettingsKeys) {
            changes[std::string(key)] = "1";
        }
        changes["Res"] = "5 = 640x480x65536(VESA2)";
        changes["RomDisplay"] = "2";
        changes["Realnames"] = "no";
        fixture.WriteSettings(SettingsWith(changes));
        Form1& form = fixture.Open();
        // Shows that the restore took place. Without this, a skipped file would pass as silent.
        QCOMPARE(form.Check4->Value(), 1);
        QCOMPARE(OptionSounds(form), 0);
        QCOMPARE(TabSounds(form), 0);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Counted again because showing and activating the window come after the restore and could
        // set off sounds of their own.
        QCOMPARE(OptionSounds(form), 0);
    }

    // Values of another form than the program writes keep the control as it was.
    void valuesOfTheWrongFormAreIgnored() {
        Form1Fixture fixture;
        const char* const badTicks[] = {"yes", "3", "-1", "01", "1.0", "True", "x", "+1"};
        std::map<std::string, std::string> changes;
        std::size_t n = 0;
        for (std::string_view key : kSettingsKeys) {
            // The remainder goes round the eight wrong forms: the first key gets "yes", the eighth
            // "+1" and the ninth "yes" again. Keys with a form of their own are overwritten below.
            changes[std::string(key)] = badTicks[n++ % std::size(badTicks)];
        }
        for (const char* key : {"mins", "secs", "SPCPlayDir", "ZsnesDir", "SavedDir"}) {
            changes.erase(key);  // free texts: every text is of their form
        }
        changes["SPC3"] = "true";
        changes["SPC4"] = "0";
        // Differs from the first-run value in nothing but the capital X, so the text has to match
        // exactly, case included.
        changes["Res"] = "3 = 320X240X65536(VESA2)";
        changes["SoundRate"] = "4 = 16000Hz";
        changes["SoundRate2"] = "6 = 48000Hz";
        changes["Slider1"] = "10";
        changes["Slider2"] = "49";
        // Twenty nines do not fit into a 64-bit integer, so this also tries a number that
        // overflows on reading.
        changes["Slider3"] = "99999999999999999999";
        // 16777216 is 2 to the power of 24, one more than the largest colour of three bytes,
        // 16777215.
        changes["loop"] = "16777216";
        changes["RomDisplay"] = "03";
        changes["Realnames"] = "maybe";
        changes["picfold"] = "/no/such/folder";
        fixture.WriteSettings(SettingsWith(changes));
        // The last restore step still applies "On" (kept unticked) to the gamma slider.
        QStringList expected = FirstRunSnapshot();
        // A first start has no file to restore and leaves the slider enabled. That this one line
        // differs also shows that the restore ran to its end in spite of the wrong values.
        expected.replaceInStrings(QStringLiteral("Slider3 0 enabled=1"),
                                  QStringLiteral("Slider3 0 enabled=0"));
        QCOMPARE(Snapshot(fixture.Open()), expected);
    }

    void damagedFilesDoNotStopTheProgram_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("keptAsItWas");  // no settings section: the file only grows
        // The fixed seed gives the same junk on every run, and the C++ standard lays down the
        // output of mt19937, so a failure can be repeated elsewhere.
        std::mt19937 random(7);
        QByteArray junk;
        for (int i = 0; i < 200000; ++i) {
            junk.append(static_cast<char>(random() & 0xFF));
        }
        QTest::newRow("binary junk") << junk << true;
        // The section starts on a line of its own whatever byte the junk before it ends in. The
        // zero byte is added as a QByteArray because a string literal would end at it.
        QTest::newRow("junk around a section")
            << (junk.left(5000) + QByteArray("\n[General]\n1=1\nSPC1=") + QByteArray(1, '\0') +
                junk.mid(5000, 5000))
            << false;
        const std::string huge(10 * 1024 * 1024, 'x');
        QTest::newRow("10 MB tick value")
            << QByteArray::fromStdString(SettingsWith({{"1", huge}})) << false;
        QTest::newRow("10 MB path")
            << QByteArray::fromStdString(SettingsWith({{"ZsnesDir", huge}})) << false;
        // The long line has no "=", so it is neither a key nor a section.
        QTest::newRow("10 MB line")
            << QByteArray::fromStdString("[General]\n" + huge + "\n1=1\nSPC1=1\n") << false;
        // The file stops right after SPC1=1, with no line end before whatever the close adds.
        QTest::newRow("no line end") << QByteArray("[General]\n1=1\nSPC1=1") << false;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void damagedFilesDoNotStopTheProgram() {
        QFETCH(QByteArray, content);
        QFETCH(bool, keptAsItWas);
        Form1Fixture fixture;
        fixture.WriteSettings(content.toStdString());
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Makes a change that the close has to save, so the file is written as well as read.
        form.Check6->click();
        form.close();
        QCOMPARE(ReadIniValue(fixture.locations.settingsPath, "General", "6"), std::string("1"));
        if (keptAsItWas) {
            // For the empty row this holds for whatever was written, as every text starts with the
            // empty one.
            QVERIFY(fixture.SettingsText().starts_with(content.toStdString()));
        }
    }

    void crLfFilesKeepTheirLineEnds() {
        Form1Fixture fixture;
        std::map<std::string, std::string> changes = kLinuxFirstRunKeys;
        // insert() leaves keys that are already in the map alone; neither of these two is, so both
        // are added.
        changes.insert({{"4", "1"}, {"SPC6", "0"}});
        std::string text = SettingsWith(changes);
        // Each line feed becomes two bytes, and the search goes on behind them: the one at 9,
        // after "[General]", turns into bytes 9 and 10, and the next search starts at 11. Going on
        // at 10 would find the same line feed again without end.
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 2)) {
            text.replace(at, 1, "\r\n");
        }
        fixture.WriteSettings("; kept comment\r\n" + text + "[Other]\r\nkey=value\r\n");
        Form1& form = fixture.Open();
        // A carriage return left on the value would make it "1\r", which is no tick, and the box
        // would stay unticked.
        QCOMPARE(form.Check4->Value(), 1);
        form.close();
        QCOMPARE(fixture.SettingsText(), "; kept comment\r\n" + text + "[Other]\r\nkey=value\r\n");
    }

    // Where nothing can be written, closing writes nothing, says so once and goes on.
    void unwritableSettingsAtExit_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("reason");
        // The reasons are the C library's English texts for the system errors ENOENT, ENOTDIR,
        // EISDIR and EACCES, in the order of these rows.
        QTest::newRow("missing folder")
            << QStringLiteral("missing") << QStringLiteral("No such file or directory");
        QTest::newRow("file in place of the folder")
            << QStringLiteral("file") << QStringLiteral("Not a directory");
        QTest::newRow("folder in place of the file")
            << QStringLiteral("folder") << QStringLiteral("Is a directory");
        QTest::newRow("read-only folder")
            << QStringLiteral("read-only") << QStringLiteral("Permission denied");
    }

    void unwritableSettingsAtExit() {
        QFETCH(QString, layout);
        QFETCH(QString, reason);
        TempFolder root;
        std::string programFolder = root / "program";
        // The layout "missing" has no branch here: the program folder is just a path until one of
        // the branches creates something there.
        if (layout == QStringLiteral("file")) {
            WriteFileBytes(programFolder, "not a folder");
        } else if (layout == QStringLiteral("folder")) {
            std::filesystem::create_directories(programFolder + "/zsnes.ini");
        } else if (layout == QStringLiteral("read-only")) {
            // Permission bits do not stop the superuser, so the save would succeed and no message
            // would come.
            if (geteuid() == 0) {
                QSKIP("the superuser writes into read-only folders");
            }
            std::filesystem::create_directory(programFolder);
            // Replaces the folder's permissions: its owner can list and enter it, but cannot
            // create a file in it.
            std::filesystem::permissions(programFolder, std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
        }
        RecordingDialogs dialogs;
        {
            // The form is made directly because the fixture's own folder can be written to. The
            // block ends its life before the checks below, so they also cover what its destructor
            // does.
            Form1 form(FileLocationsFor(programFolder), dialogs);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.close();
            // The failed save does not keep the window open.
            QVERIFY(!form.isVisible());
        }
        // In each layout the place has to look as it did before the start: nothing created,
        // replaced or left half written.
        if (layout == QStringLiteral("missing")) {
            QVERIFY(!std::filesystem::exists(programFolder));
        } else if (layout == QStringLiteral("file")) {
            QCOMPARE(ReadFileBytes(programFolder), std::string("not a folder"));
        } else if (layout == QStringLiteral("folder")) {
            QVERIFY(std::filesystem::is_directory(programFolder + "/zsnes.ini"));
        } else {
            QVERIFY(!std::filesystem::exists(programFolder + "/zsnes.ini"));
        }
        // One message for the whole run, from the start to the end of the form.
        QCOMPARE(dialogs.messages.size(), 1u);
        QCOMPARE(dialogs.messages[0].text,
                 "Could not save " + programFolder + "/zsnes.ini: " + reason.toStdString() + ".");
        QCOMPARE(dialogs.messages[0].title, std::string("Quorvane"));
    }

    void temporaryOutputFileIsDeletedAtExit_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("empty path") << QStringLiteral("");
        QTest::newRow("gone already") << QStringLiteral("gone");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }

    void temporaryOutputFileIsDeletedAtExit() {
        QFETCH(QString, kind);
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        const std::string output = fixture.folder / "OUTAB12.TMP";
        if (kind == QStringLiteral("file")) {
            WriteFileBytes(output, "output");
        } else if (kind == QStringLiteral("folder")) {
            std::filesystem::create_directory(output);
        }
        // In the row "gone already" the path is set but nothing was created there, so the close
        // meets a missing file.
        form.Text9 = kind.isEmpty() ? std::string() : output;
        form.close();
        // Just the folder is left in place. In the row with the empty path nothing was ever
        // created at output, so there it is absent as well.
        QCOMPARE(std::filesystem::exists(output), kind == QStringLiteral("folder"));
        // Whatever became of the output file, the settings were still saved.
        QVERIFY(!fixture.SettingsText().empty());
    }
};

// Creates the application object that widgets need and runs the slots. The include after it brings
// in the code moc generates for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(Form1SettingsTest)
#include "form1_settings_test.moc"
