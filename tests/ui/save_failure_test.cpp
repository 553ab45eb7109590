// A save that fails (a read-only folder, a full disk) is told once, with the file and the
// reason, and what the files held before stays.

#include "form1_fixture.h"
#include "ini_file.h"
#include "list_clicks.h"
#include "rom_list.h"
#include "save_notice.h"
#include "window_waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Saves of the named files fail at one step, with one errno, while it lives.
class FailingSaves {
public:
    // The hook captures the paths, step and errno by value, so it does not depend on the
    // constructor's arguments after it returns. It answers with the errno for a listed path at the
    // chosen step and with 0 otherwise. Paths are compared as plain strings, so they must be spelt
    // just as the program passes them.
    FailingSaves(Strings paths, SaveStep step, int error) {
        SetSaveFaultForTesting([=](const std::string& path, SaveStep at) {
            for (const std::string& p : paths) {
                if (p == path && at == step) {
                    return error;
                }
            }
            return 0;
        });
    }
    // Passes a null hook instead of putting back an earlier one, so two of these objects should
    // not overlap.
    ~FailingSaves() { SetSaveFaultForTesting(nullptr); }
    // A copy would clear the hook in its destructor while the first object still counts on it.
    FailingSaves(const FailingSaves&) = delete;
    FailingSaves& operator=(const FailingSaves&) = delete;
};

// Builds one whole entry as dialogs.Texts() lists it, for example "Could not save /a/b: Is a
// directory. | Quorvane".
std::string Told(const std::string& path, const char* reason) {
    return "Could not save " + path + ": " + reason + ". | Quorvane";
}

// One way for a save to fail: step and error go to FailingSaves, and reason is the wording then
// expected in the message. It is written out, not derived from error, so the tests check the text
// itself.
struct Fault {
    const char* what;
    SaveStep step;
    int error;
    const char* reason;
};

const Fault kFaults[] = {
    {"read-only folder", SaveStep::kCreate, EROFS, "Read-only file system"},
    {"full disk", SaveStep::kWrite, ENOSPC, "No space left on device"},
};

}  // namespace

// Each test builds its own Form1Fixture, and those that loop over kFaults build one per fault, so
// messages and files start fresh each time.
class SaveFailureTest final : public QObject {
    Q_OBJECT

private slots:
    void settingsAtExitAndThePictureFolder() {
        for (const Fault& fault : kFaults) {
            Form1Fixture fixture;
            const std::string settings = fixture.locations.settingsPath;
            const std::string before = "[General]\n1=1\npicfold=/old\n";
            fixture.WriteSettings(before);
            fs::create_directory(fixture.folder / "pictures");
            // Differs from the stored /old, so that choosing the folder gives the form a change to
            // save.
            fixture.dialogs.folderReply = fixture.folder / "pictures";
            {
                // The inner block ends the fault before the later part, which needs a save that
                // works.
                FailingSaves failing({settings}, fault.step, fault.error);
                Form1& form = fixture.Open();
                fixture.Find<QPushButton>("Command12")->click();
                QCOMPARE(fixture.dialogs.Texts(), Strings{Told(settings, fault.reason)});
                fixture.Find<QPushButton>("Command12")->click();
                form.close();  // the settings save at exit fails too: still one message
                QCOMPARE(fixture.dialogs.Texts(), Strings{Told(settings, fault.reason)});
            }
            QCOMPARE(fixture.SettingsText(), before);
            // A failed save must not leave a file with "quorvane-save" in its name next to the
            // settings.
            for (const auto& entry : fs::directory_iterator(fixture.folder.path())) {
                QVERIFY2(
                    entry.path().filename().string().find("quorvane-save") == std::string::npos,
                    fault.what);
            }

            // Once saves go through again, a later failure is told again.
            fixture.dialogs.messages.clear();
            Form1& form = fixture.Open();
            form.Check6->click();  // the file is not restored: only a change is written
            form.close();
            QVERIFY(fixture.dialogs.messages.empty());
            // The fallback "none" would show that the key was never written, so this proves that
            // the save in between went through.
            QCOMPARE(ReadIniValue(settings, "General", "6", "none"), std::string("1"));
            FailingSaves failing({settings}, fault.step, fault.error);
            fixture.Open().close();
            // The same text as before is expected again: the save that worked in between ends the
            // silence about this file.
            QCOMPARE(fixture.dialogs.Texts(), Strings{Told(settings, fault.reason)});
        }
    }

    // A quit that the session asks for (a signal) has no one to answer a message.
    void closeOnRequestShowsNoMessage() {
        Form1Fixture fixture;
        fixture.WriteSettings("[General]\n1=1\n");
        FailingSaves failing({fixture.locations.settingsPath}, SaveStep::kWrite, ENOSPC);
        Form1& form = fixture.Open();
        // The window has to be up first, or the check that it is hidden would pass without any
        // closing.
        QVERIFY(Show(form));
        form.CloseOnRequest();
        QVERIFY(!form.isVisible());
        QVERIFY(fixture.dialogs.messages.empty());
        QCOMPARE(fixture.SettingsText(), std::string("[General]\n1=1\n"));
    }

