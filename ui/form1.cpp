#include "form1.h"

#include "drives.h"
#include "form1_controls.h"
#include "form1_parts.h"
#include "form4.h"
#include "form7.h"
#include "hidden_caption.h"
#include "list_box.h"
#include "resource_picture.h"
#include "settings.h"
#include "twips.h"
#include "user_dialogs.h"

#include <QAction>
#include <QBitmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

// Outside any namespace, as the resource initialiser requires.
static void InitQuorvaneResources() {
    Q_INIT_RESOURCE(quorvane);
}

namespace form1 {

OptionCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, int left,
                          int top, int width, int height) {
    return Caption(Place(new OptionCheckBox(parent), name, left, top, width, height), caption);
}

void FitIntoFrame(QGroupBox* frame) {
    const QList<QWidget*> controls = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int top = frame->height();
    int bottom = 0;
    for (const QWidget* control : controls) {
        top = std::min(top, control->y());
        bottom = std::max(bottom, control->geometry().bottom());
    }
    const int down = frame->contentsRect().top() - top;
    if (down <= 0) {
        return;
    }
    for (QWidget* control : controls) {
        control->move(control->x(), control->y() + down);
    }
    const int over = bottom + down - frame->contentsRect().bottom();
    if (over > 0) {
        frame->resize(frame->width(), frame->height() + over);
    }
}

QFont CourierFont(double points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setStretch(QFont::Unstretched);  // not drawn narrower with the application font
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void SetColours(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
        palette.setColor(role, background);
    }
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

}  // namespace form1

using namespace form1;

namespace {

const QString kFullTitle =
    QStringLiteral("             Quorvane Frontend for zSNES and SPCPlay.  Version 2.3");
const QString kMinimisedTitle = QStringLiteral("Quorvane");
// Label22's value once the window has been activated.
const std::string kSoundsAllowed = "1";
// List files up to this size are read while the window loads, as they always were: they
// parse in well under a millisecond.
constexpr std::uintmax_t kListFileReadAtOnce = 64 * 1024;
// A window shown but not painted by then (minimised, say) fills its lists anyway.
constexpr int kFillWithoutPaintMs = 250;

// Colours are stored as the settings file writes them: blue * 65536 + green * 256 + red.
QColor ColourFromStored(int colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QLabel* HiddenPicture(QWidget* parent, const char* name, const QString& resource) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(ResourcePicture(resource));
    label->hide();
    return label;
}

// The menu pictures have the menu grey of their day as background; here it is keyed out
// so they sit on whatever colour the menu has.
QIcon MenuPicture(const QLabel* picture) {
    QPixmap pixmap = picture->pixmap();
    if (!pixmap.isNull()) {
        pixmap.setMask(pixmap.createMaskFromColor(QColor(192, 192, 192), Qt::MaskInColor));
    }
    return QIcon(pixmap);
}

}  // namespace

