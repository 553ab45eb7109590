// A file given to the program, as a file manager's "Open with" gives it.

#include "drives.h"
#include "form1.h"
#include "form1_chooser_host.h"
#include "form1_controls.h"
#include "form2.h"
#include "form6.h"
#include "player_command.h"
#include "rom_chooser.h"
#include "user_dialogs.h"

#include <QSignalBlocker>

#include <string>

namespace {

constexpr int kEmulatorTab = 0;
constexpr int kPlayerTab = 1;

}  // namespace

void Form1::OpenFile(const std::string& path) {
    const std::string full =
        path.empty() || path.front() == '/' ? path : CurrentFolder() + "/" + path;
    const std::string whyNot = WhyFileCannotBeRead(full);
    const std::size_t slash = full.rfind('/');
    const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    const bool rom = NameMatchesPatterns(name, std::string(kRomFilePatterns));
    const bool sound = !rom && NameMatchesPatterns(name, std::string(kSoundFilePatterns));
    if (!whyNot.empty() || !(rom || sound)) {
        const std::string reason =
            whyNot.empty() ? "Quorvane opens ROM images (" + std::string(kRomFilePatterns) +
                                 ") and sound files (" + std::string(kSoundFilePatterns) + ")."
                           : whyNot;
        dialogs_.ShowMessage("Cannot open " + path + ": " + reason, "Quorvane");
        return;
    }
    // The folder as the locators show it: without "." and ".." parts.
    const std::string folder = FolderChain(full.substr(0, slash == 0 ? 1 : slash)).back();
    if (rom) {
        Form1ChooserHost host(*this);
        HandOverRomChoice(host, dialogs_, folder, name,
                          ChooserTitle(ReadClickedFileText(folder, name)));
    } else {
        TakeSoundFile(ChooseSoundFile(folder, name, dialogs_));
    }
    // The tab with the field comes to the front; the program's own change makes no sound.
    const QSignalBlocker quiet(SSTab1);
    SSTab1->setCurrentIndex(rom ? kEmulatorTab : kPlayerTab);
}
