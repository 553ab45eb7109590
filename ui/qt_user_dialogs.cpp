#include "qt_user_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

void QtUserDialogs::ShowMessage(const std::string& text, const std::string& title) {
    QMessageBox::information(QApplication::activeWindow(), QString::fromStdString(title),
                             QString::fromStdString(text), QMessageBox::Ok);
}

std::string QtUserDialogs::ChooseFolder(const std::string& title, const std::string& startFolder) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                             QString::fromStdString(title),
                                             QString::fromStdString(startFolder))
        .toStdString();
}