Form1::Form1(const FileLocations& locations, UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      locations_(locations),
      dialogs_(dialogs),
      sounds_(QStringLiteral(":/sounds/wave1.wav"), QStringLiteral(":/sounds/wave2.wav")) {
    InitQuorvaneResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(kFullTitle);
    setWindowIcon(ProgramIcon());
    CreateWidgets();
    ConnectWidgets();
    FormLoad();
}

Form1::~Form1() = default;

void Form1::CreateWidgets() {
    SSTab1 = new TabControl(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setFixedSize(Twips(7455), Twips(5055));
    setCentralWidget(SSTab1);
    QWidget* emulatorTab =
        SSTab1->AddSurface(QStringLiteral("Zsnes Front"), QStringLiteral("EmulatorSurface"));
    QWidget* playerTab =
        SSTab1->AddSurface(QStringLiteral("SPC Play Front"), QStringLiteral("PlayerSurface"));
    QWidget* extrasTab =
        SSTab1->AddSurface(QStringLiteral("Extras"), QStringLiteral("ExtrasSurface"));
    CreateEmulatorTab(emulatorTab);
    CreateRomListControls(emulatorTab);
    CreatePlayerTab(playerTab);
    CreateExtrasTab(extrasTab);

    imOpen = HiddenPicture(this, "imOpen", QStringLiteral(":/pictures/imOpen.bmp"));
    imSave = HiddenPicture(this, "imSave", QStringLiteral(":/pictures/imSave.bmp"));
    imPrint = HiddenPicture(this, "imPrint", QStringLiteral(":/pictures/imPrint.bmp"));
    imprintsetup =
        HiddenPicture(this, "imprintsetup", QStringLiteral(":/pictures/imprintsetup.bmp"));

    CreateMenus();
    NameControls();
    // The tab control keeps its size; the menu bar sits above it.
    setFixedSize(Twips(7455), menuBar()->sizeHint().height() + Twips(5055));
}

void Form1::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    mnuMenu = bar->addMenu(QStringLiteral("Menu"));
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    auto item = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    mnuzsnes = item(mnuMenu, "mnuzsnes", QStringLiteral("&Zsnes"));
    mnuspc = item(mnuMenu, "mnuspc", QStringLiteral("&SPCPlay"));
    mnuextra = item(mnuMenu, "mnuextra", QStringLiteral("&Extras"));
    sep0 = mnuMenu->addSeparator();
    sep0->setObjectName(QStringLiteral("sep0"));
    mnuquit = item(mnuMenu, "mnuquit", QStringLiteral("E&xit"));
    Aboutt = bar->addAction(QStringLiteral("&About"));
    Aboutt->setObjectName(QStringLiteral("Aboutt"));

    // The right-click menus are never on the bar.
    ReachPopupMenusFromTheApplication();
    popup = new QMenu(QStringLiteral("popup"), this);
    popup->setObjectName(QStringLiteral("popup"));
    mnuAbout = item(popup, "mnuAbout", QStringLiteral("&About"));
    mnupopup3 = new QMenu(QStringLiteral("Popup3"), this);
    mnupopup3->setObjectName(QStringLiteral("mnupopup3"));
    mnudel2 = item(mnupopup3, "mnudel2", QStringLiteral("Delete"));
    mnupopup2 = new QMenu(QStringLiteral("Popup2"), this);
    mnupopup2->setObjectName(QStringLiteral("mnupopup2"));
    mnudel = item(mnupopup2, "mnudel", QStringLiteral("Delete"));
}

// Names for a screen reader where a control's own text does not say what it is: the
// fields, lists and sliders after the caption beside them (a label of the same parent is
// their buddy and names them as its text changes), and the "..." buttons after what
// they locate.
void Form1::NameControls() {
    const std::pair<QWidget*, const char*> names[] = {
        {Combo1, "Video mode"},
        {Combo2_0, "Sound rate"},
        {Combo3, "Scan-line mode"},
        {Slider1, "Frame skip"},
        {Text1, "Rom File"},
        {Command2, "Locate a ROM"},
        {Text3, "zSNES dir"},
        {Command3, "Locate the emulator"},
        {fullpathname, "Rom List"},
        {longfile, "Rom List"},
        {header, "Rom List"},
        {Text5, "SPCPlay dir"},
        {Command5, "Locate the player"},
        {Text6, "Sound File"},
        {Command6, "Locate a sound file"},
        {Combo2_1, "Sample rate"},
        {List1, "Playlist"},
        {List2, "Playlist"},
        {File1, "Pictures"},
        {popup, "Menu"},
        {mnupopup3, "Rom List"},
        {mnupopup2, "Playlist"},
    };
    for (const auto& [control, name] : names) {
        control->setAccessibleName(QString::fromLatin1(name));
    }
    for (QComboBox* list : {Combo1, Combo2_0, Combo2_1, Combo3}) {
        AddHiddenCaption(list, list->accessibleName());
    }
    Label19->setAccessibleDescription(QStringLiteral("Opens the About window"));
    // Text10 and Text11 sit outside the strip that holds their captions.
    Text10->setAccessibleName(Label20->text());
    Text11->setAccessibleName(Label21->text());
}

void Form1::ConnectWidgets() {
    connect(mnuzsnes, &QAction::triggered, this, &Form1::mnuzsnesClick);
    connect(mnuspc, &QAction::triggered, this, &Form1::mnuspcClick);
    connect(mnuextra, &QAction::triggered, this, &Form1::mnuextraClick);
    connect(mnuquit, &QAction::triggered, this, &Form1::mnuquitClick);
    connect(Aboutt, &QAction::triggered, this, &Form1::AbouttClick);
    connect(mnuAbout, &QAction::triggered, this, &Form1::mnuAboutClick);
    connect(mnudel2, &QAction::triggered, this, &Form1::Mnudel2Click);
    connect(mnudel, &QAction::triggered, this, &Form1::MnudelClick);
    connect(SSTab1, &QTabWidget::currentChanged, this, &Form1::SSTab1Click);

    for (int tab = 0; tab < SSTab1->count(); ++tab) {
        SSTab1->Surface(tab)->installEventFilter(this);
    }
    // The controls with the "About" right-click menu.
    for (QWidget* control : std::initializer_list<QWidget*>{
             Label1,  Check1,  Check2,  Check3,  Check4,  Check5,  Check6,
             Check7,  Check8,  Check9,  Check10, Check11, Check12, Check13,
             Check14, Check15, Check16, Check17, Check18, Check19}) {
        control->installEventFilter(this);
    }
    // Lists get their mouse presses on the viewport, their keys and the menu key themselves.
    for (ListBox* list : {fullpathname, longfile, header, List1, List2}) {
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
    }

    ConnectEmulatorTab();
    ConnectRomListControls();
    ConnectPlayerTab();
    ConnectExtrasTab();
}

ListBox* Form1::ListOf(const QObject* object) const {
    for (ListBox* list : {fullpathname, longfile, header, List1, List2}) {
        if (object == list || object == list->viewport()) {
            return list;
        }
    }
    return nullptr;
}

// The lists' right-click menus, also for the menu key (or Shift+F10) on a list.
QMenu* Form1::ListMenu(const ListBox* list) const {
    return list == List1 || list == List2 ? mnupopup2 : mnupopup3;
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::KeyPress) &&
        !ListsFilled() && ListOf(watched) != nullptr) {
        FillLists();  // the press acts on the whole list
    }
    // The menu key and Shift+F10 come to the list itself, which has the focus.
    const bool menuKey =
        (type == QEvent::ContextMenu &&
         static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) ||
        (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10 &&
         static_cast<QKeyEvent*>(event)->modifiers() == Qt::ShiftModifier);
    if (ListBox* list = ListOf(watched); menuKey && list != nullptr && watched == list) {
        const QRect item = list->visualRect(list->currentIndex());
        const QPoint at = item.isValid() ? item.center() : QPoint(0, 0);
        ShowMenu(ListMenu(list), list->viewport()->mapToGlobal(at));
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseMove) {
        return QMainWindow::eventFilter(watched, event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    const bool rightPress = type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton;
    const QPoint global = mouse->globalPosition().toPoint();

    for (int tab = 0; tab < SSTab1->count(); ++tab) {
        if (widget != SSTab1->Surface(tab)) {
            continue;
        }
        // Presses and moves that a control passes on are not the surface's own.
        if (widget->childAt(mouse->position().toPoint()) != nullptr) {
            return false;
        }
        if (rightPress) {
            ShowMenu(popup, global);
            return true;
        }
        if (type == QEvent::MouseMove) {
            PlaceRomInformationWindow();
        }
        return false;
    }

    if (rightPress) {
        // On a list's rows; a press on its frame is left to the list.
        if (ListBox* list = ListOf(widget); list != nullptr && widget == list->viewport()) {
            ShowMenu(ListMenu(list), global);
            return true;  // the right button leaves the selection alone
        }
        if (widget == Label1 || qobject_cast<OptionCheckBox*>(widget) != nullptr) {
            if (!widget->isEnabled()) {
                return false;
            }
            ShowMenu(popup, global);
            return true;
        }
    }

    return false;
}

void Form1::ShowMenu(QMenu* menu, const QPoint& globalPosition) {
    menu->popup(globalPosition);
}

void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        FormResize();
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        FormResize();
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    FormUnload();
    event->accept();
}

