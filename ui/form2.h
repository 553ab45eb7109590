#pragma once

#include "locator_window.h"
#include "rom_list.h"

#include <memory>
#include <string>

class CompanionRun;

class QPushButton;
class UserDialogs;

// The main window's fields that the ROM chooser and the windows it opens read and write.
// The main window implements it; a test gives its own.
class RomChooserHost {
public:
    virtual ~RomChooserHost() = default;
    // The folder where every file-choosing window opens.
    virtual std::string Text2() const = 0;
    virtual void SetText2(const std::string& folder) = 0;
    // The ROM field.
    virtual void SetText1(const std::string& romPath) = 0;
    // The title and long file name kept for the ROM list's "Add".
    virtual void SetText12(const std::string& title) = 0;
    virtual void SetText13(const std::string& longName) = 0;
    // The ROM list's next index.
    virtual std::string Label28() const = 0;
    virtual void SetLabel28(const std::string& count) = 0;
    // Appends an entry to the ROM list and its file.
    virtual void AddToRomList(const RomEntry& entry) = 0;
    // Where the companions are: the program's folder, or an installed program's private one.
    virtual std::string ProgramFolder() const = 0;
};

// What a click on a file of the chooser reads: the internal title of a ROM image, or the
// zip notice for an archive.
std::string ReadClickedFileText(const std::string& folder, const std::string& name);

// What "OKAY!!" hands to the main window for a file of a folder: the folder, the file's
// short path, the title kept for it (ChooserTitle of what the click read; the long name
// for an invalid header) and its long name, which it returns.
std::string HandOverRomChoice(RomChooserHost& host, UserDialogs& dialogs, const std::string& folder,
                              const std::string& name, const std::string& keptTitle);

// "Please select a Rom.": picks a ROM image for the emulator. A click on a file reads its
// internal title; "OKAY!!" hands the file, its title and long name to the main window.
class Form2 final : public LocatorWindow {
    Q_OBJECT

public:
    Form2(RomChooserHost& host, UserDialogs& dialogs, QWidget* parent = nullptr);

    // "OKAY!!", and a double-click on a file that is not a zip archive.
    void AcceptRomChoice();

    // State of this opening, all "" until a file is clicked.
    std::string zip;     // last three characters of the clicked name; an unpacked archive's path
    std::string boo;     // full path of the file last clicked
    std::string Text2;   // the title as read, or the zip notice
    std::string Text1;   // the title as kept: lower case, or "< Not a valid Header! >"
    std::string Label6;  // long file name of the selected file
    std::string Label7;  // short path of the selected file

private:
    void CreateButtons();
    void Command1Click() override;
    void File1Click() override;
    void File1DblClick() override;
    // "Add to Rom List": adds the selected file to the ROM list; the window stays open.
    void Command3Click();
    // "ROM Info": the ROM Information window for the file last clicked.
    void Command4Click();
    // "Zip Directory": the files unpacked from archives so far.
    void Command5Click();
    // A double-click on a zip archive: unpack it and show its files.
    void UnpackZip();
    void ShowUnpackedFiles(std::shared_ptr<CompanionRun> unpacking = nullptr);

    RomChooserHost& host_;
    UserDialogs& dialogs_;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
};
