#pragma once

#include "locator_window.h"

#include <string>

// "Locate your SPCPlay.exe": finds the player program, named spcplay or spcplay.exe.
class Form5 final : public LocatorWindow {
    Q_OBJECT

public:
    explicit Form5(const std::string& startFolder, QWidget* parent = nullptr);

    // After "OKAY!!": the program's path (folder + "/" + file name) and its folder.
    const std::string& Text5() const { return text5_; }
    const std::string& Text2() const { return text2_; }

private:
    void Confirm() override;

    std::string text5_;
    std::string text2_;
};
