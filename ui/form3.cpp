#include "form3.h"

Form3::Form3(const std::string& startFolder, QWidget* parent)
    : LocatorWindow(QStringLiteral("Locate your zSNES.exe"), "zsnes;zsnes.exe", startFolder,
                    parent) {
    setObjectName(QStringLiteral("Form3"));
}

void Form3::Confirm() {
    // Joined as listed: in the root folder this gives "//zsnes.exe", used unchanged.
    text3_ = Folder() + "/" + FileName();
    text2_ = Folder();
}
