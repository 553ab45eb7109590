/*
 * Lets the user find a sound file and keeps its folder, short path and shortened name for the
 * caller to read after the dialog closes. Confirm does the work through ChooseSoundFile, which
 * needs no window, and copies the steps into three hidden labels.
 */
#include "form6.h"

#include "path_text.h"
#include "player_command.h"
#include "rom_chooser.h"
#include "short_path.h"
#include "twips.h"

#include <QLabel>

namespace {

QLabel* ScratchLabel(const char* name, int left, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(TwipsRect(left, 2880, 1335, 255));
    label->hide();
    return label;
}

// Counts code points, not bytes: "é" takes two bytes in UTF-8 but counts as one.
int CharacterCount(const std::string& utf8) {
    return static_cast<int>(PathToText(utf8).toUcs4().size());
}

}  // namespace

Form6::Form6(const std::string& savedDir, UserDialogs& dialogs, QWidget* parent)
    : LocatorWindow(QStringLiteral("Locate Sound File..."), std::string(kSoundFilePatterns),
                    savedDir, parent),
      dialogs_(dialogs),
      Label1(ScratchLabel("Label1", 120, this)),
      Label2(ScratchLabel("Label2", 1560, this)),
      Label3(ScratchLabel("Label3", 3000, this)) {
    setObjectName(QStringLiteral("Form6"));
}

SoundFileChoice ChooseSoundFile(const std::string& folder, const std::string& name,
                                UserDialogs& dialogs) {
    // Joined as listed, without looking at the folder's last character. A name shorter
    // than four characters gives "" rather than failing.
    return {folder, ToShortPath(folder + "/" + name, dialogs), LongFileName(name)};
}

void Form6::Confirm() {
    const std::string name = FileName();
    choice_ = ChooseSoundFile(Folder(), name, dialogs_);
    Label1->setText(PathToText(name));
    // "song.spc" gives 8 - 4 = 4. A name of three characters shows -1 and nothing fails.
    Label2->setText(QString::number(CharacterCount(name) - 4));
    Label3->setText(PathToText(choice_.nameWithoutExtension));
}
