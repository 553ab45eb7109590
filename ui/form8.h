#pragma once

#include <QDialog>

#include <memory>
#include <string>

class CompanionRun;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QShowEvent;
class RomChooserHost;
class UserDialogs;

// "Choose what file to open...": the files unpacked from zip archives. A double-click on
// one makes it the main window's ROM; the folder keeps its files until "Delete now.".
// Opened while an unpacking runs, it lists the folder again when the unpacker ends, and
// shows the unpacker's message when it failed.
class Form8 final : public QDialog {
    Q_OBJECT

public:
    Form8(RomChooserHost& host, UserDialogs& dialogs, QWidget* parent = nullptr,
          std::shared_ptr<CompanionRun> unpacking = nullptr);
    ~Form8() override;

    QListWidget* File1;
    QPushButton* Command1;  // "Refresh"
    QPushButton* Command3;  // "Delete now."
    QPushButton* Command2;  // "Cancel"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateWidgets();
    void ConnectWidgets();
    void FormLoad();
    void FillFileList();
    void Command1Click();
    void Command3Click();
    void Command2Click();
    void File1DblClick(QListWidgetItem* item);
    void UnpackingEnded();

    RomChooserHost& host_;
    UserDialogs& dialogs_;
    std::string folder_;
    std::shared_ptr<CompanionRun> unpacking_;
    // False when the folder had to be made at loading: the window then stays where its
    // layout puts it.
    bool centre_ = true;
    bool placed_ = false;
};