    void romListChanges() {
        for (const Fault& fault : kFaults) {
            Form1Fixture fixture;
            const std::string file = fixture.locations.romListPath;
            RomList list = AddRomEntry(file, {}, {"/roms/A.SMC", "A", "a"});
            // The second call takes over the list that the first returned, so the file holds both
            // entries before the fault is set.
            list = AddRomEntry(file, std::move(list), {"/roms/B.SMC", "B", "b"});
            const std::string before = ReadFileBytes(file);
            Form1& form = fixture.Open();
            QVERIFY(Show(form));
            // The playlist is made to fail as well, so an unneeded save of it would show up as a
            // second message.
            FailingSaves failing({file, fixture.locations.playlistPath}, fault.step, fault.error);
            for (const char* path : {"/roms/C.SMC", "/roms/D.SMC"}) {
                form.Text1->setText(QString::fromLatin1(path));
                fixture.Find<QPushButton>("Command13")->click();
            }
            QVERIFY(ClickRow(form.header, 0));
            fixture.Find<QPushButton>("Command9")->click();
            // Two stored rows and two added ones, less the one removed, make 3.
            QCOMPARE(RowCount(form.header), 3);  // the session goes on with the change
            // Three changes failed to save, yet the file is named once.
            QCOMPARE(fixture.dialogs.Texts(), Strings{Told(file, fault.reason)});
            QCOMPARE(ReadFileBytes(file), before);
        }
    }

    void clearThatCannotRemoveTheFile() {
        Form1Fixture fixture;
        const std::string roms = fixture.locations.romListPath;
        const std::string plays = fixture.locations.playlistPath;
        AddRomEntry(roms, {}, {"/roms/A.SMC", "A", "a"});
        WriteFileBytes(plays, "[Real Name]\n0=A\n[Plays]\n0=/m/A.SPC\n#=0\n");
        const std::string romsBefore = ReadFileBytes(roms);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        // Set only after both files are written and the form is open, so that just the removals
        // fail.
        FailingSaves failing({roms, plays}, SaveStep::kRemove, EROFS);
        // The second round fails in the same way and must add no message for either file.
        for (int i = 0; i < 2; ++i) {
            fixture.Find<QPushButton>("Command4")->click();
            QTest::mouseClick(form.Picture2, Qt::LeftButton);
        }
        // The outer parentheses keep the macro from splitting its arguments at the comma between
        // the two entries, as braces do not protect it.
        QCOMPARE(fixture.dialogs.Texts(), (Strings{Told(roms, "Read-only file system"),
                                                   Told(plays, "Read-only file system")}));
        QCOMPARE(ReadFileBytes(roms), romsBefore);
        QCOMPARE(ReadFileBytes(plays), std::string("[Real Name]\n0=A\n[Plays]\n0=/m/A.SPC\n#=0\n"));
    }

    void playlistChanges() {
        for (const Fault& fault : kFaults) {
            Form1Fixture fixture;
            const std::string file = fixture.locations.playlistPath;
            WriteFileBytes(file, "[Real Name]\n0=A\n[Plays]\n0=/m/A.SPC\n#=0\n");
            Form1& form = fixture.Open();
            QVERIFY(Show(form));
            // The two additions and the deletion below all meet this fault, but only the first may
            // be told.
            FailingSaves failing({file}, fault.step, fault.error);
            form.Text6->setText(QStringLiteral("/m/B.SPC"));
            form.Text8.assign(1, 'B');  // not = "B": GCC 12 warns falsely of overlap (-Wrestrict)
            form.Command10->click();
            form.Command10->click();
            QVERIFY(ClickRow(form.List1, 0));
            form.mnudel->trigger();
            QCOMPARE(fixture.dialogs.Texts(), Strings{Told(file, fault.reason)});
            QCOMPARE(ReadFileBytes(file),
                     std::string("[Real Name]\n0=A\n[Plays]\n0=/m/A.SPC\n#=0\n"));
        }
    }

    // A list file that is not a file at all is told as such.
    void listFileThatIsAFolder() {
        Form1Fixture fixture;
        // No fault is set here: the directory standing in the file's place makes the real save
        // fail.
        fs::create_directory(fixture.locations.romListPath);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        form.Text1->setText(QStringLiteral("/roms/A.SMC"));
        fixture.Find<QPushButton>("Command13")->click();
        QCOMPARE(fixture.dialogs.Texts(),
                 Strings{Told(fixture.locations.romListPath, "Is a directory")});
        // The failed save must not have replaced the directory with a file.
        QVERIFY(fs::is_directory(fixture.locations.romListPath));
    }
};

QTEST_MAIN(SaveFailureTest)
#include "save_failure_test.moc"
