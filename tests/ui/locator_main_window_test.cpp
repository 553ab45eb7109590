// The "..." buttons of the main window open the locators and the ROM chooser, and a
// confirmed choice lands in the main window's fields.

#include "form1_fixture.h"
#include "list_clicks.h"
#include "locator_window.h"
#include "rom_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using rom_fixtures::RomImage;

// Once the locator is up (it runs modally), acts in it as a user would; a window still
// open afterwards is cancelled so that the test never waits on it.
void WhenLocatorOpens(std::function<void(LocatorWindow&)> act, std::string* title) {
    // The timer has no parent and outlives this call: callers arm it first, and it fires later,
    // inside the modal event loop that the button click starts. The title string must therefore
    // live until the window has closed.
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, title] {
        // This is null until a modal window is up, and the cast gives null for a modal window of
        // another type, so the timer just tries again on its next tick.
        auto* window = qobject_cast<LocatorWindow*>(QApplication::activeModalWidget());
        if (window == nullptr) {
            return;
        }
        // Stopped before the wait below, which processes events itself: a timer still running
        // could enter this handler again and act twice.
        poll->stop();
        poll->deleteLater();
        // The title is written only if the window really appeared, so an empty title tells the
        // caller that no locator was seen.
        if (QTest::qWaitForWindowExposed(window)) {
            *title = window->windowTitle().toStdString();
            act(*window);
        }
        // If the action already confirmed or cancelled, the window is hidden and its result must
        // stand.
        if (window->isVisible()) {
            window->reject();
        }
    });
    poll->start();
}

// Picks the row with a real mouse click and then presses the OK button. If no row has exactly this
// name, it returns with the window still open, and WhenLocatorOpens cancels it;
// firstUseOpensWhereTheProgramsAre passes an empty name for just that effect.
void ChooseFile(LocatorWindow& window, const QString& name) {
    auto* list = window.findChild<QListWidget*>(QStringLiteral("File1"));
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) {
        return;
    }
    // The row's rectangle is in viewport coordinates, while the click goes to the top-level
    // window, so the point has to be mapped first.
    const QPoint centre =
        list->viewport()->mapTo(&window, list->visualItemRect(found.first()).center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
}

QString Field(const Form1Fixture& fixture, const char* name) {
    return fixture.Find<QLineEdit>(name)->text();
}

}  // namespace

// The steps in these tests depend on order: WhenLocatorOpens must come before the button click,
// because the click does not return until the modal locator has closed. The checks after a click
// can therefore read the final fields at once.
class LocatorMainWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    void locatorsWriteTheMainWindowsFields() {
        TempFolder tmp;
        const std::string root = fs::canonical(tmp.path()).string();
        fs::create_directory(root + "/tools");
        // One byte is enough, since the locators pick these files by name. All three go in one
        // folder because ChooseFile never changes folder.
        for (const char* name : {"tools/ZSNES.EXE", "tools/spcplay.exe", "tools/Song.spc"}) {
            WriteFileBytes(root + "/" + name, "x");
        }
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.Text2 = root + "/tools";
        std::string title;

        WhenLocatorOpens([](LocatorWindow& w) { ChooseFile(w, QStringLiteral("ZSNES.EXE")); },
                         &title);
        fixture.Find<QPushButton>("Command3")->click();
        QCOMPARE(title, std::string("Locate your zSNES.exe"));
        // The field keeps the letter case of the file on disk, not that of the window title.
        QCOMPARE(Field(fixture, "Text3"), QString::fromStdString(root + "/tools/ZSNES.EXE"));
        QCOMPARE(form.Text2, root + "/tools");

        WhenLocatorOpens([](LocatorWindow& w) { ChooseFile(w, QStringLiteral("spcplay.exe")); },
                         &title);
        fixture.Find<QPushButton>("Command5")->click();
        QCOMPARE(title, std::string("Locate your SPCPlay.exe"));
        QCOMPARE(Field(fixture, "Text5"), QString::fromStdString(root + "/tools/spcplay.exe"));

        WhenLocatorOpens([](LocatorWindow& w) { ChooseFile(w, QStringLiteral("Song.spc")); },
                         &title);
        fixture.Find<QPushButton>("Command6")->click();
        QCOMPARE(title, std::string("Locate Sound File..."));
        QCOMPARE(Field(fixture, "Text6"), QString::fromStdString(root + "/tools/Song.spc"));
        // Text8 is the file name without its last four characters: "Song.spc" becomes "Song".
        QCOMPARE(form.Text8, std::string("Song"));
        QCOMPARE(form.Text2, root + "/tools");

