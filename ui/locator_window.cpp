/*
 * Runs a file-choosing dialog whose three lists follow one current folder. Choosing a drive or a
 * folder leads to SetFolder(), which checks the folder, stores it in folder_ and rebuilds the
 * lists from it. Items carry their paths as raw bytes beside the displayed text, and the paths are
 * read back from there, not from the text. Confirming runs the overridable Confirm() before the
 * dialog is accepted, so a derived window can keep the result while the selection still stands.
 */
#include "locator_window.h"

#include "drives.h"
#include "hidden_caption.h"
#include "path_text.h"
#include "rom_chooser.h"
#include "twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr int kPathRole = Qt::UserRole;

// Absolute, without "." or ".." parts and without a trailing "/" (except the root); the
// bytes of each part unchanged.
std::string CleanFolder(const std::string& folder) {
    // FolderChain() lists the folders from the root down, so its last entry is the whole cleaned
    // path; this needs a chain with at least one entry.
    return FolderChain(folder).back();
}

// Paths go into item data as bytes, because a file name on Linux need not be valid text and could
// change on its way through a QString.
QByteArray Bytes(const std::string& path) {
    return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

std::string PathOf(const QVariant& data) {
    return data.toByteArray().toStdString();
}

// The folder itself when it exists, else its nearest existing parent, else the process's
// current folder: a saved folder that has gone away must not keep a locator from opening.
std::string ExistingFolderFor(const std::string& wanted) {
    if (!wanted.empty()) {
        std::string folder = CleanFolder(wanted);
        // Cuts one part per round: if "/home/a/b" and "/home/a" are gone, "/home" is tried next.
        // The root is tested like the others before the loop gives up.
        while (true) {
            if (IsExistingFolder(folder)) {
                return folder;
            }
            const std::size_t slash = folder.rfind('/');
            if (slash == std::string::npos || folder == "/") {
                break;
            }
            // For "/x" the slash is at 0 and substr() would give an empty path, so the root is
            // named outright.
            folder = slash == 0 ? "/" : folder.substr(0, slash);
        }
    }
    const std::string current = CurrentFolder();
    return current.empty() ? "/" : current;
}

bool Holds(const std::string& mountPoint, const std::string& folder) {
    if (mountPoint == "/" || folder == mountPoint) {
        return true;
    }
    // The "/" after the prefix keeps parts whole: "/mnt/usb" holds "/mnt/usb/roms" but not
    // "/mnt/usb2". The size check comes first so that there is a character to look at.
    return folder.size() > mountPoint.size() &&
           folder.compare(0, mountPoint.size(), mountPoint) == 0 &&
           folder[mountPoint.size()] == '/';
}

// "/home/roms" gives "roms"; the root has no last part and stays "/".
std::string LastPart(const std::string& folder) {
    const std::size_t slash = folder.rfind('/');
    if (folder == "/" || slash == std::string::npos) {
        return folder;
    }
    return folder.substr(slash + 1);
}

QString Indented(int depth, const std::string& name) {
    return QString(depth * 2, QLatin1Char(' ')) + PathDisplayText(name);
}

}  // namespace

// The widgets must exist before they are connected and filled. The first FillDriveList() runs
// while folder_ is still empty and so selects no drive; SetFolder() then fills the lists again for
// the start folder.
LocatorWindow::LocatorWindow(const QString& title, std::string patterns,
                             const std::string& startFolder, QWidget* parent, int widthTwips,
                             int heightTwips)
    : QDialog(parent), patterns_(std::move(patterns)) {
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    CreateWidgets(widthTwips, heightTwips);
    ConnectWidgets();
    FillDriveList();
    SetFolder(ExistingFolderFor(startFolder));
}

void LocatorWindow::CreateWidgets(int widthTwips, int heightTwips) {
    setFixedSize(Twips(widthTwips), Twips(heightTwips));

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(TwipsRect(120, 120, 2055, 315));

    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(TwipsRect(120, 480, 2055, 1830));
    // Key presses arrive at the list itself and mouse presses at its viewport, so eventFilter()
    // has to watch both.
    Dir1->installEventFilter(this);
    Dir1->viewport()->installEventFilter(this);

    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(TwipsRect(2280, 120, 2055, 2205));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->installEventFilter(this);
    // The lists have no captions; these say what each holds.
    Drive1->setAccessibleName(QStringLiteral("Drives"));
    Dir1->setAccessibleName(QStringLiteral("Folders"));
    File1->setAccessibleName(QStringLiteral("Files"));
    AddHiddenCaption(Drive1, Drive1->accessibleName());

    Command1 = new QPushButton(QStringLiteral("OKAY!!"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(120, 2400, 2055, 375));
    // QDialog would otherwise let Enter press an auto-default button; here eventFilter() decides
    // what Enter does in the lists.
    Command1->setAutoDefault(false);

    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(2280, 2400, 2055, 375));
    Command2->setAutoDefault(false);
}

void LocatorWindow::ConnectWidgets() {
    // activated is sent for the user's choices and not when code sets the index, so refilling the
    // drive list does not come back here. It is also sent when the same drive is picked again,
    // which opens its top folder.
    connect(Drive1, &QComboBox::activated, this, &LocatorWindow::Drive1Change);
    connect(Dir1, &QListWidget::itemClicked, this, &LocatorWindow::Dir1Click);
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] {
        // The signal comes when a selection is cleared as well; File1Click() is called just for a
        // file that is selected.
        if (!File1->selectedItems().isEmpty()) {
            File1Click();
        }
    });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { File1DblClick(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1Click(); });
    connect(Command2, &QPushButton::clicked, this, &LocatorWindow::Command2Click);
}

