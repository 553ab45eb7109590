#pragma once

#include "file_locations.h"
#include "linux_zsnes.h"
#include "play_timer.h"
#include "save_notice.h"
#include "settings.h"
#include "sounds.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ClickableLabel;
class OptionCheckBox;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class ListBox;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class RomListModel;
class TabControl;
class UserDialogs;
struct RomEntry;
struct SoundFileChoice;
enum class PlayMode;

// The player tab's running player, playlist and timed run (form1_player_tab.cpp).
struct PlayerTabState;
struct PlayerTabStateDeleter {
    void operator()(PlayerTabState* state) const;
};

// The main window: three tabs of options and lists for the emulator, the sound-file
// player and the extras. Its controls are the settings: the Load step restores them from
// the settings file, closing the window saves them.
//
// Controls carry the names the rest of the program knows them by, as members and as
// objectName. Fields that the user never sees are plain texts. Handlers are named after
// the control and the event; each tab's handlers live in the source file named below.
class Form1 final : public QMainWindow {
    Q_OBJECT

public:
    Form1(const FileLocations& locations, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~Form1() override;

    const FileLocations& Locations() const { return locations_; }
    UserDialogs& Dialogs() { return dialogs_; }
    UiSounds& Sounds() { return sounds_; }

    // ---- shell (form1.cpp)
    void FormLoad();
    // A large list file is read after the window's first paint; until then its list is
    // empty. Fills the lists still waiting for their files now. Every handler that uses a
    // list calls it first, so that it acts on the whole list.
    void FillLists();
    bool ListsFilled() const { return pendingLoads_.empty(); }
    void FormActivate();
    void FormResize();
    void FormUnload();
    // Closes as the close box does, for a quit that the session asked for: a save that fails
    // then is written to standard error, as no one may be there to answer a message.
    void CloseOnRequest();
    void SSTab1Click();
    void mnuzsnesClick();
    void mnuspcClick();
    void mnuextraClick();
    void mnuquitClick();
    void AbouttClick();
    void mnuAboutClick();
    void Label19Click();
    // The common click step of the option boxes: sound 2 when the sounds box is ticked and
    // the window has been activated.
    void OptionChanged();
    // Opens the About window (modal).
    void ShowAbout();
    // Puts an open ROM Information window beside this one.
    void PlaceRomInformationWindow();
    // "Delete" of the ROM list's right-click menu: removes the selected ROM from the lists
    // and the ROM list file; MnudelClick does the same for the playlist.
    void Mnudel2Click();
    void MnudelClick();

    // The loop switch is the colour of Label23: kLoopOnColour on, kLoopOffColour off.
    int LoopColour() const { return loopColour_; }
    void SetLoopColour(int colour);

    // ---- emulator tab (form1_emulator_tab.cpp)
    void Combo1Click();
    void ApplyVideoMode(const std::string& videoMode);
    void Check1Click();
    void Check2Click();
    void Check3Click();
    void Check4Click();
    void Check5Click();
    void Check6Click();
    void Check7Click();
    void Check8Click();
    void Check9Click();
    void Check10Click();
    void Check11Click();
    void Check12Click();
    void Check13Click();
    void Check14Click();
    void Check15Click();
    void Check16Click();
    void Check20Click();
    void Check21Click();
    void Check22Click();
    void Check23Click();
    void Check24Click();
    void Check25Click();
    void Slider2Scroll();
    void Slider3Change();
    // "Run zSNES": builds the switch string from the options and starts the emulator.
    void Command1Click();
    void RunZsnes();
    // "...": opens the ROM chooser, which fills the ROM field.
    void Command2Click();
    // "...": opens the emulator locator, which fills the emulator field.
    void Command3Click();
    // The emulator field names a program (located or restored): decides its kind, reads
    // what a Linux build offers from its usage text and version, and shows the tab for it.
    void EmulatorLocated();
    EmulatorKind ZsnesKind() const { return zsnesKind_; }
    const std::string& ZsnesVersion() const { return zsnesVersion_; }
    // Where the emulator's output goes, replaced at each start.
    std::string ZsnesLogPath() const;
    // The watch after the emulator's starts is over (its timer's tick): an emulator that
    // ends later is not told of.
    void ZsnesWatchTimeUp();

    // ---- ROM list on the emulator tab (form1_romlist.cpp)
    void Option5Click();
    void Option6Click();
    void Option7Click();
    // "Add" the chosen ROM, "Clear" the list, "DEL" its selected entry. A click in one of
    // the three lists selects the same row in all three: they share one selection.
    void Command13Click();
    void Command4Click();
    void Command9Click();
    // Reads the ROM list file into the three lists and sets Label28.
    void LoadRomListIntoLists();
    // Appends an entry to the three lists and to the ROM list file.
    void AddToRomList(const RomEntry& entry);

    // ---- player tab (form1_player_tab.cpp)
    void Check17Click();
    void Check18Click();
    void Check19Click();
    void Check27Click();
    void Option3Click();
    void Option4Click();
    // The two locators (player, sound file), "Add" to the playlist, "Play" (Direct), "Stop"
    // (stop keys to the running player), the hidden button that plays the timed run's next
    // entry; the two lists share
    // one selection and a double click plays the entry (Captured); Label31 shows the
    // captured output, Label23 switches the loop; the picture buttons clear the playlist
    // and stop or start the timed run; the two time fields recompute the play time; the
    // two timers drive the song and the gap of the timed run.
    void Command5Click();
    void Command6Click();
    void Command10Click();
    void Command7Click();
    void Command8Click();
    void Command11Click();
    void List1DblClick();
    void List2DblClick();
    void Label31Click();
    void Label23Click();
    void Picture2Click();
    void Picture3Click();
    void Picture4Click();
    void Text10Change();
    void Text11Change();
    void Timer2Timer();
    void Timer3Timer();
    // The sound-file field, its folder and name from the sound-file locator's choice.
    void TakeSoundFile(const SoundFileChoice& choice);
    // Reads the playlist file into List1 and List2 and sets Label10.
    void LoadPlaylistIntoLists();
    // Sets the play-time numbers and Label9 from Text10 and Text11.
    void RecomputePlayTime();
    // Plays the sound-file field (Direct) or the selected playlist entry with the player's
    // output captured in a new temporary file (Captured), after the checks of each.
    void LaunchPlayer(PlayMode mode);
    // Sends keys to the running player, "~" for Enter; false when none runs.
    bool SendPlayerKeys(const std::string& keys);
    // A player started by this window is still running.
    bool PlayerRunning();

    // ---- extras tab (form1_extras_tab.cpp)
    void Check26Click();
    // The picture browser: "Browse" asks for a folder and keeps it in the settings;
    // a click on a bitmap shows it.
    void Command12Click();
    void File1Click();
    // Shows the bitmap files of a folder in File1 (the program folder when it is missing).
    void ShowPictureFolder(const std::string& folder);

    // ---- a file given to the program to open (form1_open_file.cpp)
    // A ROM image goes into the ROM field as the ROM chooser puts it there, a sound file
    // into the sound-file field as its locator does, and the tab that holds the field is
    // shown; anything else, or a file that cannot be read, is told in a message and
    // changes nothing.
    void OpenFile(const std::string& path);

    // ---- the window
    TabControl* SSTab1 = nullptr;
    QMenu* mnuMenu = nullptr;
    QAction* mnuzsnes = nullptr;
    QAction* mnuspc = nullptr;
    QAction* mnuextra = nullptr;
    QAction* sep0 = nullptr;
    QAction* mnuquit = nullptr;
    QAction* Aboutt = nullptr;
    QMenu* popup = nullptr;
    QAction* mnuAbout = nullptr;
    QMenu* mnupopup3 = nullptr;
    QAction* mnudel2 = nullptr;
    QMenu* mnupopup2 = nullptr;
    QAction* mnudel = nullptr;
    QLabel* imOpen = nullptr;
    QLabel* imSave = nullptr;
    QLabel* imPrint = nullptr;
    QLabel* imprintsetup = nullptr;

    // ---- tab 0 "Zsnes Front"
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2_0 = nullptr;
    OptionCheckBox* Check1 = nullptr;
    OptionCheckBox* Check2 = nullptr;
    OptionCheckBox* Check3 = nullptr;
    OptionCheckBox* Check4 = nullptr;
    OptionCheckBox* Check5 = nullptr;
    OptionCheckBox* Check6 = nullptr;
    OptionCheckBox* Check7 = nullptr;
    OptionCheckBox* Check8 = nullptr;
    OptionCheckBox* Check9 = nullptr;
    OptionCheckBox* Check10 = nullptr;
    OptionCheckBox* Check11 = nullptr;
    OptionCheckBox* Check12 = nullptr;
    OptionCheckBox* Check13 = nullptr;
    OptionCheckBox* Check14 = nullptr;
    OptionCheckBox* Check15 = nullptr;
    OptionCheckBox* Check16 = nullptr;
    OptionCheckBox* Check20 = nullptr;
    OptionCheckBox* Check21 = nullptr;
    OptionCheckBox* Check22 = nullptr;
    OptionCheckBox* Check23 = nullptr;
    OptionCheckBox* Check24 = nullptr;
    OptionCheckBox* Check25 = nullptr;
    QSlider* Slider1 = nullptr;
    QSlider* Slider2 = nullptr;
    QSlider* Slider3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label32 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    QComboBox* Combo3 = nullptr;  // the Linux build's scan-line modes
    ListBox* fullpathname = nullptr;
    ListBox* longfile = nullptr;
    ListBox* header = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Option5 = nullptr;
    QRadioButton* Option6 = nullptr;
    QRadioButton* Option7 = nullptr;
    QPushButton* Command13 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command9 = nullptr;
    ClickableLabel* Label19 = nullptr;

    // ---- tab 1 "SPC Play Front"
    QLineEdit* Text5 = nullptr;
    QPushButton* Command5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command10 = nullptr;
    QComboBox* Combo2_1 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QGroupBox* Frame1 = nullptr;
    OptionCheckBox* Check17 = nullptr;
    OptionCheckBox* Check18 = nullptr;
    OptionCheckBox* Check19 = nullptr;
    OptionCheckBox* Check27 = nullptr;  // "Song lengths from tags" for the timed run
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    ListBox* List1 = nullptr;
    ListBox* List2 = nullptr;
    QFrame* Picture1 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QLineEdit* Text10 = nullptr;
    QLineEdit* Text11 = nullptr;
    QFrame* A = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label24 = nullptr;
    QFrame* Picture6 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label6 = nullptr;
    ClickableLabel* Label31 = nullptr;
    ClickableLabel* Label23 = nullptr;
    ClickableLabel* Picture2 = nullptr;
    ClickableLabel* Picture3 = nullptr;
    ClickableLabel* Picture4 = nullptr;
    QPushButton* Command11 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label12 = nullptr;

    // ---- tab 2 "Extras"
    QLabel* Label33 = nullptr;
    QLabel* Label36 = nullptr;
    QLabel* Label34 = nullptr;
    OptionCheckBox* Check26 = nullptr;
    QListWidget* File1 = nullptr;
    QLabel* Picture5 = nullptr;
    QPushButton* Command12 = nullptr;

    // ---- state fields the user never sees (decimal texts where they hold numbers)
    std::string Label2;         // key "1" during the restore; then the emulator switch string
    std::string Label3;         // restore scratch: video mode, sound rates
    std::string Label4;         // playlist loading scratch
    std::string Label5;         // key "SPC1" during the restore
    std::string Label10;        // playlist entry counter
    std::string Label11;        // entries of the current timed run
    std::string Label13 = "0";  // "1" while a timed run is in progress
    std::string Label15;        // playlist scratch number
    std::string Label18;        // restore: the stored playlist display choice
    std::string Label22 = "0";  // "1" once the window has been activated: sounds allowed
    std::string Label26;        // ROM list loading counters and scratch
    std::string Label27;
    std::string Label28;  // number of ROM list entries
    std::string Label29;
    std::string Label30;  // restore: the stored ROM list display choice
    std::string Label35;  // restore: the stored picture folder; then the picture shown
    std::string Text2;    // folder last used in a file chooser
    std::string Text4;    // copy of the last emulator switch string
    std::string Text7;    // the player command line
    std::string Text8;    // the chosen sound file's name without its extension
    std::string Text9;    // the player's temporary output file
    std::string Text12;   // title of the chosen ROM, for the ROM list
    std::string Text13;   // file name of the chosen ROM without its extension
    // The play-time limit and the running count.
    std::int16_t TimeMinutes = 0;
    std::int16_t TimeSeconds = 0;
    std::int16_t TimeTotal = 0;

signals:
    // After the settings are saved on close: the program ends.
    void Unloaded();
    // Both lists hold their files' entries: sent once, when the last waiting list is filled.
    void ListsLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateWidgets();
    void CreateMenus();
    void CreateEmulatorTab(QWidget* surface);
    void CreateRomListControls(QWidget* surface);
    void CreatePlayerTab(QWidget* surface);
    void CreateExtrasTab(QWidget* surface);
    void ConnectWidgets();
    void ConnectEmulatorTab();
    void ConnectRomListControls();
    void ConnectPlayerTab();
    void ConnectExtrasTab();
    void NameControls();
    // The list box that `object` is, or whose viewport it is; none for any other object.
    ListBox* ListOf(const QObject* object) const;
    QMenu* ListMenu(const ListBox* list) const;
    void SetMenuPictures();
    void ShowMenu(QMenu* menu, const QPoint& globalPosition);
    void PlayUiSound(UiSounds::Sound sound);
    void ApplySoundEnabling();
    void ApplyFrameSkipEnabling();
    void ApplyGammaEnabling();
    void SelectVideoMode(int index);
    // The values of the tab that mean something else for each kind of emulator: the tab
    // shows one kind's, the window keeps the other's.
    struct ZsnesKindValues {
        std::string videoMode;
        std::string soundRate;
        int gamma = 0;
        int interpolation = 0;  // Check9
        int scanLines = 0;      // Check12
        int stereo = 0;         // Check1
        int sound = 0;          // Check11
    };
    bool LinuxZsnesShown() const { return zsnesKind_ == EmulatorKind::kLinux; }
    ZsnesKindValues ShownKindValues() const;
    void ShowKindValues(const ZsnesKindValues& values);
    void ApplyEmulatorKind(EmulatorKind kind);
    void ApplyKindEnabling();
    void ApplyLinuxVideoMode(const std::string& videoMode);
    bool HasSwitch(int box) const;
    void RestoreLinuxSettings(const std::function<std::string(const char*)>& read);
    void ShowZsnesEnded(const std::string& output);
    // The restore's list loads: a small file at once, a large one after the first paint,
    // always in the order asked.
    enum class ListFile { kPlaylist, kRomList };
    void LoadListFile(ListFile list);
    void LoadListFileNow(ListFile list);
    void FillListsOnceShown();
    void FillNextList();

    // Settings (form1_settings.cpp).
    // False when the file holds no settings to restore (the first run).
    bool RestoreSettings();
    // Every key the exit save writes, with the value the controls give it, in that order.
    SettingValues SettingsImage() const;
    void SaveSettingsFile();

    FileLocations locations_;
    UserDialogs& dialogs_;
    // A file that cannot be saved is told once, not at every change of it.
    SaveFailureNotice saveFailures_{dialogs_};
    UiSounds sounds_;
    int loopColour_ = kLoopOffColour;
    // The settings as the window started, when it started without restoring a file that
    // holds settings: the exit save then writes only what changed since, so that the file
    // keeps every value the user did not change.
    std::optional<SettingValues> unrestoredStart_;
    // Above 0 while the window itself changes boxes (a video mode unticking its boxes):
    // those changes make no click sound.
    int quietChanges_ = 0;
    std::string file1Folder_;  // the folder whose bitmaps File1 lists
    RomListModel* romListModel_ = nullptr;
    std::vector<ListFile> pendingLoads_;
    bool painted_ = false;
    std::unique_ptr<PlayerTabState, PlayerTabStateDeleter> playerTab_;
    // The kind of the emulator named by the emulator field; no known kind shows the classic
    // tab. The values of the kind not shown, and what a Linux build's usage text tells.
    EmulatorKind zsnesKind_ = EmulatorKind::kUnknown;
    ZsnesKindValues classicValues_;
    // The Linux build plays sound in stereo unless told otherwise.
    ZsnesKindValues linuxValues_{std::string(kLinuxFallbackVideoModes[kLinuxDefaultVideoMode]),
                                 std::string(kLinuxDefaultSoundRate),
                                 0,
                                 0,
                                 0,
                                 1,
                                 1};
    LinuxZsnesUsage linuxUsage_;
    std::string zsnesVersion_;
};
