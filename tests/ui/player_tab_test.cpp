// The player tab: what the player receives from "Play", "Stop" and a playlist play, the
// captured output, the playlist in the window, and the timed run through it. The player is
// the stand-in, started for real.

#include "form1_fixture.h"
#include "list_clicks.h"
#include "player_command.h"
#include "spc_fixture.h"
#include "window_waits.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The same string is put into the player field and expected back as the first argument, so a
// player started under another path would fail the comparisons.
const std::string kFakePlayer = QUORVANE_FAKE_PLAYER;

// Turns the rows into std::string in list order, so that a whole list can be compared with a
// Strings literal and a wrong order fails as well as a wrong entry.
Strings Items(const QAbstractItemView* list) {
    Strings items;
    for (const QString& row : Rows(list)) {
        items.push_back(row.toStdString());
    }
    return items;
}

// The temporary output files in a folder.
Strings OutFiles(const std::string& folder) {
    Strings files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // A search that may only begin at position 0 is a prefix test: "OUT12.TMP" counts,
        // "MYOUT.TMP" does not. Full paths are returned so that they can be compared with Text9.
        if (entry.path().filename().string().rfind("OUT", 0) == 0) {
            files.push_back(entry.path().string());
        }
    }
    // A directory iterator gives its entries in no set order; sorting lets two snapshots of one
    // folder be compared.
    std::sort(files.begin(), files.end());
    return files;
}

// The main window on its player tab, with the stand-in as the located player, TEMP in a
// folder of the test's own and the stand-in's log in the program folder.
struct PlayerTab : Form1Fixture {
    // Kept apart from the program folder, so that the OUT files found here can only come from
    // captured plays or from the test itself.
    TempFolder temp;
    // Members are initialised in the order they are declared, after the base class: folder is
    // ready for log, and log must stay above input, which is built from it.
    const std::string log = folder / "player.log";
    const std::string input = log + ".stdin";

    PlayerTab() {
        // Both variables are set before the window opens. They belong to the whole process, so the
        // player started from it inherits them and learns from the second one where to write its
        // log.
        qputenv("TEMP", QByteArray::fromStdString(temp.path()));
        qputenv("QUORVANE_STANDIN_LOG", QByteArray::fromStdString(log));
        Show();
    }
    // TEMP also decides where the next test's folders go.
    ~PlayerTab() {
        // The player is stopped here because the destructor's body runs before the base class and
        // its form are destroyed; afterwards there would be no window left to send keys through.
        StopPlayer();
        qunsetenv("TEMP");
    }

    // Opens the window and brings it to the state the tests begin from. Tests call it again to act
    // out a restart, and afterwards go through tab.form instead of a reference taken before, which
    // belongs to the earlier window.
    Form1& Show() {
        Open();
        form->show();
        // QVERIFY leaves its function with a plain return, which does not compile in one that
        // returns a value, so a window that never appears is only warned about here.
        if (!QTest::qWaitForWindowExposed(form.get())) {
            qWarning("the window was not shown");
        }
        // The player tab has to be the current one: widgets on a hidden tab report isVisible() as
        // false and would make the list checks fail.
        form->SSTab1->setCurrentIndex(1);
        form->Text5->setText(QString::fromStdString(kFakePlayer));
        return *form;
    }

    // The stand-in's arguments after its start, program path first.
    Strings Arguments() const { return StandInArguments(log); }

    // Another player start is seen by its fresh log.
    void ForgetLog() const {
        fs::remove(log);
        fs::remove(input);
    }

    // What a locator leaves in the sound-file fields, then "Add".
    void Add(const std::string& path, const std::string& name) {
        // The path stays in Text6 after the click, so a test that then presses "Play" must first
        // set the field to the file it means.
        form->Text6->setText(QString::fromStdString(path));
        form->Text8 = name;
        form->Command10->click();
    }

    void StopPlayer() {
        // Tests may end with no player running, and then no keys are sent. The "~" reaches the
        // player as Enter, as the "\n" in the recorded input shows. The result of the wait is
        // dropped, since this is tidying up and not a check.
        if (form && form->PlayerRunning()) {
            form->SendPlayerKeys("~.");
            Eventually([this] { return !form->PlayerRunning(); });
        }
    }

    bool PlayerEnded() const {
        // The player is another process and ends some time after its keys were sent, so its state
        // is polled. Tests wait for this before reading the recorded input, which is complete only
        // then.
        return Eventually([this] { return !form->PlayerRunning(); });
    }

    // Ends the stand-in as a player whose song has played to its end.
    void EndPlayerBySong() const {
        const std::string pid = ReadFileBytes(log + ".pid");
        QVERIFY(!pid.empty());
        QCOMPARE(::kill(std::stoi(pid), SIGUSR1), 0);
    }

    // Every dialog so far, each as its text and title with a bar between. The list grows over the
    // whole test, so a later comparison with one entry also proves that nothing further was said.
    Strings Messages() const { return dialogs.Texts(); }
};

}  // namespace