        // The ROM chooser opens where the last locator was confirmed.
        WriteFileBytes(root + "/tools/Sky Racer.smc", RomImage("SKY RACER"));
        std::string openedIn;
        WhenLocatorOpens(
            [&openedIn](LocatorWindow& w) {
                // Read before choosing, so it records where the window opened and not where a
                // choice left it.
                openedIn = w.Folder();
                ChooseFile(w, QStringLiteral("Sky Racer.smc"));
            },
            &title);
        fixture.Find<QPushButton>("Command2")->click();
        QCOMPARE(title, std::string("Please select a Rom."));
        QCOMPARE(openedIn, root + "/tools");
        QCOMPARE(Field(fixture, "Text1"), QString::fromStdString(root + "/tools/Sky Racer.smc"));
        // The image is built with "SKY RACER" and the file is called "Sky Racer.smc". The
        // comparisons are case-sensitive, so they pin lower case in Text12 and mixed case in
        // Text13.
        QCOMPARE(form.Text12, std::string("sky racer"));
        QCOMPARE(form.Text13, std::string("Sky Racer"));
        QCOMPARE(form.Label28, std::string("0"));
        QVERIFY(fixture.dialogs.messages.empty());
    }

    // A new user finds the bundled player, and an emulator on the search path, in one click.
    void firstUseOpensWhereTheProgramsAre() {
        TempFolder other;
        TempFolder onPath;
        fs::copy_file(QUORVANE_FAKE_EMULATOR, onPath / "zsnes");
        Form1Fixture fixture;
        fs::copy_file(QUORVANE_FAKE_EMULATOR, fixture.folder / "spcplay");
        const QByteArray path = qgetenv("PATH");
        // QVERIFY and QCOMPARE return from the test on failure, so only a scope guard is sure to
        // restore the process-wide PATH for the tests that follow.
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
        // Put in front, so that this zsnes is found before one installed on the machine.
        qputenv("PATH", QByteArray::fromStdString(onPath.path()) + ":" + path);
        Form1& form = fixture.Open();
        // A third folder, different from both program folders: a locator that merely followed
        // Text2 would open here and fail the checks below.
        form.Text2 = other.path();
        std::string title;
        std::string openedIn;
        QStringList listed;
        // The inner lambda runs after this one has returned, so it copies name; the two result
        // variables belong to the test and are captured by reference. Folder and rows are noted
        // before the choice is made.
        const auto seeAndChoose = [&](const char* name) {
            return [&, name](LocatorWindow& w) {
                openedIn = w.Folder();
                listed = Rows(w.findChild<QListWidget*>(QStringLiteral("File1")));
                ChooseFile(w, QString::fromLatin1(name));
            };
        };

        WhenLocatorOpens(seeAndChoose("spcplay"), &title);
        fixture.Find<QPushButton>("Command5")->click();
        QCOMPARE(openedIn, fixture.folder.path());
        QCOMPARE(listed, QStringList{QStringLiteral("spcplay")});
        QCOMPARE(Field(fixture, "Text5"), QString::fromStdString(fixture.folder / "spcplay"));

        WhenLocatorOpens(seeAndChoose("zsnes"), &title);
        fixture.Find<QPushButton>("Command3")->click();
        QCOMPARE(openedIn, onPath.path());
        QCOMPARE(Field(fixture, "Text3"), QString::fromStdString(onPath / "zsnes"));

        // Once located, each opens where the last choice was, as before.
        form.Text2 = other.path();
        // Both fields now hold a chosen path. The empty name matches no row, so each window is
        // cancelled and the fields stay as they are.
        for (const char* button : {"Command5", "Command3"}) {
            WhenLocatorOpens(seeAndChoose(""), &title);
            fixture.Find<QPushButton>(button)->click();
            QCOMPARE(openedIn, other.path());
        }
        // No zsnes on the search path: the first use opens where Text2 says.
        qputenv("PATH", path);
        // This text stands for an emulator not yet located. With the path chosen earlier still in
        // the field, the search path would not come into play.
        form.Text3->setText(QStringLiteral("zSNES dir"));
        WhenLocatorOpens(seeAndChoose(""), &title);
        fixture.Find<QPushButton>("Command3")->click();
        QCOMPARE(openedIn, other.path());
    }

    void cancelledLocatorsLeaveTheFieldsAlone() {
        TempFolder tmp;
        const std::string root = fs::canonical(tmp.path()).string();
        WriteFileBytes(root + "/zsnes.exe", "x");
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.Text2 = root;
        // The starting texts are saved rather than taken to be empty, so the test holds whatever
        // the fields show at first.
        const QString text3 = Field(fixture, "Text3");
        const QString text5 = Field(fixture, "Text5");
        const QString text6 = Field(fixture, "Text6");
        std::string title;
        const QString text1 = Field(fixture, "Text1");
        for (const char* button : {"Command3", "Command5", "Command6", "Command2"}) {
            // Selects a file, then cancels.
            WhenLocatorOpens(
                [](LocatorWindow& w) {
                    auto* list = w.findChild<QListWidget*>(QStringLiteral("File1"));
                    // The folder holds only zsnes.exe, which the patterns of other locators leave
                    // out, so a list may have no row to select.
                    if (list->count() > 0) {
                        list->setCurrentRow(0);
                    }
                    // This is the locator's own Cancel button. The "Command2" in the loop above is
                    // the main window's button for the ROM chooser.
                    w.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
                },
                &title);
            fixture.Find<QPushButton>(button)->click();
            // Without this check the test would also pass if no locator opened at all. Clearing
            // the title afterwards keeps one pass from vouching for the next.
            QVERIFY2(!title.empty(), button);
            title.clear();
        }
        QCOMPARE(Field(fixture, "Text3"), text3);
        QCOMPARE(Field(fixture, "Text5"), text5);
        QCOMPARE(Field(fixture, "Text6"), text6);
        QCOMPARE(Field(fixture, "Text1"), text1);
        QCOMPARE(form.Text12 + form.Text13, std::string());
        QCOMPARE(form.Text2, root);
        QCOMPARE(form.Text8, std::string());
    }
};

QTEST_MAIN(LocatorMainWindowTest)
#include "locator_main_window_test.moc"
