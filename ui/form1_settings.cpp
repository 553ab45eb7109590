// The settings file: restored into the controls when the window loads, written from them
// when it closes. A value of the wrong form keeps the control's current value.

#include "emulator_options.h"
#include "form1.h"
#include "form1_parts.h"
#include "ini_file.h"
#include "path_text.h"
#include "play_timer.h"
#include "player_command.h"
#include "settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

using namespace form1;

namespace {

void RestoreTick(OptionCheckBox* box, const std::string& value) {
    if (const std::optional<int> tick = ParseTickValue(value)) {
        box->SetValue(*tick);
    }
}

// Returning when the state already matches leaves the button's group untouched. Selecting needs
// only setChecked(true), because Qt then clears the other auto-exclusive buttons under the same
// parent.
void RestoreChoice(QRadioButton* option, const std::string& value) {
    const std::optional<bool> selected = ParseChoiceValue(value);
    if (!selected || option->isChecked() == *selected) {
        return;
    }
    if (*selected) {
        option->setChecked(true);
        return;
    }
    // An option button can be cleared so that none of its group is selected.
    option->setAutoExclusive(false);
    // Qt ignores an attempt to uncheck the selected button of an exclusive group, so this has to
    // run while the exclusivity is off. It is switched on again straight after, or later clicks
    // could leave several buttons selected.
    option->setChecked(false);
    option->setAutoExclusive(true);
}

// The index of the entry with exactly that text, or -1.
int ItemIndex(const QComboBox* list, const std::string& text) {
    return list->findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// The limits come from the slider itself, so a change to its range also changes which saved
// numbers are accepted. No parsed number means no move.
void RestoreSlider(QSlider* slider, const std::string& value) {
    if (const std::optional<int> number =
            ParseWholeNumber(value, slider->minimum(), slider->maximum())) {
        slider->setValue(*number);
    }
}

}  // namespace

// Returns false when either guard key is empty and true after a full restore. Either way both list
// files have been loaded by then. The order matters: defaults first, then the guards, then the
// controls.
bool Form1::RestoreSettings() {
    // 4: the lists' first entries, before anything is read.
    SelectVideoMode(3);
    // These entries are fallbacks: further down, a rate list is moved only when the saved text
    // matches one of its entries.
    Combo2_0->setCurrentIndex(2);
    Combo2_1->setCurrentIndex(3);

    // The file is read once; each key is looked up in that copy.
    const IniDocument settings = IniDocument::Load(locations_.settingsPath);
    const std::string section(kSettingsSection);
    // A missing key and an empty value both come back as "", so nothing below can tell them apart.
    auto read = [&](const char* key) { return settings.Value(section, key).value_or(""); };

    // 5: both guards; the two lists are loaded exactly once either way.
    auto skip = [&] {
        // The early return bypasses steps 12 and 22, which load these lists on the full path, so
        // they are loaded here instead.
        LoadListFile(ListFile::kPlaylist);
        LoadListFile(ListFile::kRomList);
        if (!settings.Keys(section).empty()) {
            // The section holds values that never reached the controls. Keeping the starting image
            // makes SaveSettingsFile go through ChangedSettings instead of writing every control's
            // value. With an empty section no image is kept and the whole set is written.
            unrestoredStart_ = SettingsImage();
        }
        return false;
    };
    // The two guard keys are ordinary tick values, those of Check1 and Check17, which are read
    // again for their boxes below. A file with "1" but no "SPC1" stops at the second guard, with
    // Label2 filled and the boxes not yet restored.
    Label2 = read("1");
    if (Label2.empty()) {
        return skip();
    }
    Label5 = read("SPC1");
    if (Label5.empty()) {
        return skip();
    }

    // 6
    if (const std::optional<int> colour = ParseColour(read("loop"))) {
        SetLoopColour(*colour);
    }
    // 7
    RestoreTick(Check17, read("SPC1"));
    RestoreTick(Check18, read("SPC2"));
    RestoreTick(Check22, read("22"));
    RestoreTick(Check23, read("23"));
    RestoreTick(Check20, read("20"));
    // 8
    RestoreChoice(Option1, read("SPC3"));
    RestoreChoice(Option2, read("SPC4"));
    // 9
    Label30 = read("RomDisplay");
    if (const std::optional<int> display = ParseRomDisplay(Label30)) {
        QRadioButton* const options[] = {Option5, Option6, Option7};
        // The saved number counts from 1 and the array from 0: "3" picks options[2], which is
        // Option7, the button for which SettingsImage writes "3".
        options[*display - 1]->setChecked(true);
    }
    // 10
    RestoreTick(Check19, read("SPC5"));
    RestoreTick(Check24, read("Center"));
    // 11
    SetPathText(Text5, TextOr(read("SPCPlayDir"), kNoPlayerChosen));
    Text2 = read("SavedDir");
    SetPathText(Text3, TextOr(read("ZsnesDir"), kNoEmulatorChosen));
    // 12
    LoadListFile(ListFile::kPlaylist);
    // 13
    RestoreTick(Check1, read("1"));
    RestoreTick(Check2, read("2"));
    RestoreTick(Check3, read("3"));
    RestoreTick(Check4, read("4"));
    RestoreTick(Check5, read("5"));
    RestoreTick(Check6, read("6"));
    // 14
    Text10->setText(Text(TextOr(read("mins"), kNoPlayTime)));
    Text11->setText(Text(TextOr(read("secs"), kNoPlayTime)));
    // Comes after both fields are filled, so that it works with the restored pair and not with one
    // new and one old value.
    RecomputePlayTime();
    // 15
    RestoreTick(Check7, read("7"));
    RestoreTick(Check8, read("8"));
    RestoreTick(Check9, read("9"));
    RestoreTick(Check10, read("10"));
    RestoreTick(Check11, read("11"));
    RestoreTick(Check21, read("Debug"));
    RestoreTick(Check12, read("12"));
    RestoreTick(Check13, read("13"));
    RestoreTick(Check14, read("14"));
    RestoreTick(Check15, read("15"));
    // 16
    Label35 = read("picfold");
    // Only the folder on show falls back to the program's folder; Label35 itself stays empty when
    // nothing was saved.
    ShowPictureFolder(Label35.empty() ? locations_.programFolder : Label35);
    // 17
    RestoreTick(Check16, read("16"));
    RestoreTick(Check25, read("25"));
    RestoreTick(Check26, read("26"));
    // 18
    Label3 = read("Res");
    Label18 = read("RealNames");
    (PlaylistShowsFullPaths(Label18) ? Option4 : Option3)->setChecked(true);
    // 19: the video mode decides which boxes are shown; their restored values stay.
    OptionCheckBox* const modeBoxes[] = {Check8, Check9, Check12, Check16, Check24};
    int kept[std::size(modeBoxes)];
    for (std::size_t i = 0; i < std::size(modeBoxes); ++i) {
        kept[i] = modeBoxes[i]->Value();
    }
    // No saved mode means entry 3. A saved text that matches no entry gives -1, which is swapped
    // for the current index on the next line, so SelectVideoMode is not handed -1.
    const int mode = Label3.empty() ? 3 : ItemIndex(Combo1, Label3);
    SelectVideoMode(mode >= 0 ? mode : Combo1->currentIndex());
    // Label3 carries the video mode and then the two sound rates in turn, so it is emptied before
    // the next one is read.
    Label3.clear();
    for (std::size_t i = 0; i < std::size(modeBoxes); ++i) {
        modeBoxes[i]->SetValue(kept[i]);
    }
    // 20
    Label3 = read("SoundRate");
    if (!Label3.empty()) {
        // The check on the index matters: setCurrentIndex(-1) would leave the list with no entry
        // selected.
        if (const int rate = ItemIndex(Combo2_0, Label3); rate >= 0) {
            Combo2_0->setCurrentIndex(rate);
        }
        Label3.clear();
    }
    Label3 = read("SoundRate2");
    if (!Label3.empty()) {
        if (const int rate = ItemIndex(Combo2_1, Label3); rate >= 0) {
            Combo2_1->setCurrentIndex(rate);
        }
    }
    // 21
    RestoreSlider(Slider1, read("Slider1"));
    RestoreSlider(Slider2, read("Slider2"));
    RestoreSlider(Slider3, read("Slider3"));
    // 22
    LoadListFile(ListFile::kRomList);
    // 23
    ApplyGammaEnabling();
    RestoreTick(Check27, read(kSongLengthsKey.data()));
    // The Linux build's own choices; then the tab shows the kind of the restored emulator.
    RestoreLinuxSettings(read);
    EmulatorLocated();
    return true;
}

// Builds the key and value pairs from the controls without changing anything. RestoreSettings uses
// it for the starting image and SaveSettingsFile for the closing one, so both are made by the same
// rules and can be compared.
SettingValues Form1::SettingsImage() const {
    SettingValues values;
    auto put = [&values](const char* key, std::string value) {
        values.emplace_back(key, std::move(value));
    };
    auto tick = [&put](const char* key, const OptionCheckBox* box) {
        put(key, TickValue(box->Value()));
    };
    auto text = [](const QComboBox* list) { return list->currentText().toStdString(); };
    // The tab shows one kind's values of these; the window keeps the other kind's.
    const ZsnesKindValues classic = LinuxZsnesShown() ? classicValues_ : ShownKindValues();
    // With the Linux tab showing, "LinuxRes" comes from the controls and "Res" from
    // classicValues_; with the other tab it is "Res" from the controls and "LinuxRes" from
    // linuxValues_. Both sets are written whichever tab is open.
    const ZsnesKindValues linuxBuild = LinuxZsnesShown() ? ShownKindValues() : linuxValues_;

    put("loop", std::to_string(loopColour_));
    tick("Debug", Check21);
    // This key, like "9", "11", "12", "Res", "SoundRate" and "Slider3", is taken from classic and
    // not from its control, which may be showing the Linux build's value at this moment.
    put("1", TickValue(classic.stereo));
    tick("2", Check2);
    put("mins", Text10->text().toStdString());
    put("secs", Text11->text().toStdString());
    tick("3", Check3);
    tick("4", Check4);
    tick("5", Check5);
    tick("6", Check6);
    tick("7", Check7);
    tick("8", Check8);
    put("9", TickValue(classic.interpolation));
    tick("10", Check10);
    put("11", TickValue(classic.sound));
    put("12", TickValue(classic.scanLines));
    tick("13", Check13);
    tick("14", Check14);
    tick("15", Check15);
    tick("16", Check16);
    tick("22", Check22);
    tick("20", Check20);
    tick("23", Check23);
    tick("25", Check25);
    tick("26", Check26);
    put("Res", classic.videoMode);
    tick("Center", Check24);
    put("SoundRate", classic.soundRate);
    put("SoundRate2", text(Combo2_1));
    put("Slider1", std::to_string(Slider1->value()));
    put("Slider2", std::to_string(Slider2->value()));
    put("Slider3", std::to_string(classic.gamma));
    tick("SPC1", Check17);
    tick("SPC2", Check18);
    put("SPC3", ChoiceValue(Option1->isChecked()));
    put("SPC4", ChoiceValue(Option2->isChecked()));
    tick("SPC5", Check19);
    put("SPCPlayDir", PathText(Text5));
    put("ZsnesDir", PathText(Text3));
    put("SavedDir", Text2);
    // With neither button selected the key is left out of the image altogether, not stored as an
    // empty value. The same holds for "RomDisplay" below.
    if (Option3->isChecked()) {
        put("Realnames", "yes");
    } else if (Option4->isChecked()) {
        put("Realnames", "no");
    }
    if (Option7->isChecked()) {
        put("RomDisplay", "3");
    } else if (Option6->isChecked()) {
        put("RomDisplay", "2");
    } else if (Option5->isChecked()) {
        put("RomDisplay", "1");
    }
    tick(kSongLengthsKey.data(), Check27);
    put("LinuxRes", linuxBuild.videoMode);
    put("LinuxSoundRate", linuxBuild.soundRate);
    put("LinuxGamma", std::to_string(linuxBuild.gamma));
    put("LinuxInterpolation", TickValue(linuxBuild.interpolation));
    put("LinuxScanLines", TickValue(linuxBuild.scanLines));
    // Read straight from Combo3, as it is not among the values kept separately for each kind.
    put("LinuxScanLineMode", text(Combo3));
    put("LinuxStereo", TickValue(linuxBuild.stereo));
    put("LinuxSound", TickValue(linuxBuild.sound));
    return values;
}

void Form1::SaveSettingsFile() {
    SettingValues values = SettingsImage();
    if (unrestoredStart_) {
        // The starting image goes first and the closing one second. Both have the same type, so
        // swapping them would still compile.
        values = ChangedSettings(*unrestoredStart_, values);
    }
    int error = 0;
    SaveSettings(locations_.settingsPath, values, &error);
    // Report is called after every save, not just a failed one; error is still 0 if SaveSettings
    // did not set it.
    saveFailures_.Report(locations_.settingsPath, error);
}
