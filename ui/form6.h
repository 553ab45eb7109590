#pragma once

#include "locator_window.h"

#include <string>

class QLabel;
class UserDialogs;

// "Locate Sound File...": finds a sound file or save state for the player.
class Form6 final : public LocatorWindow {
    Q_OBJECT

public:
    Form6(const std::string& savedDir, UserDialogs& dialogs, QWidget* parent = nullptr);

    // After "OKAY!!": the folder, the file's short path ("" after "File not found!") and
    // its name without the last four characters.
    const std::string& Text2() const { return text2_; }
    const std::string& Text6() const { return text6_; }
    const std::string& Text8() const { return text8_; }

private:
    void Confirm() override;

    UserDialogs& dialogs_;
    // Scratch fields of the name-without-extension step, below the visible area.
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;

    std::string text2_;
    std::string text6_;
    std::string text8_;
};
