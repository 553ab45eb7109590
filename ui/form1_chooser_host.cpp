/*
 * Carries the ROM chooser's reads and writes to the main window: each call goes straight to a
 * field or method of the Form1 it was built with, so nothing is stored here and the window must
 * outlive this object.
 */
#include "form1_chooser_host.h"

#include "form1.h"
#include "path_text.h"

#include <QLineEdit>

std::string Form1ChooserHost::Text2() const {
    return window_.Text2;
}

void Form1ChooserHost::SetText2(const std::string& folder) {
    window_.Text2 = folder;
}

void Form1ChooserHost::SetText1(const std::string& romPath) {
    SetPathText(window_.Text1, romPath);
}

void Form1ChooserHost::SetText12(const std::string& title) {
    window_.Text12 = title;
}

void Form1ChooserHost::SetText13(const std::string& longName) {
    window_.Text13 = longName;
}

// The count is the ROM list's: the list is filled before it is read or set.
std::string Form1ChooserHost::Label28() const {
    window_.FillLists();
    return window_.Label28;
}

void Form1ChooserHost::SetLabel28(const std::string& count) {
    window_.FillLists();
    window_.Label28 = count;
}

void Form1ChooserHost::AddToRomList(const RomEntry& entry) {
    window_.AddToRomList(entry);
}

// What the chooser receives as its program folder is the companionFolder of the window's
// locations.
std::string Form1ChooserHost::ProgramFolder() const {
    return window_.Locations().companionFolder;
}
