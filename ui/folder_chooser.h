#pragma once

#include "locator_window.h"

#include <string>

// The picture browser's folder chooser, on the locator windows' drive and folder lists: the
// folder's pictures are listed for a look, and "OKAY!!" takes the folder shown. Folder names
// are kept as bytes, so a folder whose name is not UTF-8 comes back as itself.
class FolderChooser final : public LocatorWindow {
    Q_OBJECT

public:
    FolderChooser(const QString& title, const std::string& startFolder, QWidget* parent = nullptr);

    // After "OKAY!!": the folder chosen.
    const std::string& Chosen() const { return chosen_; }

private:
    // Takes the folder the lists show; no picture need be selected.
    void Command1Click() override;

    std::string chosen_;
};
