#pragma once

#include "form2.h"

#include <string>

class Form1;

// The main window's fields as the ROM chooser and the zip contents window read and write
// them. (The window's own fields Text2 and Label28 share these names, so the window
// cannot be the host itself.)
class Form1ChooserHost final : public RomChooserHost {
public:
    explicit Form1ChooserHost(Form1& window) : window_(window) {}

    std::string Text2() const override;
    void SetText2(const std::string& folder) override;
    void SetText1(const std::string& romPath) override;
    void SetText12(const std::string& title) override;
    void SetText13(const std::string& longName) override;
    std::string Label28() const override;
    void SetLabel28(const std::string& count) override;
    void AddToRomList(const RomEntry& entry) override;
    std::string ProgramFolder() const override;

private:
    Form1& window_;
};