// QTest calls each private slot as a test, and one with a matching "_data" slot once for each row.
// Each test builds its own PlayerTab and so has its own folders, window and player; since the
// environment variables are shared by the process, two such tabs must not live at once.
class PlayerTabTest final : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this once before the first test, so the font is in place before any window is
    // laid out.
    void initTestCase() { ApplyApplicationFont(); }

    void playGivesThePlayerItsArguments_data() {
        QTest::addColumn<bool>("stereo");
        // The boxes have three states: 0 is unticked, 1 ticked and 2 grey. Only 1 adds a switch,
        // as the row with grey boxes shows.
        QTest::addColumn<int>("force8Bit");  // Check17
        QTest::addColumn<int>("buffing");    // Check18
        QTest::addColumn<int>("noAdsr");     // Check19
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("soundFile");
        QTest::addColumn<QString>("switches");  // blank-separated
        const QString song = QStringLiteral("/music/SONG.SPC");
        QTest::newRow("mono, no box")
            << false << 0 << 0 << 0 << 3 << song << QStringLiteral("-r 3");
        // The switches come in a fixed order, not that of the columns: stereo gives -z, Check19
        // gives -x, Check18 gives -q, Check17 gives -8, and the rate is last. The player's
        // arguments are compared in order, so changing it in the program breaks this row.
        QTest::newRow("stereo, every box")
            << true << 1 << 1 << 1 << 3 << song << QStringLiteral("-z -x -q -8 -r 3");
        QTest::newRow("grey boxes add nothing")
            << true << 2 << 2 << 2 << 0 << song << QStringLiteral("-z -r 0");
        QTest::newRow("8-bit at 32000 Hz")
            << false << 1 << 0 << 0 << 5 << song << QStringLiteral("-8 -r 5");
        // Were the command line split at blanks or handed to a shell, this path would arrive in
        // several pieces or be altered. It must reach the player as one untouched last argument.
        QTest::newRow("blanks and shell characters stay one argument")
            << true << 0 << 1 << 0 << 4 << QStringLiteral("/my songs/a;b $(touch x) 'c'.spc")
            << QStringLiteral("-z -q -r 4");
    }

    // "Play" starts the player on the sound-file field, its output to nowhere; "Stop" sends
    // Enter and a full stop.
    void playGivesThePlayerItsArguments() {
        QFETCH(bool, stereo);
        QFETCH(int, force8Bit);
        QFETCH(int, buffing);
        QFETCH(int, noAdsr);
        QFETCH(int, rate);
        QFETCH(QString, soundFile);
        QFETCH(QString, switches);
        PlayerTab tab;
        Form1& form = *tab.form;
        (stereo ? form.Option2 : form.Option1)->setChecked(true);
        form.Check17->SetValue(force8Bit);
        form.Check18->SetValue(buffing);
        form.Check19->SetValue(noAdsr);
        // The index of the chosen rate is itself the number after -r: index 3 gives "-r 3". An
        // index of -1 means that nothing is chosen.
        form.Combo2_1->setCurrentIndex(rate);
        form.Text6->setText(soundFile);

        QTest::mouseClick(form.Command7, Qt::LeftButton);
        Strings expected{kFakePlayer};
        // Only the switches are split at blanks; the sound file is added whole afterwards. Each
        // row has at least "-r" and a number, so no empty word can get into the expected list.
        for (const QString& word : switches.split(QLatin1Char(' '))) {
            expected.push_back(word.toStdString());
        }
        expected.push_back(soundFile.toStdString());
        QCOMPARE(tab.Arguments(), expected);
        QVERIFY(form.PlayerRunning());
        // Text7 holds the command line joined with blanks and without quotes. It serves for
        // display and messages: a path with blanks in it could not be split back into the right
        // arguments.
        QCOMPARE(form.Text7,
                 kFakePlayer + " " + switches.toStdString() + " " + soundFile.toStdString());
        QVERIFY(tab.Messages().empty());
        // "Play" captures nothing, in contrast to a playlist play: no file appears in TEMP and
        // Text9 stays empty.
        QVERIFY(OutFiles(tab.temp.path()).empty());
        QCOMPARE(form.Text9, std::string());

        QTest::mouseClick(form.Command8, Qt::LeftButton);
        QVERIFY(tab.PlayerEnded());
        QCOMPARE(ReadFileBytes(tab.input), std::string("\n."));
        QVERIFY(tab.Messages().empty());
        // Nothing runs any more.
        QTest::mouseClick(form.Command8, Qt::LeftButton);
        QCOMPARE(tab.Messages(), Strings{"Hmmm, SPCPlay isn't running... is it? |  Error!"});
    }

    void playChecksItsInputsInOrder_data() {
        QTest::addColumn<QString>("player");  // "$FAKE": the stand-in; "$DIR": the program folder
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("soundFile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text7");  // "" for unchanged
        const QString song = QStringLiteral("/music/SONG.SPC");
        // With the field's placeholder text or with nothing as the player, "Play" ends silently
        // and before it touches Text7.
        QTest::newRow("no player located")
            << QStringLiteral("SPCPlay dir") << 3 << song << QString() << QString();
        QTest::newRow("empty player path") << QString() << 3 << song << QString() << QString();
        // Text7 is filled piece by piece while the inputs are checked, so it shows how far "Play"
        // came. Here the player and -z are in it, and the missing rate stops it before -r. The -z
        // comes from the new window's stereo setting, which this test does not touch.
        QTest::newRow("no rate") << QStringLiteral("$FAKE") << -1 << song
                                 << QStringLiteral("Must specify a sound rate | Error!")
                                 << QStringLiteral("$FAKE -z");
        // The rate is already accepted when the sound file is checked, so Text7 ends in "-r 3".
        QTest::newRow("no sound file")
            << QStringLiteral("$FAKE") << 3 << QStringLiteral("Sound File")
            << QStringLiteral("Must specify a sound file!! | Error!")
            << QStringLiteral("$FAKE -z -r 3");
        // With both missing, only the rate is complained about, because the first failed check
        // ends the attempt.
        QTest::newRow("no rate, no sound file")
            << QStringLiteral("$FAKE") << -1 << QString()
            << QStringLiteral("Must specify a sound rate | Error!") << QStringLiteral("$FAKE -z");
        QTest::newRow("player is not a program")
            << QStringLiteral("$DIR/notes.txt") << 3 << song
            << QStringLiteral(
                   "error while running $DIR/notes.txt -z -r 3 /music/SONG.SPC | Error!!")
            << QStringLiteral("$DIR/notes.txt -z -r 3 /music/SONG.SPC");
        QTest::newRow("player missing")
            << QStringLiteral("$DIR/gone/spcplay") << 1 << song
            << QStringLiteral(
                   "error while running $DIR/gone/spcplay -z -r 1 /music/SONG.SPC | Error!!")
            << QStringLiteral("$DIR/gone/spcplay -z -r 1 /music/SONG.SPC");
    }

    void playChecksItsInputsInOrder() {
        QFETCH(QString, player);
        QFETCH(int, rate);
        QFETCH(QString, soundFile);
        QFETCH(QString, message);
        QFETCH(QString, text7);
        PlayerTab tab;
        Form1& form = *tab.form;
        WriteFileBytes(tab.folder / "notes.txt", "not a program\n");
        // The rows are made before the test's folders exist, so they carry markers that are
        // replaced here. The text is taken by value because QString::replace changes the string it
        // is called on.
        const auto expand = [&](QString text) {
            return text.replace(QStringLiteral("$FAKE"), QString::fromStdString(kFakePlayer))
                .replace(QStringLiteral("$DIR"), QString::fromStdString(tab.folder.path()))
                .toStdString();
        };
        form.Text5->setText(QString::fromStdString(expand(player)));
        form.Combo2_1->setCurrentIndex(rate);
        form.Text6->setText(soundFile);
        // A known text tells an untouched Text7 apart from one that was emptied.
        form.Text7 = "before";

        QTest::mouseClick(form.Command7, Qt::LeftButton);
        // An empty message column expects no dialog at all, not a dialog with empty text.
        QCOMPARE(tab.Messages(), message.isEmpty() ? Strings{} : Strings{expand(message)});
        QCOMPARE(form.Text7, text7.isEmpty() ? std::string("before") : expand(text7));
        QVERIFY(!form.PlayerRunning());
        QVERIFY(!fs::exists(tab.log));
    }

    // While a player runs, "Play" only says so and a playlist play starts nothing.
    void oneRunningPlayerAtATime() {
        PlayerTab tab;
        Form1& form = *tab.form;
        tab.Add("/music/B.SPC", "B");
        form.Text6->setText(QStringLiteral("/music/A.SPC"));
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        QCOMPARE(tab.Arguments().back(), std::string("/music/A.SPC"));
        const std::string line = form.Text7;

        // The first player runs on without its log, so a log found later could only come from a
        // second start.
        tab.ForgetLog();
        form.Text6->setText(QStringLiteral("/music/C.SPC"));
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        QCOMPARE(tab.Messages(), Strings{"Please... you only have one sound card :D | Error!"});
        QCOMPARE(form.Text7, line);
        // The count is still one after the double click: a playlist play refused because a player
        // is running gives no message, where "Play" does.
        QVERIFY(DoubleClickRow(form.List2, 0));
        QCOMPARE(tab.Messages().size(), 1u);
        QVERIFY(OutFiles(tab.temp.path()).empty());
        QCOMPARE(form.Text7, line);

        // The one "Stop" reaches the first player; a second one would have left its log.
        QTest::mouseClick(form.Command8, Qt::LeftButton);
        QVERIFY(tab.PlayerEnded());
        QVERIFY(!fs::exists(tab.log));
    }

    // A playlist play captures the player's output in a new file in TEMP, which "Output"
    // shows; closing the window removes only the last such file.
    void playlistPlayCapturesTheOutput() {
        PlayerTab tab;
        Form1& form = *tab.form;
        tab.Add("/music/FIRST.SPC", "First");
        tab.Add("/music/SECOND.SPC", "Second");
        // Text9 is still empty before the first captured play, so "Output" has nothing to show and
        // stays silent.
        QTest::mouseClick(form.Label31, Qt::LeftButton);
        QVERIFY(tab.Messages().empty());

        QVERIFY(DoubleClickRow(form.List2, 1));
        QCOMPARE(SelectedRow(form.List1), 1);
        QCOMPARE(tab.Arguments(), (Strings{kFakePlayer, "-z", "-r", "3", "/music/SECOND.SPC"}));
        QCOMPARE(form.Text7, kFakePlayer + " -z -r 3 /music/SECOND.SPC");
        const Strings first = OutFiles(tab.temp.path());
        // One comparison proves two things: exactly one OUT file was made, and Text9 holds its
        // full path.
        QCOMPARE(first, Strings{form.Text9});
        QCOMPARE(fs::path(form.Text9).parent_path().string(), tab.temp.path());
        const std::string output = "fake player playing /music/SECOND.SPC\n";
        // The player writes its output at its own pace, so the file may exist but still be empty
        // just after the start. Clicking "Output" before the text has arrived would show too
        // little.
        QVERIFY(Eventually([&] { return ReadFileBytes(form.Text9) == output; }));
        QTest::mouseClick(form.Label31, Qt::LeftButton);
        QCOMPARE(tab.Messages(), Strings{output + " | Display of SPCPlay's Output."});

        QTest::mouseClick(form.Command8, Qt::LeftButton);
        QVERIFY(tab.PlayerEnded());
        QCOMPARE(ReadFileBytes(tab.input), std::string("\n."));

        // The same from the paths list.
        form.Option4->click();
        // Without this, Arguments() could read the log of the first play and report SECOND.SPC.
        tab.ForgetLog();
        QVERIFY(DoubleClickRow(form.List1, 0));
        QCOMPARE(tab.Arguments().back(), std::string("/music/FIRST.SPC"));
        const Strings both = OutFiles(tab.temp.path());
        QCOMPARE(both.size(), 2u);
        QVERIFY(form.Text9 != first.front());
        QVERIFY(Eventually(
            [&] { return ReadFileBytes(form.Text9) == "fake player playing /music/FIRST.SPC\n"; }));

        tab.StopPlayer();
        form.close();
        // After two plays TEMP holds two files and Text9 names the second. Closing deletes that
        // one, and the first is still there.
        QCOMPARE(OutFiles(tab.temp.path()), first);
    }

    void captureFailuresSayWhatWasRun_data() {
        QTest::addColumn<QString>("temp");  // "$DIR": the program folder
        QTest::addColumn<QString>("player");
        QTest::newRow("TEMP names a missing folder")
            << QStringLiteral("$DIR/no/such/folder") << QStringLiteral("$FAKE");
        QTest::newRow("player is not a program")
            << QStringLiteral("$TEMP") << QStringLiteral("$DIR/notes.txt");
    }

    void captureFailuresSayWhatWasRun() {
        QFETCH(QString, temp);
        QFETCH(QString, player);
        PlayerTab tab;
        Form1& form = *tab.form;
        WriteFileBytes(tab.folder / "notes.txt", "not a program\n");
        const auto expand = [&](QString text) {
            return text.replace(QStringLiteral("$FAKE"), QString::fromStdString(kFakePlayer))
                .replace(QStringLiteral("$DIR"), QString::fromStdString(tab.folder.path()))
                .replace(QStringLiteral("$TEMP"), QString::fromStdString(tab.temp.path()))
                .toStdString();
        };
        // TEMP is changed after the window has opened, so the row with the missing folder only
        // works if the program reads the variable when it plays.
        qputenv("TEMP", QByteArray::fromStdString(expand(temp)));
        form.Text5->setText(QString::fromStdString(expand(player)));
        tab.Add("/music/SONG.SPC", "Song");

        QVERIFY(DoubleClickRow(form.List2, 0));
        const std::string line = expand(player) + " -z -r 3 /music/SONG.SPC";
        QCOMPARE(form.Text7, line);
        QCOMPARE(tab.Messages(), Strings{"error while running " + line + " | Error!!"});
        QCOMPARE(form.Text9, std::string());
        QVERIFY(!form.PlayerRunning());
        // In the row with a good TEMP this shows that a failed start leaves no capture file
        // behind; in the other no file could be made.
        QVERIFY(OutFiles(tab.temp.path()).empty());
    }

    // "Output" shows nothing and does not hang when there is nothing readable to show.
    void outputNeedsAReadableFile() {
        PlayerTab tab;
        Form1& form = *tab.form;
        // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody
        // does here, so a plain open in the program would freeze the window.
        const std::string fifo = tab.temp / "OUTFIFO.TMP";
        QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
        for (const std::string& path :
             {std::string(), tab.temp / "OUTGONE.TMP", tab.temp.path(), fifo}) {
            form.Text9 = path;
            QTest::mouseClick(form.Label31, Qt::LeftButton);
        }
        QVERIFY(tab.Messages().empty());
        // An empty file can be read, unlike the four paths before, so the dialog does appear, with
        // no text before the bar.
        form.Text9 = tab.temp / "OUTEMPTY.TMP";
        WriteFileBytes(form.Text9, "");
        QTest::mouseClick(form.Label31, Qt::LeftButton);
        QCOMPARE(tab.Messages(), Strings{" | Display of SPCPlay's Output."});
    }

    // Add, the two lists' shared selection, "Delete" from the right-click menu on the entry
    // selected before, "Clear", and the lists after a restart.
    void playlistInTheWindow() {
        PlayerTab tab;
        Form1& form = *tab.form;
        // "Sound File" is what the field shows when no file was chosen. "Add" must refuse it, and
        // must not create a playlist file either.
        tab.Add("Sound File", "placeholder");
        QVERIFY(Items(form.List1).empty());
        QVERIFY(!fs::exists(tab.locations.playlistPath));

        tab.Add("/music/A.SPC", "Alpha");
        tab.Add("/music/B.SPC", "Bravo");
        tab.Add("/music/C.SPC", "Charlie");
        QCOMPARE(Items(form.List1), (Strings{"/music/A.SPC", "/music/B.SPC", "/music/C.SPC"}));
        QCOMPARE(Items(form.List2), (Strings{"Alpha", "Bravo", "Charlie"}));
        QCOMPARE(form.Label10, std::string("3"));

        QVERIFY(ClickRow(form.List2, 0));
        QCOMPARE(SelectedRow(form.List1), 0);
        // The right button opens the menu and leaves the selection where it was.
        QTest::mousePress(form.List2->viewport(), Qt::RightButton, {}, RowCentre(form.List2, 2));
        // The menu must be on the screen before its entry is clicked, as the click is aimed at the
        // entry's place in the menu.
        QVERIFY(QTest::qWaitForWindowExposed(form.mnupopup2));
        QCOMPARE(SelectedRow(form.List2), 0);
        QTest::mouseClick(form.mnupopup2, Qt::LeftButton, {},
                          form.mnupopup2->actionGeometry(form.mnudel).center());
        // The menu was opened over row 2 while row 0 was selected. Alpha is gone and Charlie
        // remains, so "Delete" goes by the selection and not by the pointer.
        QCOMPARE(Items(form.List1), (Strings{"/music/B.SPC", "/music/C.SPC"}));
        QCOMPARE(Items(form.List2), (Strings{"Bravo", "Charlie"}));
        QCOMPARE(form.Label10, std::string("2"));
        // Nothing is selected now: "Delete" does nothing.
        form.mnudel->trigger();
        QCOMPARE(form.List1->count(), 2);

        // Shown as paths, the selection works from that list.
        form.Option4->click();
        QVERIFY(ClickRow(form.List1, 1));
        QCOMPARE(SelectedRow(form.List2), 1);

        // The restart shows that the deletion was stored too: Alpha does not come back.
        tab.Show();
        QCOMPARE(Items(tab.form->List1), (Strings{"/music/B.SPC", "/music/C.SPC"}));
        QCOMPARE(Items(tab.form->List2), (Strings{"Bravo", "Charlie"}));
        QCOMPARE(tab.form->Label10, std::string("2"));

        QTest::mouseClick(tab.form->Picture2, Qt::LeftButton);
        QVERIFY(Items(tab.form->List1).empty() && Items(tab.form->List2).empty());
        QCOMPARE(tab.form->Label10, std::string("0"));
        // "Clear" removes the playlist file itself instead of leaving one without entries.
        QVERIFY(!fs::exists(tab.locations.playlistPath));
        tab.Add("/music/D.SPC", "Delta");
        // Names and paths stand in two sections and belong together by their number, which starts
        // at 0. With a single entry "#" is 0, so it is not the number of entries. Existing
        // playlists depend on this exact layout.
        QCOMPARE(ReadFileBytes(tab.locations.playlistPath),
                 std::string("[Real Name]\n0=Delta\n[Plays]\n0=/music/D.SPC\n#=0\n"));

        tab.Show();
        QCOMPARE(Items(tab.form->List1), Strings{"/music/D.SPC"});
        QCOMPARE(Items(tab.form->List2), Strings{"Delta"});
    }

    // One list is shown, as the view option says, and the choice outlives a restart.
    void viewOptionShowsOneList() {
        PlayerTab tab;
        tab.Add("/music/A.SPC", "Alpha");
        // Taken before any click on the view options. The last check expects the same number after
        // two clicks and a restart.
        const int sounds = OptionSounds(*tab.form);
        QVERIFY(tab.form->Option3->isChecked());
        QVERIFY(tab.form->List2->isVisible() && !tab.form->List1->isVisible());
        QTest::mouseClick(tab.form->Option4, Qt::LeftButton);
        QVERIFY(tab.form->List1->isVisible() && !tab.form->List2->isVisible());
        tab.form->close();

        tab.Show();
        QVERIFY(tab.form->Option4->isChecked());
        QVERIFY(tab.form->List1->isVisible() && !tab.form->List2->isVisible());
        QCOMPARE(Items(tab.form->List1), Strings{"/music/A.SPC"});
        QTest::mouseClick(tab.form->Option3, Qt::LeftButton);
        QVERIFY(tab.form->List2->isVisible() && !tab.form->List1->isVisible());
        QCOMPARE(OptionSounds(*tab.form), sounds);
    }

    void playTimeFields_data() {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("1") << QStringLiteral("30")
                               << QStringLiteral("01:30");
        // Seconds are not carried over into minutes: 90 stays 90 and is not shown as 01:30.
        QTest::newRow("seconds above 59")
            << QStringLiteral("0") << QStringLiteral("90") << QStringLiteral("00:90");
        // The digits before the first letter count, so "2x" is 2. Text that starts with a letter,
        // and an empty field, count as 0, as the next row shows.
        QTest::newRow("number then letters")
            << QStringLiteral("2x") << QStringLiteral("5") << QStringLiteral("02:05");
        QTest::newRow("letters and nothing")
            << QStringLiteral("abc") << QString() << QStringLiteral("00:00");
    }

    // Each keystroke in the time fields sets the play time shown.
    void playTimeFields() {
        QFETCH(QString, minutes);
        QFETCH(QString, seconds);
        QFETCH(QString, shown);
        PlayerTab tab;
        Form1& form = *tab.form;
        QCOMPARE(form.Label9->text(), QStringLiteral("00:00"));
        for (QLineEdit* field : {form.Text10, form.Text11}) {
            // The field is emptied first so that the typed characters are all it holds. For a row
            // with no text no key follows, and the field stays empty.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
        }
        QTest::keyClicks(form.Text10, minutes);
        QTest::keyClicks(form.Text11, seconds);
        QCOMPARE(form.Label9->text(), shown);
    }

    void timedRunPlaysEachEntryInTurn_data() {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QList<int>>("played");
        QTest::newRow("loop off") << false << QList<int>{0, 1, 2};
        // The second 0 shows the step from the last entry back to the first.
        QTest::newRow("loop on") << true << QList<int>{0, 1, 2, 0};
    }

    // Play time 0:03: each entry counts 00:02, 00:01, 00:00, one more tick stops it with
    // "~n", two gap ticks later the next starts.
    void timedRunPlaysEachEntryInTurn() {
        QFETCH(bool, loop);
        QFETCH(QList<int>, played);
        PlayerTab tab;
        Form1& form = *tab.form;
        QTimer* song = tab.Find<QTimer>("Timer2");
        QTimer* gap = tab.Find<QTimer>("Timer3");
        // The real one-second intervals are checked here because they are replaced right
        // afterwards.
        QCOMPARE(song->interval(), 1000);
        QCOMPARE(gap->interval(), 1000);
        // The ticks come from the test alone.
        song->setInterval(3600 * 1000);
        // An hour is far longer than the test runs, so isActive() tells which timer the run is
        // using while no tick comes by itself. Setting the interval does not start a stopped
        // timer.
        gap->setInterval(3600 * 1000);
        const Strings paths{"/music/ZERO.SPC", "/music/ONE.SPC", "/music/TWO.SPC"};
        for (const std::string& path : paths) {
            tab.Add(path, fs::path(path).stem().string());
        }
        if (loop) {
            QTest::mouseClick(form.Label23, Qt::LeftButton);
        }
        // The colour numbers have red in the lowest byte: 255 is pure red, and 8421504 is 128 *
        // 65536 + 128 * 256 + 128, the grey of the label's palette below.
        QCOMPARE(form.LoopColour(), loop ? 255 : 8421504);
        QCOMPARE(form.Label23->palette().color(QPalette::WindowText),
                 loop ? QColor(Qt::red) : QColor(128, 128, 128));
        form.Text10->setText(QStringLiteral("0"));
        form.Text11->setText(QStringLiteral("3"));
        QCOMPARE(form.Label9->text(), QStringLiteral("00:03"));

        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        // Each pass begins with an entry just started and ends with the two gap ticks that start
        // the next. After the last entry without loop, those ticks find nothing more to play and
        // end the run.
        for (int turn = 0; turn < played.size(); ++turn) {
            const int entry = played[turn];
            QCOMPARE(tab.Arguments().back(), paths[static_cast<std::size_t>(entry)]);
            QCOMPARE(SelectedRow(form.List1), entry);
            QCOMPARE(SelectedRow(form.List2), entry);
            // Label13 is "1" for as long as a run lasts, the gaps included, and "0" otherwise.
            QCOMPARE(form.Label13, std::string("1"));
            QVERIFY(song->isActive() && !gap->isActive());
            QCOMPARE(form.Label9->text(), QStringLiteral("00:03"));
            for (const char* left : {"00:02", "00:01", "00:00"}) {
                form.Timer2Timer();
                QCOMPARE(form.Label9->text(), QLatin1String(left));
            }
            // The count has reached 00:00 but the song still plays; only this fourth tick stops
            // it. An entry therefore takes one tick more than its play time in seconds.
            form.Timer2Timer();
            QVERIFY(!song->isActive() && gap->isActive());
            QCOMPARE(form.Label6->text(), QStringLiteral("00:01"));
            QVERIFY(form.Label6->isHidden());
            QCOMPARE(form.Label13, std::string("1"));
            QVERIFY(tab.PlayerEnded());
            // The run sends "n" after Enter where the "Stop" button sends a full stop, so the
            // input tells which of the two ended the player.
            QCOMPARE(ReadFileBytes(tab.input), std::string("\nn"));
            // A looping run never ends by itself. The test leaves it in the gap after its last
            // turn, and the click on Picture3 below ends it.
            if (turn + 1 == played.size() && loop) {
                break;
            }
            tab.ForgetLog();
            form.Timer3Timer();
            // The first gap tick only counts down from 00:01 to 00:00. Nothing has started yet,
            // which the missing log confirms.
            QCOMPARE(form.Label6->text(), QStringLiteral("00:00"));
            QVERIFY(!fs::exists(tab.log));
            form.Timer3Timer();
        }
        if (loop) {
            QTest::mouseClick(form.Picture3, Qt::LeftButton);
        }
        QCOMPARE(form.Label13, std::string("0"));
        QVERIFY(!song->isActive() && !gap->isActive());
        QVERIFY(!form.PlayerRunning());
        // Each play makes its own capture file, even when the loop plays an entry again: four
        // turns leave four files.
        QCOMPARE(OutFiles(tab.temp.path()).size(), static_cast<std::size_t>(played.size()));
    }

    // "Timer" during a run does nothing, "Stop" during the gap ends the run, and without a
    // play time or entries "Timer" starts nothing.
    void timedRunStartAndStop() {
        PlayerTab tab;
        Form1& form = *tab.form;
        QTimer* song = tab.Find<QTimer>("Timer2");
        QTimer* gap = tab.Find<QTimer>("Timer3");
        song->setInterval(3600 * 1000);
        gap->setInterval(3600 * 1000);
        form.Text11->setText(QStringLiteral("1"));
        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        QCOMPARE(form.Label13, std::string("0"));  // no entries
        QVERIFY(!song->isActive());

        tab.Add("/music/A.SPC", "A");
        tab.Add("/music/B.SPC", "B");
        form.Text11->setText(QStringLiteral("00"));
        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        QCOMPARE(form.Label13, std::string("0"));  // no play time
        QVERIFY(!fs::exists(tab.log));

        form.Text11->setText(QStringLiteral("1"));
        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        QCOMPARE(tab.Arguments().back(), std::string("/music/A.SPC"));
        // Label11 holds the number of entries and Label12 the current one, counted from 1.
        QCOMPARE(form.Label11, std::string("2"));
        QCOMPARE(form.Label12->text(), QStringLiteral("1"));
        form.Timer2Timer();
        QCOMPARE(form.Label9->text(), QStringLiteral("00:00"));
        tab.ForgetLog();
        // A new run would have started over at 00:01.
        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        QCOMPARE(form.Label9->text(), QStringLiteral("00:00"));
        QVERIFY(song->isActive());

        form.Timer2Timer();  // time up: the gap
        QVERIFY(gap->isActive());
        QVERIFY(tab.PlayerEnded());
        QTest::mouseClick(form.Picture3, Qt::LeftButton);
        QCOMPARE(form.Label13, std::string("0"));
        QVERIFY(!song->isActive() && !gap->isActive());
        // The log was removed while the first player ran, so neither the second click on "Timer"
        // nor the "Stop" in the gap has started a player since.
        QVERIFY(!fs::exists(tab.log));
        QVERIFY(tab.Messages().empty());
    }

    void timedRunTakesEachSongsLengthFromItsTags_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QStringList>("shown");  // the countdown as each entry starts
        QTest::newRow("box ticked") << true
                                    << QStringList{QStringLiteral("00:01"), QStringLiteral("00:02"),
                                                   QStringLiteral("00:03")};
        QTest::newRow("box unticked") << false << QStringList(3, QStringLiteral("00:03"));
    }

    // Entries whose tags give 1 s and 2 s (no fade), and one whose tags give no length, with a
    // play time of 0:03. With the box ticked, a tagged entry is followed by the next one as
    // soon as its player ends; the untagged one, and every entry without the box, counts
    // four ticks, is stopped with the next-song keys and waits the two-tick gap.
    void timedRunTakesEachSongsLengthFromItsTags() {
        QFETCH(bool, ticked);
        QFETCH(QStringList, shown);
        PlayerTab tab;
        Form1& form = *tab.form;
        QTimer* song = tab.Find<QTimer>("Timer2");
        QTimer* gap = tab.Find<QTimer>("Timer3");
        // Qt's default coarse timers may be off by up to 5% of their interval, which is 50 ms on
        // each one-second tick and would add up over a song.
        QCOMPARE(song->timerType(), Qt::PreciseTimer);
        QCOMPARE(gap->timerType(), Qt::PreciseTimer);
        song->setInterval(3600 * 1000);
        gap->setInterval(3600 * 1000);
        QCOMPARE(tab.Find<OptionCheckBox>("Check27")->accessibleName(),
                 QStringLiteral("Song lengths from tags"));
        QCOMPARE(form.Check27->Value(), 0);
        const Strings paths{tab.folder / "ONE.SPC", tab.folder / "TWO.SPC",
                            tab.folder / "NOLENGTH.SPC"};
        // -1 makes a tag without a length; the loop below also uses the sign to tell which entries
        // are tagged.
        const int lengths[] = {1, 2, -1};
        for (std::size_t entry = 0; entry < 3; ++entry) {
            spcfixture::FixtureTag tag;
            tag.lengthSeconds = lengths[entry];
            // With no fade, the countdown must start at exactly the length in the tag.
            tag.fadeMs = 0;
            QVERIFY(spcfixture::WriteBytes(paths[entry], spcfixture::MakeToneSpc(tag)));
            tab.Add(paths[entry], fs::path(paths[entry]).stem().string());
        }
        if (ticked) {
            // Without a point the click would land in the middle of the widget. This one goes to
            // its left end, 8 pixels in and at half height.
            QTest::mouseClick(form.Check27, Qt::LeftButton, {},
                              QPoint(8, form.Check27->height() / 2));
        }
        QCOMPARE(form.Check27->Value(), ticked ? 1 : 0);
        form.Text10->setText(QStringLiteral("0"));
        form.Text11->setText(QStringLiteral("3"));

        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        for (std::size_t entry = 0; entry < 3; ++entry) {
            QCOMPARE(tab.Arguments().back(), paths[entry]);
            QCOMPARE(form.Label9->text(), shown[static_cast<int>(entry)]);
            QVERIFY(song->isActive());
            if (ticked && lengths[entry] > 0) {
                // The player plays the song out and ends: the next entry starts at once,
                // with no keys sent and no gap.
                tab.ForgetLog();
                // The log has to be gone before the player ends, because the next entry starts at
                // once and its new log would otherwise be deleted or mistaken for the old one.
                tab.EndPlayerBySong();
                if (entry + 1 < 3) {
                    QVERIFY(Eventually([&] { return fs::exists(tab.log); }));
                }
                QVERIFY(!gap->isActive());
                continue;
            }
            int ticks = 0;
            // The limit of 20 ends the loop if the song timer never stops, so that the test fails
            // on the count instead of hanging. The expected 4 is three ticks down to 00:00 and one
            // to stop.
            while (song->isActive() && ticks < 20) {
                form.Timer2Timer();
                ++ticks;
            }
            QCOMPARE(ticks, 4);
            QVERIFY(gap->isActive());
            QVERIFY(tab.PlayerEnded());
            QCOMPARE(ReadFileBytes(tab.input), std::string("\nn"));
            tab.ForgetLog();
            form.Timer3Timer();
            form.Timer3Timer();
        }
        QCOMPARE(form.Label13, std::string("0"));
        QVERIFY(!song->isActive() && !gap->isActive());
        QVERIFY(!fs::exists(tab.log));
    }

    // A player that ends by itself while its song counts the time fields changes nothing:
    // the count goes on to its end.
    void timedRunKeepsCountingWhenAnUntaggedSongEnds() {
        PlayerTab tab;
        Form1& form = *tab.form;
        form.Timer2->setInterval(3600 * 1000);
        form.Timer3->setInterval(3600 * 1000);
        const std::string path = tab.folder / "NOLENGTH.SPC";
        spcfixture::FixtureTag tag;
        tag.lengthSeconds = -1;
        QVERIFY(spcfixture::WriteBytes(path, spcfixture::MakeToneSpc(tag)));
        // The file is added twice so that there is a next entry: a run that moved on too early
        // would start a player, write a new log and set Label12 to "2".
        tab.Add(path, "NOLENGTH");
        tab.Add(path, "NOLENGTH");
        form.Check27->SetValue(1);
        form.Text11->setText(QStringLiteral("2"));
        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        QCOMPARE(tab.Arguments().back(), path);
        form.Timer2Timer();
        tab.ForgetLog();
        tab.EndPlayerBySong();
        QVERIFY(tab.PlayerEnded());
        // Lets the window handle what is still queued from the player's end, so that a wrong start
        // of the next entry would have happened before the log is looked for.
        QCoreApplication::processEvents();
        QVERIFY(!fs::exists(tab.log));
        QCOMPARE(form.Label9->text(), QStringLiteral("00:01"));
        QVERIFY(form.Timer2->isActive());
        QCOMPARE(form.Label12->text(), QStringLiteral("1"));
    }

    // Fills the tab with sample entries and saves its picture. It fails only if a click, the
    // folder or the saving fails; the picture is not compared with anything, and no player is
    // started.
    void screenshot() {
        PlayerTab tab;
        Form1& form = *tab.form;
        const char* const songs[][2] = {
            {"/music/CHRONO~1/CORRIDOR.SPC", "Corridors of Time"},
            {"/music/SMW/ATHLETIC.SPC", "Athletic Theme"},
            {"/music/ZELDA3/DARKWRLD.SPC", "Dark World"},
            {"/music/FF6/TERRA.SPC", "Terra"},
            {"/music/SMRPG/FOREST.SPC", "Forest Maze"},
            {"/music/DKC2/STICKBSH.SPC", "Stickerbush Symphony"},
            {"/music/MMX/STORM.SPC", "Storm Eagle"},
            {"/music/SOE/PRELUDE.SPC", "Prelude"},
            {"/music/FZERO/MUTECITY.SPC", "Mute City"},
            {"/music/SMK/RAINBOW.SPC", "Rainbow Road"},
            {"/music/MMX/SIGMA.SPC", "Sigma Stage"},
            {"/music/EB/ONETT.SPC", "Onett"},
            {"/music/SF2/GUILE.SPC", "Guile"},
            {"/music/TOP/SKIRMISH.SPC", "Skirmish"},
        };
        for (const auto& song : songs) {
            tab.Add(song[0], song[1]);
        }
        QVERIFY(ClickRow(form.List2, 2));
        form.Text10->setText(QStringLiteral("2"));
        form.Text11->setText(QStringLiteral("30"));
        QTest::mouseClick(form.Label23, Qt::LeftButton);
        // Set after the entries were added, since each Add leaves its own path in this field.
        form.Text6->setText(QStringLiteral("/music/SMW/ATHLETIC.SPC"));
        form.Check27->SetValue(1);
        QVERIFY(QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR)));
        // The folder macro must expand to a string literal, because it is joined to the file name
        // at compile time.
        QVERIFY(form.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/player_tab.png")));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PlayerTabTest)
#include "player_tab_test.moc"
