#pragma once

#include "locator_window.h"

#include <string>

class QLabel;
class UserDialogs;

// What choosing a sound file hands to the main window: the folder, the file's short path
// ("" after "File not found!") and its name without the last four characters.
struct SoundFileChoice {
    std::string folder;
    std::string shortPath;
    std::string nameWithoutExtension;
};
SoundFileChoice ChooseSoundFile(const std::string& folder, const std::string& name,
                                UserDialogs& dialogs);

// "Locate Sound File...": finds a sound file or save state for the player.
class Form6 final : public LocatorWindow {
    Q_OBJECT

public:
    Form6(const std::string& savedDir, UserDialogs& dialogs, QWidget* parent = nullptr);

    // After "OKAY!!": the folder, the file's short path and its name without the last four
    // characters.
    const SoundFileChoice& Choice() const { return choice_; }
    const std::string& Text2() const { return choice_.folder; }
    const std::string& Text6() const { return choice_.shortPath; }
    const std::string& Text8() const { return choice_.nameWithoutExtension; }

private:
    void Confirm() override;

    UserDialogs& dialogs_;
    // Scratch fields of the name-without-extension step, below the visible area.
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;

    SoundFileChoice choice_;
};