std::string LocatorWindow::FileName() const {
    const QList<QListWidgetItem*> selected = File1->selectedItems();
    return selected.isEmpty() ? std::string() : ItemPath(selected.first());
}

void LocatorWindow::SetFolder(const std::string& folder) {
    const std::string clean = CleanFolder(folder);
    if (!IsExistingFolder(clean)) {
        // The combo box already shows the drive the user picked; refilling it selects the drive
        // that holds the unchanged folder_ again.
        FillDriveList();  // a drive that is not there: stay where the lists are
        return;
    }
    // Must be set before the lists are filled, as all three fill methods read it.
    folder_ = clean;
    FillDriveList();
    FillFolderList();
    FillFileList();
}

void LocatorWindow::Command1Click() {
    if (FileName().empty()) {
        return;
    }
    // Confirm() comes before accept(), so whatever it keeps is ready when the code that opened the
    // dialog continues.
    Confirm();
    accept();
}

void LocatorWindow::Command2Click() {
    reject();
}

void LocatorWindow::File1DblClick() {
    Command1Click();
}

void LocatorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred at the first showing only; a window hidden and shown again is not centred anew.
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(this);
    }
}

void LocatorWindow::Drive1Change(int index) {
    SetFolder(PathOf(Drive1->itemData(index, kPathRole)));
}

// Tracks double-clicks in the folder list and gives Enter its meaning in both lists. An ordinary
// press resets the flag, so one left over from a double-click that brought no further click cannot
// swallow a later click.
bool LocatorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Dir1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            secondClickOfDouble_ = false;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            secondClickOfDouble_ = true;
        }
    } else if ((watched == Dir1 || watched == File1) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Dir1) {
                Dir1Click(Dir1->currentItem());
            } else {
                // Enter on a file is "OKAY!!"; the file under the keyboard focus is chosen
                // even when the arrow keys have not selected it yet.
                if (File1->selectedItems().isEmpty() && File1->currentItem() != nullptr) {
                    // Selecting the file also sends itemSelectionChanged, so File1Click() runs
                    // before Command1Click(), just as with a mouse click.
                    File1->setCurrentItem(File1->currentItem(),
                                          QItemSelectionModel::ClearAndSelect);
                }
                Command1Click();
            }
            // Returning true ends the key press here, so neither the list nor the dialog acts on
            // the same Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LocatorWindow::Dir1Click(QListWidgetItem* item) {
    if (secondClickOfDouble_) {
        secondClickOfDouble_ = false;
        return;
    }
    if (item != nullptr) {
        // PathOf() copies the path out first, because SetFolder() rebuilds the list and thereby
        // deletes `item`.
        SetFolder(PathOf(item->data(kPathRole)));
    }
}

// The drive list: the mount points, the one that holds the current folder selected.
void LocatorWindow::FillDriveList() {
    const QSignalBlocker blocker(Drive1);
    Drive1->clear();
    int holding = -1;
    std::size_t longest = 0;
    const std::vector<std::string> drives = MountedDrives();
    for (std::size_t i = 0; i < drives.size(); ++i) {
        Drive1->addItem(PathDisplayText(drives[i]), Bytes(drives[i]));
        // The longest mount point that holds the folder wins: for "/mnt/usb/roms", "/" matches
        // with length 1 and "/mnt/usb" with length 8, so the latter is selected.
        if (!folder_.empty() && Holds(drives[i], folder_) && drives[i].size() >= longest) {
            longest = drives[i].size();
            holding = static_cast<int>(i);
        }
    }
    // With no match the index is -1, which leaves the combo box without a selected drive.
    Drive1->setCurrentIndex(holding);
}

// The chain from "/" down to the current folder, then its sub-folders one level deeper.
void LocatorWindow::FillFolderList() {
    Dir1->clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    // Each level is indented by two more spaces. For "/home/roms" the depths are 0, 1 and 2, and
    // `depth` ends at 3, the level of the sub-folders below.
    for (const std::string& folder : FolderChain(folder_)) {
        auto* item = new QListWidgetItem(openIcon, Indented(depth++, LastPart(folder)), Dir1);
        item->setData(kPathRole, Bytes(folder));
    }
    // Done before the sub-folders are added, while the last row is still the open folder.
    Dir1->setCurrentRow(Dir1->count() - 1);
    for (const std::string& sub : SubFolders(folder_)) {
        // An entry that starts with "/" is taken as a full path and anything else as a name inside
        // folder_; LastPart() shows the bare name in both cases.
        const std::string path =
            !sub.empty() && sub.front() == '/' ? sub : JoinFolderFile(folder_, sub);
        auto* item = new QListWidgetItem(closedIcon, Indented(depth, LastPart(path)), Dir1);
        item->setData(kPathRole, Bytes(path));
    }
}

void LocatorWindow::FillFileList() {
    // Keeps the rebuilding from sending selection changes, which would call File1Click() for a
    // file nobody chose.
    const QSignalBlocker blocker(File1);
    File1->clear();
    for (const std::string& name : FilesMatching(folder_, patterns_)) {
        SetItemPath(new QListWidgetItem(File1), name);
    }
    File1->clearSelection();
    // With no current item either, Enter in a freshly filled list finds nothing to select and
    // Command1Click() returns without closing.
    File1->setCurrentRow(-1);
}