void Form1::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (!painted_) {
        painted_ = true;
        if (!ListsFilled()) {
            // After this paint has reached the screen.
            QTimer::singleShot(0, this, &Form1::FillNextList);
        }
    }
}

void Form1::LoadListFile(ListFile list) {
    const std::string& path =
        list == ListFile::kPlaylist ? locations_.playlistPath : locations_.romListPath;
    std::error_code error;  // a missing or odd file reads at once: it is small or empty
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (pendingLoads_.empty() && (error || size <= kListFileReadAtOnce)) {
        LoadListFileNow(list);
        return;
    }
    if (pendingLoads_.empty()) {
        QTimer::singleShot(0, this, &Form1::FillListsOnceShown);
    }
    pendingLoads_.push_back(list);
}

void Form1::LoadListFileNow(ListFile list) {
    if (list == ListFile::kPlaylist) {
        LoadPlaylistIntoLists();
    } else {
        LoadRomListIntoLists();
    }
}

void Form1::FillListsOnceShown() {
    if (isVisible() && !painted_) {
        // The first paint fills them; this only covers a window that is never painted.
        QTimer::singleShot(kFillWithoutPaintMs, this, &Form1::FillNextList);
        return;
    }
    FillNextList();
}

// One list a turn of the event loop, so that clicks and paints get in between the two.
void Form1::FillNextList() {
    if (pendingLoads_.empty()) {
        return;
    }
    const ListFile list = pendingLoads_.front();
    pendingLoads_.erase(pendingLoads_.begin());
    LoadListFileNow(list);
    if (pendingLoads_.empty()) {
        emit ListsLoaded();
    } else {
        QTimer::singleShot(0, this, &Form1::FillNextList);
    }
}

