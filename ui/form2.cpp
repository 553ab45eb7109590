/*
 * Lets the user pick a ROM and passes the choice to the main window through RomChooserHost. A
 * click fills the window's fields with the file's path, ending and title, and the later actions
 * draw on them, so a click has to come first. Accepting writes the host's fields and closes the
 * dialog. A double-clicked archive is unpacked and its files are offered in Form8, whose
 * acceptance closes this window too.
 */
#include "form2.h"

#include "companion.h"
#include "companion_run.h"
#include "form7.h"
#include "form8.h"
#include "path_text.h"
#include "rom_chooser.h"
#include "rom_header.h"
#include "short_path.h"
#include "twips.h"
#include "unzip_folder.h"
#include "user_dialogs.h"
#include "zip_handover.h"

#include <QPushButton>

namespace {

QPushButton* SmallButton(const char* name, const char* caption, int left, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(TwipsRect(left, 2880, 1335, 255));
    // Push buttons in a dialog are auto-default, so Enter could press this one while it has the
    // focus.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The client area ends where the hidden title field would begin, so nothing of the kept
// state shows.
Form2::Form2(RomChooserHost& host, UserDialogs& dialogs, QWidget* parent)
    : LocatorWindow(QStringLiteral("Please select a Rom."), std::string(kRomFilePatterns),
                    host.Text2(), parent, 4455, 3240),
      host_(host),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("Form2"));
    CreateButtons();
}

void Form2::CreateButtons() {
    // The buttons start 1440 twips apart: the first ends at 120 + 1335 = 1455, which leaves 105
    // before the next at 1560.
    Command3 = SmallButton("Command3", "Add to Rom List", 120, this);
    Command4 = SmallButton("Command4", "ROM Info", 1560, this);
    Command5 = SmallButton("Command5", "Zip Directory", 3000, this);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3Click);
    connect(Command4, &QPushButton::clicked, this, &Form2::Command4Click);
    connect(Command5, &QPushButton::clicked, this, &Form2::Command5Click);
}

void Form2::Command1Click() {
    AcceptRomChoice();
}

void Form2::AcceptRomChoice() {
    const std::string name = FileName();
    // With no file selected, "OKAY!!" acts as a cancel and the host's fields stay as they were.
    if (name.empty()) {
        reject();
        return;
    }
    Label6 = HandOverRomChoice(host_, dialogs_, Folder(), name, Text1);
    accept();
}

std::string ReadClickedFileText(const std::string& folder, const std::string& name) {
    return IsZipName(name) ? std::string(kZipNotice) : ReadRomTitle(JoinFolderFile(folder, name));
}

std::string HandOverRomChoice(RomChooserHost& host, UserDialogs& dialogs, const std::string& folder,
                              const std::string& name, const std::string& keptTitle) {
    host.SetText2(folder);
    // Joined as listed: in the root folder the path holds "//".
    host.SetText1(ToShortPath(folder + "/" + name, dialogs));
    // Only an empty index becomes "0"; one already counting is kept.
    if (host.Label28().empty()) {
        host.SetLabel28("0");
    }
    const std::string longName = LongFileName(name);
    // The invalid-header text never reaches the host as a title: the long name takes its place, so
    // both fields then hold the same text.
    host.SetText12(keptTitle == kInvalidHeader ? longName : keptTitle);
    host.SetText13(longName);
    return longName;
}

void Form2::File1Click() {
    const std::string name = FileName();
    // "game.zip" gives "zip"; a name of fewer than three characters is kept whole.
    zip = PathFromText(PathToText(name).right(3));
    boo = JoinFolderFile(Folder(), name);
    Text2 = ReadClickedFileText(Folder(), name);
    Text1 = ChooserTitle(Text2);
}

void Form2::File1DblClick() {
    // Here IsZipName gets only the last three characters, while ReadClickedFileText gives it the
    // whole name, so it has to recognise both forms.
    if (IsZipName(zip)) {
        UnpackZip();
    } else {
        AcceptRomChoice();
    }
}

void Form2::Command3Click() {
    const std::string name = FileName();
    if (name.empty()) {
        return;
    }
    // Joined as "OKAY!!" joins them.
    Label7 = ToShortPath(Folder() + "/" + name, dialogs_);
    Label6 = LongFileName(name);
    host_.AddToRomList({Label7, Label6, Text1 == kInvalidHeader ? Label6 : Text1});
}

void Form2::Command4Click() {
    Form7 info(boo, this);
    info.exec();
}

void Form2::Command5Click() {
    ShowUnpackedFiles();
}

void Form2::UnpackZip() {
    const std::string folder = UnzipFolder();
    if (!MakeUnzipFolder()) {
        dialogs_.ShowMessage("Could not make the unzip folder " + folder, "Error!");
        return;
    }
    // From here until the next click this field holds the archive's path instead of its ending.
    // The path comes from boo, which stays unchanged.
    zip = ToShortPath(boo, dialogs_);
    const UnzipLaunch launch = BuildUnzipLaunch(
        FindCompanion(std::string(kUnzipProgramName), host_.ProgramFolder()), zip, folder);
    // Files unpacked before stay choosable when the unpacker is missing.
    std::shared_ptr<CompanionRun> unpacking = CompanionRun::Start(launch.program, launch.arguments);
    if (unpacking == nullptr) {
        dialogs_.ShowMessage("Could not start pkunzip", "Error!");
    }
    ShowUnpackedFiles(std::move(unpacking));
}

// A file chosen there is the ROM: the chooser closes too.
void Form2::ShowUnpackedFiles(std::shared_ptr<CompanionRun> unpacking) {
    Form8 contents(host_, dialogs_, this, std::move(unpacking));
    if (contents.exec() == QDialog::Accepted) {
        accept();
    }
}
