/*
 * Lists the files in the unzip folder and hands a double-clicked one to the main window as the
 * chosen ROM. It can open while an unpacking is still running: the list is filled at once and
 * again when the run ends, with a message if it failed. The run is shared, and the window only
 * attaches a callback to it for as long as the window exists.
 */
#include "form8.h"

#include "companion_run.h"
#include "drives.h"
#include "form2.h"
#include "path_text.h"
#include "short_path.h"
#include "twips.h"
#include "unzip_folder.h"
#include "user_dialogs.h"
#include "zip_handover.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace {

QPushButton* Button(const char* name, const char* caption, int left, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(TwipsRect(left, 3120, 1335, 375));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// A null unpacking just shows what is already in the folder. The widgets are created before
// FormLoad because it fills File1, and the callback is attached last, when the list is ready for
// it.
Form8::Form8(RomChooserHost& host, UserDialogs& dialogs, QWidget* parent,
             std::shared_ptr<CompanionRun> unpacking)
    : QDialog(parent), host_(host), dialogs_(dialogs), unpacking_(std::move(unpacking)) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Choose what file to open..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    CreateWidgets();
    ConnectWidgets();
    FormLoad();
    if (unpacking_ != nullptr) {
        unpacking_->OnEnd([this] { UnpackingEnded(); });
    }
}

// The unpacking goes on without the window.
Form8::~Form8() {
    if (unpacking_ != nullptr) {
        // The callback holds this window's pointer, so it must be detached before the window goes,
        // or the end of the run would call into a destroyed object.
        unpacking_->OnEnd(nullptr);
    }
}

void Form8::CreateWidgets() {
    setFixedSize(Twips(4335), Twips(3570));
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(TwipsRect(0, 0, 4335, 2985));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is all the window holds: it is read by the window's caption.
    File1->setAccessibleName(windowTitle());
    Command1 = Button("Command1", "Refresh", 120, this);
    Command3 = Button("Command3", "Delete now.", 1560, this);
    Command2 = Button("Command2", "Cancel", 3000, this);
}

void Form8::ConnectWidgets() {
    connect(Command1, &QPushButton::clicked, this, &Form8::Command1Click);
    connect(Command3, &QPushButton::clicked, this, &Form8::Command3Click);
    connect(Command2, &QPushButton::clicked, this, &Form8::Command2Click);
    connect(File1, &QListWidget::itemDoubleClicked, this, &Form8::File1DblClick);
}

void Form8::FormLoad() {
    folder_ = UnzipFolder();
    if (!IsExistingFolder(folder_)) {
        MakeUnzipFolder();
        // A folder that had to be made also changes the placement: showEvent then uses a fixed
        // offset instead of centring.
        centre_ = false;
    }
    FillFileList();
}

void Form8::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can receive more than one show event; placing it only on the first keeps the
    // position the user has moved it to.
    if (placed_) {
        return;
    }
    placed_ = true;
    if (centre_) {
        CentreOnScreen(this);
        return;
    }
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    // The offset is counted from the corner of the window's own screen, or the primary one, so it
    // also works where that corner is not at 0, 0.
    const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
    move(origin + QPoint(Twips(2040), Twips(2805)));
}

// Every file of the folder, whatever its name; an unreadable folder lists none.
void Form8::FillFileList() {
    File1->clear();
    if (folder_.empty()) {
        return;
    }
    for (const std::string& name : FilesMatching(folder_, "")) {
        SetItemPath(new QListWidgetItem(File1), name);
    }
}

void Form8::UnpackingEnded() {
    // The list is refilled before any message, so files unpacked by a run that failed are already
    // in view behind it. unpacking_ cannot be null here, since the callback is attached only when
    // there is a run.
    FillFileList();
    const std::string failure = UnzipFailureText(unpacking_->ExitCode(), unpacking_->Messages());
    if (!failure.empty()) {
        dialogs_.ShowMessage(failure, "Error!");
    }
}

void Form8::Command1Click() {
    FillFileList();
}

// The names stay in view until "Refresh".
void Form8::Command3Click() {
    DeleteUnpackedFiles(folder_);
}

void Form8::Command2Click() {
    reject();
}

void Form8::File1DblClick(QListWidgetItem* item) {
    if (item == nullptr || folder_.empty()) {
        return;
    }
    const UnpackedFileChoice choice = AcceptUnpackedFile(folder_, ItemPath(item));
    // Fills the same host fields as HandOverRomChoice except Text2, so the folder where the
    // file-choosing windows open does not become the unzip folder.
    host_.SetText1(ToShortPath(choice.fullPath, dialogs_));
    if (host_.Label28().empty()) {
        host_.SetLabel28("0");
    }
    host_.SetText12(choice.title);
    host_.SetText13(choice.longName);
    // The accepted result tells Form2::ShowUnpackedFiles to close the chooser as well, so the host
    // must be filled before this.
    accept();
}
