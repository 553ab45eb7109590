#pragma once

// A main window over a fresh program folder, with dialogs that record what they show.

#include "file_locations.h"
#include "form1.h"
#include "form1_controls.h"
#include "list_box.h"
#include "recording_dialogs.h"
#include "temp_folder.h"
#include "twips.h"

#include <QString>
#include <QTest>

#include <memory>
#include <string>

struct Form1Fixture {
    TempFolder folder;
    FileLocations locations = FileLocationsFor(folder.path());
    RecordingDialogs dialogs;
    std::unique_ptr<Form1> form;

    // Creates the window; its Load step reads whatever settings file is there by now.
    Form1& Open() {
        form = std::make_unique<Form1>(locations, dialogs);
        return *form;
    }
    void WriteSettings(const std::string& text) const {
        WriteFileBytes(locations.settingsPath, text);
    }
    std::string SettingsText() const { return ReadFileBytes(locations.settingsPath); }

    template <typename Widget>
    Widget* Find(const char* name) const {
        return form->findChild<Widget*>(QLatin1String(name));
    }
    OptionCheckBox* Box(int number) const {
        const QString name = QStringLiteral("Check") + QString::number(number);
        return form->findChild<OptionCheckBox*>(name);
    }
};

inline int OptionSounds(Form1& form) {
    return form.Sounds().Requests(UiSounds::Sound::OptionChange);
}

inline int TabSounds(Form1& form) {
    return form.Sounds().Requests(UiSounds::Sound::TabChange);
}
