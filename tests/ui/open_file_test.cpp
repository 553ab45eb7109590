// A file given to the program to open, as a file manager's "Open with" gives it: a ROM image
// lands in the ROM field as the ROM chooser puts it there, a sound file in the sound-file
// field as its locator does; anything else is told and changes nothing.

#include "form1_fixture.h"
#include "path_text.h"
#include "rom_fixture.h"

#include <QLineEdit>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rom_fixtures::RomImage;

// What opening a file can change in the window.
struct Fields {
    std::string romField, text2, text12, text13, label28, soundField, text8;
    int tab = 0;
    bool operator==(const Fields&) const = default;
};

Fields Read(Form1& form) {
    return {PathText(form.Text1), form.Text2,           form.Text12, form.Text13,
            form.Label28,         PathText(form.Text6), form.Text8,  form.SSTab1->currentIndex()};
}

QString Show(const Fields& f) {
    return QString::fromStdString("rom=" + f.romField + " dir=" + f.text2 + " title=" + f.text12 +
                                  " long=" + f.text13 + " count=" + f.label28 +
                                  " sound=" + f.soundField + " name=" + f.text8 +
                                  " tab=" + std::to_string(f.tab));
}

}  // namespace

class OpenFileTest final : public QObject {
    Q_OBJECT

private slots:
    // Each kind of file the chooser or the locator lists, named as a user names it.
    void filesThatOpen() {
        Form1Fixture fixture;
        const std::string roms = fixture.folder / "roms";
        const std::string songs = fixture.folder / "songs";
        fs::create_directories(roms);
        fs::create_directories(songs);
        WriteFileBytes(roms + "/Sky Racer.smc", RomImage("SKY RACER"));
        WriteFileBytes(roms + "/STARPILOT.SFC", RomImage("STAR PILOT"));
        WriteFileBytes(roms + "/blank.fig", std::string(100, '\0'));
        WriteFileBytes(roms + "/Games.zip", "PK\x03\x04");
        WriteFileBytes(songs + "/Town Theme.spc", "SNES-SPC700");
        WriteFileBytes(songs + "/save.zs3", "ZSNES");

        // The ROM cases set the ROM field, the folder, title, long name and count; the sound
        // cases the folder, sound-file field and name. Everything else stays.
        struct Case {
            std::string given;  // absolute, or from the current folder
            bool rom;
            std::string field, folder, title, name;
        };
        const Case cases[] = {
            {"roms/Sky Racer.smc", true, roms + "/Sky Racer.smc", roms, "sky racer", "Sky Racer"},
            {roms + "/STARPILOT.SFC", true, roms + "/STARPILOT.SFC", roms, "star pilot",
             "STARPILOT"},
            // No title to read: the long name is kept instead, as the chooser keeps it.
            {"songs/../roms/./blank.fig", true, roms + "/blank.fig", roms, "blank", "blank"},
            {"roms/Games.zip", true, roms + "/Games.zip", roms,
             "zip file - double click on file box to unzip.", "Games"},
            {"songs/Town Theme.spc", false, songs + "/Town Theme.spc", songs, "", "Town Theme"},
            {songs + "/save.zs3", false, songs + "/save.zs3", songs, "", "save"},
        };
        const fs::path before = fs::current_path();
        fs::current_path(fixture.folder.path());
        for (const Case& c : cases) {
            Form1Fixture window;
            Form1& form = window.Open();
            form.SSTab1->setCurrentIndex(2);
            form.Check26->SetValue(1);  // tab sounds on: a change by the program still makes none
            const int tabSounds = TabSounds(form);
            Fields expected = Read(form);
            expected.text2 = c.folder;
            if (c.rom) {
                expected.romField = c.field;
                expected.text12 = c.title;
                expected.text13 = c.name;
                expected.label28 = "0";
                expected.tab = 0;
            } else {
                expected.soundField = c.field;
                expected.text8 = c.name;
                expected.tab = 1;
            }
            form.OpenFile(c.given);
            QVERIFY2(Read(form) == expected, qPrintable(QString::fromStdString(c.given) +
                                                        QStringLiteral(": ") + Show(Read(form))));
            QCOMPARE(window.dialogs.Texts(), std::vector<std::string>());
            QCOMPARE(TabSounds(form), tabSounds);
        }
        fs::current_path(before);
    }

    // What cannot be opened is said, with why, and nothing in the window changes.
    void filesThatDoNot() {
        Form1Fixture fixture;
        const std::string root = fixture.folder / "given";
        fs::create_directories(root + "/folder.smc");
        QCOMPARE(mkfifo((root + "/pipe.smc").c_str(), 0600), 0);
        WriteFileBytes(root + "/notes.txt", "text");
        WriteFileBytes(root + "/locked.smc", RomImage("LOCKED"));
        fs::permissions(root + "/locked.smc", fs::perms::none);
        // Opens, but its first read fails, as on a failing disk: also for the superuser.
        fs::create_symlink("/proc/self/mem", root + "/failing.smc");

        struct Case {
            std::string name;
            std::string why;
        };
        std::vector<Case> cases = {
            {"missing.smc", "there is no such file."},
            {"folder.smc", "it is a folder."},
            {"folder.smc/", "it is a folder."},
            {"pipe.smc", "it is not a plain file."},
            {"failing.smc", "it cannot be read (Input/output error)."},
            {"notes.txt",
             "Quorvane opens ROM images (*.smc;*.fig;*.1;*.a;*.jap;*.usa;*.sfc;*.zip) and sound "
             "files (*.spc;*.zst;*.zs1;*.zs2;*.zs3;*.zs4;*.zs5;*.zs6;*.zs7;*.zs8;*.zs9)."},
            {"", "there is no such file."},
        };
        if (geteuid() != 0) {  // the superuser reads any file
            cases.push_back({"locked.smc", "it cannot be read (Permission denied)."});
        }
        Form1& form = fixture.Open();
        form.SSTab1->setCurrentIndex(2);
        const Fields before = Read(form);
        for (const Case& c : cases) {
            const std::string path = c.name.empty() ? std::string() : root + "/" + c.name;
            fixture.dialogs.messages.clear();
            form.OpenFile(path);
            QCOMPARE(
                fixture.dialogs.Texts(),
                std::vector<std::string>{"Cannot open " + path + ": " + c.why + " | Quorvane"});
            QVERIFY2(Read(form) == before, qPrintable(QString::fromStdString(c.name)));
        }
    }
};

QTEST_MAIN(OpenFileTest)
#include "open_file_test.moc"
