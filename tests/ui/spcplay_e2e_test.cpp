// The player tab with the real companion player: located as "SPCPlay dir", it plays a
// generated sound file from the playlist with its output captured, "Output" shows what it
// printed, and the stop keys end it. It plays to no device, at a real device's pace.

#include "form1_fixture.h"
#include "list_clicks.h"
#include "spc_fixture.h"
#include "window_waits.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct RealPlayerTab : Form1Fixture {
    TempFolder temp;
    std::string song;

    RealPlayerTab() {
        qputenv("TEMP", QByteArray::fromStdString(temp.path()));
        // Long enough to be still playing when it is stopped.
        spcfixture::FixtureTag tag;
        tag.lengthSeconds = 30;
        fs::create_directory(folder / "my songs");
        song = folder / "my songs/Square Tone.spc";
        spcfixture::WriteBytes(song, spcfixture::MakeToneSpc(tag));
        Open();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            qWarning("the window was not shown");
        }
        form->SSTab1->setCurrentIndex(1);
        form->Text5->setText(QStringLiteral(SPCPLAY_PROGRAM));
        form->Text6->setText(QString::fromStdString(song));
        form->Text8 = "Square Tone";
        form->Command10->click();
    }
    ~RealPlayerTab() {
        if (form && form->PlayerRunning()) {
            form->SendPlayerKeys("~.");
            Eventually([this] { return !form->PlayerRunning(); });
        }
        qunsetenv("TEMP");
    }

    bool PlayerEnded() const {
        return Eventually([this] { return !form->PlayerRunning(); });
    }
};

}  // namespace

class SpcPlayEndToEndTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        ApplyApplicationFont();
        qputenv("SPCPLAY_AUDIO", "null");
        // No test may reach a real sound server.
        qputenv("PULSE_SERVER", "unix:/nonexistent/quorvane-test");
    }

    void playlistPlayShowsTheTagAndStops() {
        RealPlayerTab tab;
        Form1& form = *tab.form;
        QVERIFY(DoubleClickRow(form.List2, 0));
        QCOMPARE(form.Text7, std::string(SPCPLAY_PROGRAM) + " -z -r 3 " + tab.song);
        QVERIFY(tab.dialogs.messages.empty());
        QVERIFY(form.PlayerRunning());
        QCOMPARE(fs::path(form.Text9).parent_path().string(), tab.temp.path());
        QVERIFY(fs::path(form.Text9).filename().string().rfind("OUT", 0) == 0);
        QVERIFY(Eventually([&] { return Contains(ReadFileBytes(form.Text9), "Fade:"); }));

        QTest::mouseClick(form.Label31, Qt::LeftButton);
        QCOMPARE(tab.dialogs.messages.size(), 1u);
        const RecordingDialogs::Message& shown = tab.dialogs.messages.front();
        QCOMPARE(shown.title, std::string("Display of SPCPlay's Output."));
        for (const std::string& line :
             {"File: " + tab.song, std::string("Song: Square Tone"),
              std::string("Game: Quorvane Fixtures"), std::string("Artist: Test Artist")}) {
            QVERIFY2(Contains(shown.text, line + "\n"), shown.text.c_str());
        }
        QVERIFY(form.PlayerRunning());

        QTest::mouseClick(form.Command8, Qt::LeftButton);
        QVERIFY(tab.PlayerEnded());
        // What it printed as it stopped is in the file too.
        QTest::mouseClick(form.Label31, Qt::LeftButton);
        QCOMPARE(tab.dialogs.messages.size(), 2u);
        QVERIFY(Contains(tab.dialogs.messages.back().text, "Stopped after "));
    }

    // "Play" on the sound-file field, while a playlist play is refused; then the timed run
    // stops the player with its next-song keys.
    void playAndTimedRunStopThePlayer() {
        RealPlayerTab tab;
        Form1& form = *tab.form;
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        QVERIFY(form.PlayerRunning());
        QTest::mouseClick(form.Command7, Qt::LeftButton);
        QCOMPARE(tab.dialogs.messages.size(), 1u);
        QCOMPARE(tab.dialogs.messages.back().text,
                 std::string("Please... you only have one sound card :D"));
        QTest::mouseClick(form.Command8, Qt::LeftButton);
        QVERIFY(tab.PlayerEnded());
        QCOMPARE(form.Text9, std::string());

        auto* song = tab.Find<QTimer>("Timer2");
        song->setInterval(3600 * 1000);  // the test gives the ticks
        form.Text11->setText(QStringLiteral("1"));
        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        QVERIFY(form.PlayerRunning());
        QVERIFY(Eventually([&] { return Contains(ReadFileBytes(form.Text9), "Song:"); }));
        form.Timer2Timer();
        form.Timer2Timer();  // time up: "~n"
        QVERIFY(tab.PlayerEnded());
        QTest::mouseClick(form.Picture3, Qt::LeftButton);
        QCOMPARE(form.Label13, std::string("0"));
        QCOMPARE(tab.dialogs.messages.size(), 1u);
    }

    // With the song lengths from the tags, each tagged song plays to its end and the next
    // one starts when the player has ended: 1 s, then 1 s with half a second of fade, then a
    // song without a length, which counts the play time.
    void taggedSongsPlayBackToBack() {
        RealPlayerTab tab;
        Form1& form = *tab.form;
        QTest::mouseClick(form.Picture2, Qt::LeftButton);
        const struct {
            const char* name;
            int seconds;
            int fadeMs;
        } songs[] = {{"one.spc", 1, 0}, {"fade.spc", 1, 500}, {"untagged.spc", -1, 0}};
        for (const auto& song : songs) {
            spcfixture::FixtureTag tag;
            tag.lengthSeconds = song.seconds;
            tag.fadeMs = song.fadeMs;
            const std::string path = tab.folder / song.name;
            QVERIFY(spcfixture::WriteBytes(path, spcfixture::MakeToneSpc(tag)));
            form.Text6->setText(QString::fromStdString(path));
            form.Text8 = song.name;
            form.Command10->click();
        }
        form.Check27->SetValue(1);
        form.Text11->setText(QStringLiteral("3"));

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(form.Picture4, Qt::LeftButton);
        std::vector<std::string> outputs{form.Text9};
        std::vector<qint64> startedAt{0};
        while (outputs.size() < 3) {
            QVERIFY(Eventually([&] { return form.Text9 != outputs.back(); }));
            outputs.push_back(form.Text9);
            startedAt.push_back(clock.elapsed());
            QCOMPARE(form.Label13, std::string("1"));
        }
        QCOMPARE(form.Label9->text(), QStringLiteral("00:03"));
        QVERIFY(Contains(ReadFileBytes(outputs[0]), "End of song after 1 s.\n"));
        QVERIFY(Contains(ReadFileBytes(outputs[1]), "End of song after 1.5 s.\n"));
        QVERIFY(Eventually([&] { return Contains(ReadFileBytes(outputs[2]), "untagged.spc"); }));
        // Each song for its length, the next one at once: no tick is waited for, no gap.
        QVERIFY2(startedAt[1] >= 950 && startedAt[1] < 1900, std::to_string(startedAt[1]).c_str());
        QVERIFY2(startedAt[2] - startedAt[1] >= 1450 && startedAt[2] - startedAt[1] < 2400,
                 std::to_string(startedAt[2] - startedAt[1]).c_str());
        QTest::mouseClick(form.Picture3, Qt::LeftButton);
        QVERIFY(tab.PlayerEnded());
        QCOMPARE(form.Label13, std::string("0"));
        QVERIFY(tab.dialogs.messages.empty());
    }
};

QTEST_MAIN(SpcPlayEndToEndTest)
#include "spcplay_e2e_test.moc"
