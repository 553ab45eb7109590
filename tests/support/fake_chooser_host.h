/*
 * Stands in for the main window behind RomChooserHost: the setters store into public strings and
 * the getters read them back, so a test can preset what the code under test reads and afterwards
 * look at what it wrote.
 */
#pragma once

#include "form2.h"

#include <string>
#include <vector>

// The main window's fields, as the ROM chooser and the zip contents window see them.
class FakeMainWindow final : public RomChooserHost {
public:
    std::string Text2() const override { return text2; }
    void SetText2(const std::string& folder) override { text2 = folder; }
    void SetText1(const std::string& romPath) override { text1 = romPath; }
    void SetText12(const std::string& title) override { text12 = title; }
    void SetText13(const std::string& longName) override { text13 = longName; }
    std::string Label28() const override { return label28; }
    void SetLabel28(const std::string& count) override { label28 = count; }
    // Duplicates are kept, so the list shows the calls in their order.
    void AddToRomList(const RomEntry& entry) override { added.push_back(entry); }
    std::string ProgramFolder() const override { return programFolder; }

    std::string text1 = "Rom File";
    std::string text2;
    std::string text12;
    std::string text13;
    std::string label28;
    std::vector<RomEntry> added;
    std::string programFolder;
};
