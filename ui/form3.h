#pragma once

#include "locator_window.h"

#include <string>

// "Locate your zSNES.exe": finds the emulator program, named zsnes or zsnes.exe.
class Form3 final : public LocatorWindow {
    Q_OBJECT

public:
    explicit Form3(const std::string& startFolder, QWidget* parent = nullptr);

    // After "OKAY!!": the program's path (folder + "/" + file name) and its folder.
    const std::string& Text3() const { return text3_; }
    const std::string& Text2() const { return text2_; }

private:
    void Confirm() override;

    std::string text3_;
    std::string text2_;
};
