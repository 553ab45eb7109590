#pragma once

#include <string>

// Message boxes and the folder chooser go through this, so that tests read what a user
// would see and answer without a modal loop. The program's own one shows real dialogs.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // A modal message with a single OK button.
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
    // The chosen folder as its bytes, or "" when the user cancels.
    virtual std::string ChooseFolder(const std::string& title, const std::string& startFolder) = 0;
};
