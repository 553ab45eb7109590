#include "qt_user_dialogs.h"

#include "folder_chooser.h"
#include "path_text.h"

#include <QApplication>
#include <QMessageBox>

void QtUserDialogs::ShowMessage(const std::string& text, const std::string& title) {
    // Messages quote paths, whose bytes need not be UTF-8.
    QMessageBox::information(QApplication::activeWindow(), PathDisplayText(title),
                             PathDisplayText(text), QMessageBox::Ok);
}

std::string QtUserDialogs::ChooseFolder(const std::string& title, const std::string& startFolder) {
    // The toolkit's own file dialog holds names as text and leaves out those that are not
    // UTF-8; this one keeps their bytes.
    FolderChooser chooser(PathDisplayText(title), startFolder, QApplication::activeWindow());
    return chooser.exec() == QDialog::Accepted ? chooser.Chosen() : std::string();
}
