/*
 * Lists *.bmp files in a locator window and stores the folder shown before accepting, without
 * checking a selection.
 */
#include "folder_chooser.h"

FolderChooser::FolderChooser(const QString& title, const std::string& startFolder,
                             QWidget* parent)
    : LocatorWindow(title, "*.bmp", startFolder, parent) {
    setObjectName(QStringLiteral("FolderChooser"));
}

void FolderChooser::Command1Click() {
    chosen_ = Folder();
    accept();
}
