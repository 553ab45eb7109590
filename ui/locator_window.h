#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QShowEvent;

// The modal file-choosing window: a drive list, a folder list in which a single click
// opens a folder, the folder's files that match the window's name patterns, "OKAY!!" and
// "Cancel". Each window built on it is made afresh every time it is opened.
class LocatorWindow : public QDialog {
    Q_OBJECT

public:
    // The folder the lists show, and the selected file name ("" while none is selected).
    const std::string& Folder() const { return folder_; }
    std::string FileName() const;

    // Opens a folder as a click in the folder list does: the drive list follows, the file
    // list shows the folder's files with nothing selected. A folder that cannot be
    // opened leaves the lists where they are.
    void SetFolder(const std::string& folder);

protected:
    // patterns: ";"-separated name patterns, letter case ignored. startFolder: where the
    // lists open ("" for the process's current folder; a folder that no longer exists
    // opens in its nearest existing parent). The size is the client area's, in twips.
    LocatorWindow(const QString& title, std::string patterns, const std::string& startFolder,
                  QWidget* parent, int widthTwips = 4440, int heightTwips = 2835);

    // "OKAY!!": with a file selected, Confirm() and close; otherwise nothing happens.
    virtual void Command1Click();
    // "Cancel": close, nothing written.
    void Command2Click();
    virtual void File1Click() {}
    // A double-click on a file is "OKAY!!".
    virtual void File1DblClick();
    // Keeps what the window hands back; called with a file selected.
    virtual void Confirm() {}

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QComboBox* Drive1;
    QListWidget* Dir1;
    QListWidget* File1;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    void CreateWidgets(int widthTwips, int heightTwips);
    void ConnectWidgets();
    void Drive1Change(int index);
    void Dir1Click(QListWidgetItem* item);
    void FillDriveList();
    void FillFolderList();
    void FillFileList();

    std::string patterns_;
    std::string folder_;
    bool centred_ = false;
    // Set by the second press of a double-click in the folder list: its first click has
    // opened the folder already, and the rebuilt list has another entry under the mouse.
    bool secondClickOfDouble_ = false;
};
