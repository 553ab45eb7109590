/*
 * Shows message boxes and a folder chooser over the active window, converting between the
 * program's std::string and Qt's QString on the way.
 */
#include "qt_user_dialogs.h"

#include "path_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void QtUserDialogs::ShowMessage(const std::string& text, const std::string& title) {
    // Messages quote paths, whose bytes need not be UTF-8.
    QMessageBox::information(QApplication::activeWindow(), PathDisplayText(title),
                             PathDisplayText(text), QMessageBox::Ok);
}

// Blocks until the chooser closes; cancelling it gives an empty string.
std::string QtUserDialogs::ChooseFolder(const std::string& title, const std::string& startFolder) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                             QString::fromStdString(title),
                                             QString::fromStdString(startFolder))
        .toStdString();
}
