#include "form5.h"

Form5::Form5(const std::string& savedDir, QWidget* parent)
    : LocatorWindow(QStringLiteral("Locate your SPCPlay.exe"), "spcplay.exe", savedDir, parent) {
    setObjectName(QStringLiteral("Form5"));
}

void Form5::Confirm() {
    // Joined as listed: in the root folder this gives "//spcplay.exe", used unchanged.
    text5_ = Folder() + "/" + FileName();
    text2_ = Folder();
}
