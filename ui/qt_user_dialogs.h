#pragma once

#include "user_dialogs.h"

class QWidget;

// The program's own dialogs: real message boxes and the picture browser's folder chooser.
class QtUserDialogs final : public UserDialogs {
public:
    void ShowMessage(const std::string& text, const std::string& title) override;
    std::string ChooseFolder(const std::string& title, const std::string& startFolder) override;
};
