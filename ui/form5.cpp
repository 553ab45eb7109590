#include "form5.h"

Form5::Form5(const std::string& startFolder, QWidget* parent)
    : LocatorWindow(QStringLiteral("Locate your SPCPlay.exe"), "spcplay;spcplay.exe", startFolder,
                    parent) {
    setObjectName(QStringLiteral("Form5"));
}

void Form5::Confirm() {
    // Joined as listed: in the root folder this gives "//spcplay.exe", used unchanged.
    text5_ = Folder() + "/" + FileName();
    text2_ = Folder();
}