void Form1::FillLists() {
    if (pendingLoads_.empty()) {
        return;
    }
    const std::vector<ListFile> loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (const ListFile list : loads) {
        LoadListFileNow(list);
    }
    emit ListsLoaded();
}

void Form1::SetMenuPictures() {
    mnuzsnes->setIcon(MenuPicture(imOpen));
    mnuspc->setIcon(MenuPicture(imSave));
    mnuextra->setIcon(MenuPicture(imPrint));
    mnuquit->setIcon(MenuPicture(imprintsetup));
}

void Form1::FormLoad() {
    SetMenuPictures();
    TimeMinutes = 0;
    TimeSeconds = 0;
    TimeTotal = 0;
    CentreOnScreen(this);
    // The picture list starts in the process's folder, as a file list control does, until
    // the settings name another; listed once, when it is known which.
    if (!RestoreSettings()) {
        ShowPictureFolder(CurrentFolder());
    }
}

void Form1::FormActivate() {
    Label22 = kSoundsAllowed;
    Label1->setText(QString::number(Slider2->value()) + QStringLiteral(" % to execute"));
}

void Form1::FormResize() {
    if (isMinimized()) {
        setWindowTitle(kMinimisedTitle);
        return;
    }
    CentreOnScreen(this);
    setWindowTitle(kFullTitle);
}

void Form1::CloseOnRequest() {
    saveFailures_.WriteToStandardError();
    close();
}

void Form1::FormUnload() {
    SaveSettingsFile();
    DeleteFileQuietly(Text9);
    emit Unloaded();
}

void Form1::SSTab1Click() {
    if (Check26->Value() == 1) {
        PlayUiSound(UiSounds::Sound::TabChange);
    }
}

void Form1::mnuzsnesClick() {
    SSTab1->setCurrentIndex(0);
}

void Form1::mnuspcClick() {
    SSTab1->setCurrentIndex(1);
}

void Form1::mnuextraClick() {
    SSTab1->setCurrentIndex(2);
}

void Form1::mnuquitClick() {
    close();
}

void Form1::AbouttClick() {
    ShowAbout();
}

void Form1::mnuAboutClick() {
    ShowAbout();
}

void Form1::Label19Click() {
    ShowAbout();
}

void Form1::ShowAbout() {
    Form4 about(dialogs_, this);
    about.exec();
}

void Form1::PlaceRomInformationWindow() {
    Form7::PlaceBeside(*this);
}

void Form1::OptionChanged() {
    if (quietChanges_ == 0 && Check26->Value() == 1 && Label22 == kSoundsAllowed) {
        PlayUiSound(UiSounds::Sound::OptionChange);
    }
}

void Form1::PlayUiSound(UiSounds::Sound sound) {
    sounds_.Play(sound);
}

void Form1::SetLoopColour(int colour) {
    loopColour_ = colour;
    SetTextColour(Label23, ColourFromStored(colour));
}
