/*
 * Lets the user pick a sound file or save state and, on confirmation, stores its folder, short
 * path and shortened name for the caller to read.
 */
#include "form6.h"

#include "path_text.h"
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

// Counts code points, not bytes: an accented letter stored as two UTF-8 bytes counts as one.
int CharacterCount(const std::string& utf8) {
    return static_cast<int>(PathToText(utf8).toUcs4().size());
}

}  // namespace

Form6::Form6(const std::string& savedDir, UserDialogs& dialogs, QWidget* parent)
    : LocatorWindow(QStringLiteral("Locate Sound File..."),
                    "*.spc;*.zst;*.zs1;*.zs2;*.zs3;*.zs4;*.zs5;*.zs6;*.zs7;*.zs8;*.zs9", savedDir,
                    parent),
      dialogs_(dialogs),
      Label1(ScratchLabel("Label1", 120, this)),
      Label2(ScratchLabel("Label2", 1560, this)),
      Label3(ScratchLabel("Label3", 3000, this)) {
    setObjectName(QStringLiteral("Form6"));
}

void Form6::Confirm() {
    const std::string name = FileName();
    text2_ = Folder();
    // Joined as listed, without looking at the folder's last character.
    text6_ = ToShortPath(Folder() + "/" + name, dialogs_);

    // A name shorter than four characters gives "" rather than failing.
    Label1->setText(PathToText(name));
    // Length without a dot and three-letter extension: "track.spc" has 9 characters and gives 5.
    // The label is only a scratch field; text8_ comes from LongFileName.
    Label2->setText(QString::number(CharacterCount(name) - 4));
    text8_ = LongFileName(name);
    Label3->setText(PathToText(text8_));
}
