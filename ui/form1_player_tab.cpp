// The "SPC Play Front" tab: the player's options, the playlist and the timed run.

#include "companion.h"
#include "form1.h"
#include "form1_parts.h"
#include "form5.h"
#include "form6.h"
#include "list_box.h"
#include "path_text.h"
#include "play_timer.h"
#include "player_command.h"
#include "player_process.h"
#include "playlist.h"
#include "resource_picture.h"
#include "tag_length.h"
#include "user_dialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace form1;

// The running player, the playlist as its file holds it, and the timed run.
struct PlayerTabState {
    // One process object serves both play modes, so a direct start and a list start share the same
    // running state.
    PlayerProcess player;
    PlaylistModel* playlist = nullptr;  // owned by the window
    TimedRun timedRun;
    // PlayEntry sets it and the OnEnded handler clears it. With 0 here, a player that ends does
    // not move the run on.
    pid_t runPlayer = 0;      // the player that the timed run started for its song, if any
    int songStartsShown = 0;  // the run's song starts that the song timer has been started for
};

// PlayerTabState is complete in this source file, so the delete has to stand here: deleting
// through a merely declared type would not run its destructor.
void PlayerTabStateDeleter::operator()(PlayerTabState* state) const {
    delete state;
}

namespace {

// The label type is a parameter because a plain QLabel emits no clicked signal: the labels that
// act as switches are made as ClickableLabel and come back as that type, ready to connect.
template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width, int height, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    Label* label = Caption(Place(new Label(parent), name, left, top, width, height), caption);
    label->setAlignment(alignment);
    return label;
}

// Left edge and size are fixed, so the pictures form one column and callers give just the top:
// 2460, 2925 and 3390 leave 90 twips between pictures 375 high. A picture has no text, so the word
// becomes its accessible name and tool tip.
ClickableLabel* MakePictureButton(QWidget* parent, const char* name, const QString& resource,
                                  const QString& word, int top) {
    auto* picture = Place(new ClickableLabel(parent), name, 120, top, 600, 375);
    picture->setPixmap(ResourcePicture(resource));
    picture->setAccessibleName(word);
    picture->setToolTip(word);
    return picture;
}

// Both playlist boxes get the same place, model and selection and differ in the column they show.
// A row selected in one is thereby selected in the other, even while that one is hidden.
ListBox* MakePlaylist(QWidget* parent, const char* name, PlaylistModel* model, int column,
                      QItemSelectionModel* selection) {
    auto* list = Place(new ListBox(parent), name, 840, 2460, 4335, 2415);
    list->Show(model, column, selection);
    SetColours(list, Qt::black, Qt::white);
    return list;
}

QLineEdit* MakeField(QWidget* parent, const char* name, const QString& text, int left, int top,
                     int width, int height) {
    return Place(new QLineEdit(text, parent), name, left, top, width, height);
}

// QTimer::start() on an active timer begins its interval again, hence the isActive() test. Without
// it, each refresh would put off the next tick: an edit of the play time 600 ms into a second
// would stretch that second to 1600 ms.
void KeepTimerRunning(QTimer* timer, bool running) {
    if (!running) {
        timer->stop();
    } else if (!timer->isActive()) {
        timer->start();
    }
}

// The timed run's state in the window's labels and timers. The position counters are left
// alone when only the play time changed, as no run has touched them then.
void ShowTimedRun(Form1& form, PlayerTabState& tab, bool positions = true) {
    const TimedRun& run = tab.timedRun;
    form.Label9->setText(Text(run.PlayTimeText()));
    form.Label6->setText(Text(run.GapText()));
    form.TimeMinutes = static_cast<std::int16_t>(run.Count().minutes);
    form.TimeSeconds = static_cast<std::int16_t>(run.Count().seconds);
    form.TimeTotal = static_cast<std::int16_t>(run.Count().total);
    if (positions) {
        form.Label11 = std::to_string(run.RunLength());
        form.Label12->setText(Text(std::to_string(run.NextIndex())));
        form.Label13 = run.Running() ? "1" : "0";
    }
    // A song that follows the one before at once counts its seconds from its own start.
    if (run.SongStarts() != tab.songStartsShown) {
        tab.songStartsShown = run.SongStarts();
        // Stopping makes the timer inactive, so KeepTimerRunning below starts it with a full
        // interval. Left running, a timer that last ticked 400 ms ago would give the new song its
        // first tick after just 600 ms.
        form.Timer2->stop();
    }
    // This must follow the stop above, or a song that starts straight after another would be left
    // without its timer.
    KeepTimerRunning(form.Timer2, run.SongTimerActive());
    KeepTimerRunning(form.Timer3, run.GapTimerActive());
}

// What the timed run asks of the window: the playlist's entries and the player.
class PlaylistRunHost final : public TimedRunHost {
public:
    // Holds references and no state of its own. StepTimedRun builds one for each step, after
    // FillLists, and it must not outlive that step.
    PlaylistRunHost(Form1& form, PlayerTabState& tab)
        : form_(form), tab_(tab), playlist_(tab.playlist->Entries()) {}
    std::size_t EntryCount() const override {
        return static_cast<std::size_t>(form_.List1->count());
    }
    bool LoopOn() const override { return LoopIsOn(form_.LoopColour()); }
    // Selecting the entry in the names list selects it in the paths list as well.
    void PlayEntry(std::size_t index) override {
        // The selection has to come before the launch: in Captured mode LaunchPlayer takes no
        // index but reads the selected row of List1.
        form_.List2->SelectRow(static_cast<int>(index));
        const pid_t before = tab_.player.ProcessId();
        form_.LaunchPlayer(PlayMode::Captured);
        // A player that was busy already started nothing: its end is not this song's.
        const pid_t now = tab_.player.ProcessId();
        // For example, if process 4120 was there before and is still there after the call, nothing
        // was started and runPlayer becomes 0. If the id is now 4133, that is this song's player,
        // and its end will be matched against 4133.
        tab_.runPlayer = now != before ? now : 0;
    }
    // The result is dropped on purpose of the run's flow: unlike Command8Click, a run whose player
    // cannot be reached shows no message box.
    void StopPlayer() override { form_.SendPlayerKeys(std::string(kNextSongKeys)); }
    bool SongLengthsFromTags() const override { return form_.Check27->Value() == 1; }
    // Read when the entry starts, so that a file changed since it was added counts as it is.
    std::optional<int> EntryPlaySeconds(std::size_t index) override {
        // An index past the end yields no length instead of reading outside the list. Valid
        // indexes go from 0 to paths.size() - 1.
        if (index >= playlist_.paths.size()) {
            return std::nullopt;
        }
        return TaggedPlaySeconds(std::string(playlist_.paths[index]));
    }

private:
    Form1& form_;
    PlayerTabState& tab_;
    const Playlist& playlist_;
};

// One step of the timed run, then its state in the window.
void StepTimedRun(Form1& form, PlayerTabState& tab, void (TimedRun::*step)(TimedRunHost&)) {
    // The lists are filled before the host is built, as the step may ask for the entry count or an
    // entry's path.
    form.FillLists();
    PlaylistRunHost host(form, tab);
    (tab.timedRun.*step)(host);
    // Labels and timers follow the state after the step. A step that starts or ends a song or a
    // gap therefore switches the timers here, not in the click or tick handler.
    ShowTimedRun(form, tab);
}

}  // namespace

// Has to run before ConnectPlayerTab, which uses the state and the controls made here. As no
// handler is connected yet, the starting values set below trigger none of them.
void Form1::CreatePlayerTab(QWidget* surface) {
    playerTab_.reset(new PlayerTabState);
    // The starting text is also a marker: Command5Click passes kNoPlayerChosen along so that it
    // can be told from a real path. Command10Click does the same kind of test on Text6 with
    // kNoSoundFileChosen.
    Text5 = MakeField(surface, "Text5", Text(kNoPlayerChosen), 240, 600, 3375, 285);
    Command5 = Caption(Place(new QPushButton(surface), "Command5", 3600, 600, 255, 255),
                       QStringLiteral("..."));
    Text6 = MakeField(surface, "Text6", Text(kNoSoundFileChosen), 240, 960, 3375, 285);
    Command6 = Caption(Place(new QPushButton(surface), "Command6", 3600, 960, 255, 255),
                       QStringLiteral("..."));
    Command10 = Caption(Place(new QPushButton(surface), "Command10", 3960, 960, 495, 280),
                        QStringLiteral("Add"));
    for (QLineEdit* field : {Text5, Text6}) {
        field->setReadOnly(true);
        SetColours(field, kLightBlue, Qt::black);
    }

    Combo2_1 = MakeList(surface, "Combo2(1)", 240, 1380, 2295, 315, kPlayerSoundRates);
    // Preselects the fourth entry, counting from 0. LaunchPlayer passes on the entry's text, not
    // its index, so reordering kPlayerSoundRates changes the default rate.
    Combo2_1->setCurrentIndex(3);
    Command7 = Caption(Place(new QPushButton(surface), "Command7", 2640, 1350, 855, 375),
                       QStringLiteral("Play"));
    Command8 = Caption(Place(new QPushButton(surface), "Command8", 3600, 1350, 855, 375),
                       QStringLiteral("Stop"));
    // Never shown: the timed run presses it to play the next entry.
    Command11 = Caption(Place(new QPushButton(surface), "Command11", 240, 1800, 1095, 315),
                        QStringLiteral("Playlist"));
    Command11->hide();

    Frame1 = Caption(Place(new QGroupBox(surface), "Frame1", 4560, 480, 2655, 1575),
                     QStringLiteral("SPCPlay Options"));
    Check17 =
        MakeCheck(Frame1, "Check17", QStringLiteral("Force 8-bit sound"), 120, 270, 2415, 255);
    Check18 =
        MakeCheck(Frame1, "Check18", QStringLiteral("Enable Sound Buffing"), 120, 540, 2415, 255);
    Check19 =
        MakeCheck(Frame1, "Check19", QStringLiteral("Disable ADSR->Gain"), 120, 810, 2415, 255);
    Option1 = Caption(Place(new QRadioButton(Frame1), "Option1", 120, 1140, 1095, 255),
                      QStringLiteral("MONO"));
    Option2 = Caption(Place(new QRadioButton(Frame1), "Option2", 1320, 1140, 1095, 255),
                      QStringLiteral("Stereo"));
    // Radio buttons with the same parent exclude each other, so Option1 is off now. LaunchPlayer
    // reads Option2 alone to tell stereo from mono.
    Option2->setChecked(true);
    FitIntoFrame(Frame1);
    // In the free band above the lists: the timed run's songs each for their tags' length.
    Check27 = MakeCheck(surface, "Check27", QStringLiteral("Song lengths from tags"), 840, 1830,
                        2415, 255);
    Check27->setAccessibleName(Check27->text());

    // The black area behind the lists; its text serves the timed run as a counter. It starts
    // with none, so nothing reads it as "Label12".
    Label12 = Place(new QLabel(surface), "Label12", 840, 2460, 4335, 2415);
    // Black on black keeps the counter's digits unseen. The lists are created later on the same
    // rectangle, so they lie above this label.
    SetColours(Label12, Qt::black, Qt::black);
    playerTab_->playlist = new PlaylistModel(this);
    // Shared by both lists. This is why code that asks List1 for the selected row also works while
    // the user sees and clicks List2.
    auto* selection = new QItemSelectionModel(playerTab_->playlist, this);
    List2 = MakePlaylist(surface, "List2", playerTab_->playlist, PlaylistModel::kName, selection);
    List1 = MakePlaylist(surface, "List1", playerTab_->playlist, PlaylistModel::kPath, selection);
    // Hidden by hand to match Option3, the button checked at the start: its toggled signal has no
    // handler yet at that point, so Option3Click does not do it.
    List1->hide();
    // List2 shows names in three columns, as the ROM list does.
    List2->setFlow(QListView::TopToBottom);
    List2->setWrapping(true);
    List2->setResizeMode(QListView::Adjust);
    // Three cells must fit side by side, so four pixels are taken off before the division. A list
    // 289 pixels wide gets cells of (289 - 4) / 3 = 95 pixels, 285 together.
    List2->setGridSize(QSize((List2->width() - 4) / 3, List2->fontMetrics().height() + 2));

    Picture1 = Place(new QFrame(surface), "Picture1", 840, 2160, 4335, 300);
    Picture1->setFrameShape(QFrame::StyledPanel);
    // These two buttons have Picture1 as their parent and so form a group apart from mono and
    // stereo in Frame1: choosing a list view does not touch the sound choice.
    Option3 = Place(new QRadioButton(Picture1), "Option3", 90, 45, 240, 210);
    Label16 = MakeLabel(Picture1, "Label16", QStringLiteral("Real Names"), 360, 45, 1335, 210);
    Option4 = Place(new QRadioButton(Picture1), "Option4", 1800, 45, 240, 210);
    Label17 =
        MakeLabel(Picture1, "Label17", QStringLiteral("Full Path Filenames"), 2070, 45, 2175, 210);
    // The buttons have no caption of their own; the buddy link ties each one to the label beside
    // it.
    Label16->setBuddy(Option3);
    Label17->setBuddy(Option4);
    Option3->setChecked(true);

    Picture2 = MakePictureButton(surface, "Picture2", QStringLiteral(":/pictures/clear.bmp"),
                                 QStringLiteral("Clear"), 2460);
    Picture4 = MakePictureButton(surface, "Picture4", QStringLiteral(":/pictures/timer.bmp"),
                                 QStringLiteral("Timer"), 2925);
    Picture3 = MakePictureButton(surface, "Picture3", QStringLiteral(":/pictures/stop.bmp"),
                                 QStringLiteral("Stop"), 3390);
    Image1 = Place(new QLabel(surface), "Image1", 60, 4080, 720, 720);
    Image1->setPixmap(ResourcePicture(QStringLiteral(":/pictures/emblem.bmp")));

    // The side strip: the time left, the captured output and the loop switch.
    Picture6 = Place(new QFrame(surface), "Picture6", 5280, 2160, 1935, 1575);
    Picture6->setFrameShape(QFrame::Panel);
    Picture6->setFrameShadow(QFrame::Sunken);
    SetColours(Picture6, Qt::black, Qt::white);
    const Qt::Alignment centred = Qt::AlignCenter;
    Label9 = MakeLabel(Picture6, "Label9", QStringLiteral("00:00"), 30, 90, 1875, 465, centred);
    Label9->setFont(CourierFont(15, true));
    SetTextColour(Label9, Qt::red);
    // Takes the same rectangle as Label9 and starts hidden, so the play time is what shows.
    // ShowTimedRun writes the texts of both.
    Label6 = MakeLabel(Picture6, "Label6", QStringLiteral("00:00"), 30, 90, 1875, 465, centred);
    Label6->hide();
    Label31 = MakeLabel<ClickableLabel>(Picture6, "Label31", QStringLiteral("Output"), 30, 660,
                                        1875, 300, centred);
    Label23 = MakeLabel<ClickableLabel>(Picture6, "Label23", QStringLiteral("Loop"), 30, 1080, 1875,
                                        300, centred);
    for (QLabel* label : {Label31, Label23}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    SetTextColour(Label31, Qt::white);
    // The colour is the loop switch itself, not just its display: the timed run derives "loop on"
    // from LoopColour(), and Label23Click flips it. A colour set for looks alone would change how
    // a run behaves.
    SetLoopColour(kLoopOffColour);

    // The play time of each song of a timed run.
    Label24 = MakeLabel(surface, "Label24", QStringLiteral("Min Sec"), 5280, 3810, 1935, 225,
                        Qt::AlignHCenter | Qt::AlignTop);
    A = Place(new QFrame(surface), "A", 5280, 4080, 1935, 255);
    A->setFrameShape(QFrame::StyledPanel);
    Label20 = MakeLabel(A, "Label20", QStringLiteral("Min"), 0, 15, 967, 225, Qt::AlignHCenter);
    // The two captions split the frame's width of 1935 twips without a gap: 967 for the first and
    // 968 for the second.
    Label21 = MakeLabel(A, "Label21", QStringLiteral("Sec"), 967, 15, 968, 225, Qt::AlignHCenter);
    Text10 = MakeField(surface, "Text10", Text(kNoPlayTime), 5520, 4440, 615, 315);
    Text11 = MakeField(surface, "Text11", Text(kNoPlayTime), 6480, 4440, 615, 315);
    for (QLineEdit* field : {Text10, Text11}) {
        field->setAlignment(Qt::AlignCenter);
        SetColours(field, Qt::white, Qt::black);
    }

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    for (QTimer* timer : {Timer2, Timer3}) {
        // One tick a second. The timers are not started here; ShowTimedRun does that when the run
        // asks for them.
        timer->setInterval(1000);
        // A coarse timer may fire up to a twentieth early: the first song would be cut short.
        timer->setTimerType(Qt::PreciseTimer);
    }
}

// Call once, after CreatePlayerTab: a second call would connect the handlers twice, and each click
// would then act twice.
void Form1::ConnectPlayerTab() {
    connect(Check17, &QCheckBox::stateChanged, this, &Form1::Check17Click);
    connect(Check18, &QCheckBox::stateChanged, this, &Form1::Check18Click);
    connect(Check19, &QCheckBox::stateChanged, this, &Form1::Check19Click);
    connect(Check27, &QCheckBox::stateChanged, this, &Form1::Check27Click);
    // A change of choice makes both buttons emit toggled, one with false and one with true. The
    // test lets the newly selected one act and ignores the other.
    connect(Option3, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected) {
            Option3Click();
        }
    });
    connect(Option4, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected) {
            Option4Click();
        }
    });
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6Click);
    connect(Command10, &QPushButton::clicked, this, &Form1::Command10Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8Click);
    connect(Command11, &QPushButton::clicked, this, &Form1::Command11Click);
    connect(List1, &QAbstractItemView::doubleClicked, this, &Form1::List1DblClick);
    connect(List2, &QAbstractItemView::doubleClicked, this, &Form1::List2DblClick);
    connect(Text10, &QLineEdit::textChanged, this, &Form1::Text10Change);
    connect(Text11, &QLineEdit::textChanged, this, &Form1::Text11Change);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &Form1::Timer3Timer);
    connect(Label31, &ClickableLabel::clicked, this, &Form1::Label31Click);
    connect(Label23, &ClickableLabel::clicked, this, &Form1::Label23Click);
    connect(Picture2, &ClickableLabel::clicked, this, &Form1::Picture2Click);
    connect(Picture3, &ClickableLabel::clicked, this, &Form1::Picture3Click);
    connect(Picture4, &ClickableLabel::clicked, this, &Form1::Picture4Click);
    // A song of the timed run that ended by itself is followed by the next entry at once.
    playerTab_->player.OnEnded([this](pid_t pid, bool endedWell) {
        // Players started by hand end here too. Their process id does not match runPlayer, so they
        // do not advance the run.
        if (pid == playerTab_->runPlayer) {
            // Cleared before the step, because the step may start the next song through PlayEntry,
            // which stores the new process id here. Clearing afterwards would wipe that id and the
            // run would miss the end of that song.
            playerTab_->runPlayer = 0;
            // A player that ended badly does not bring on the next entry here; the run's timers
            // are left as they are.
            if (endedWell) {
                StepTimedRun(*this, *playerTab_, &TimedRun::PlayerEnded);
            }
        }
    });
}

// LaunchPlayer reads the player's check boxes when it starts a song, so a change takes effect at
// the next start and not in a player already running.
void Form1::Check17Click() {
    OptionChanged();
}

void Form1::Check18Click() {
    OptionChanged();
}

void Form1::Check19Click() {
    OptionChanged();
}

void Form1::Check27Click() {
    OptionChanged();
}

// Just the visible list changes. The selected row stays, since both lists use one selection model.
void Form1::Option3Click() {
    List1->hide();
    List2->show();
}

void Form1::Option4Click() {
    List2->hide();
    List1->show();
}

void Form1::Command5Click() {
    // First use: where the bundled player is, so that a new user locates it in one click.
    Form5 locator(LocatorStartFolder(Text2, PathText(Text5), kNoPlayerChosen, "spcplay",
                                     locations_.companionFolder),
                  this);
    // Cancelling leaves the player's path and the folder as they were.
    if (locator.exec() == QDialog::Accepted) {
        SetPathText(Text5, locator.Text5());
        // Text2 is the folder that the sound file locator opens with as well, so a choice in one
        // locator moves the starting point of the other.
        Text2 = locator.Text2();
    }
}

void Form1::Command6Click() {
    Form6 locator(Text2, dialogs_, this);
    if (locator.exec() == QDialog::Accepted) {
        TakeSoundFile(locator.Choice());
    }
}

// Used both by the locator and by OpenFile. The three fields belong together: Command10Click later
// adds the path from Text6 under the name in Text8, so setting one without the other would pair a
// path with a wrong name.
void Form1::TakeSoundFile(const SoundFileChoice& choice) {
    Text2 = choice.folder;
    SetPathText(Text6, choice.shortPath);
    Text8 = choice.nameWithoutExtension;
}

void Form1::Command10Click() {
    const std::string path = PathText(Text6);
    // The field still holds its starting text, so there is nothing to add.
    if (path == kNoSoundFileChosen) {
        return;
    }
    FillLists();
    // An entry that the file could not hold (an empty path) is not added.
    int error = 0;
    // The model hands its list to the callback and takes back the list that AddPlaylistEntry
    // returns, so the file and the lists change in one operation. A failure comes out through
    // error, not through the returned list.
    playerTab_->playlist->Append([&](Playlist list) {
        return AddPlaylistEntry(Locations().playlistPath, std::move(list), path, Text8, &error);
    });
    // Called after each change, also when error is still 0, so the reporter hears of successes as
    // well as failures.
    saveFailures_.Report(Locations().playlistPath, error);
    Label10 = std::to_string(playerTab_->playlist->Entries().nextKey);
}

void Form1::Command7Click() {
    LaunchPlayer(PlayMode::Direct);
}

void Form1::Command8Click() {
    // False means that the keys did not reach a player; the user is told so here, while the timed
    // run ignores it.
    if (!SendPlayerKeys(std::string(kStopKeys))) {
        Dialogs().ShowMessage(std::string(kNotRunningMessage), std::string(kNotRunningTitle));
    }
}

void Form1::Command11Click() {
    StepTimedRun(*this, *playerTab_, &TimedRun::PlayNextEntry);
}

// The clicked index is not needed: the first click of the double click has already selected the
// row, and LaunchPlayer reads the selection.
void Form1::List1DblClick() {
    LaunchPlayer(PlayMode::Captured);
}

void Form1::List2DblClick() {
    LaunchPlayer(PlayMode::Captured);
}

void Form1::Label31Click() {
    // Text9 names the output file of the last captured start that succeeded. Without any output to
    // read, the click does nothing.
    if (const std::optional<std::string> output = ReadCapturedOutput(Text9)) {
        Dialogs().ShowMessage(*output, std::string(kOutputTitle));
    }
}

void Form1::Label23Click() {
    SetLoopColour(ToggleLoopColour(LoopColour()));
}

void Form1::Picture2Click() {
    FillLists();
    int error = 0;
    playerTab_->playlist->Replace(ClearPlaylist(Locations().playlistPath, &error));
    saveFailures_.Report(Locations().playlistPath, error);
    Label10 = "0";
}

void Form1::Picture3Click() {
    StepTimedRun(*this, *playerTab_, &TimedRun::StopTimedPlay);
}

void Form1::Picture4Click() {
    StepTimedRun(*this, *playerTab_, &TimedRun::StartTimedPlay);
}

void Form1::Text10Change() {
    RecomputePlayTime();
}

void Form1::Text11Change() {
    RecomputePlayTime();
}

void Form1::Timer2Timer() {
    StepTimedRun(*this, *playerTab_, &TimedRun::SongTick);
}

void Form1::Timer3Timer() {
    StepTimedRun(*this, *playerTab_, &TimedRun::GapTick);
}

void Form1::MnudelClick() {
    FillLists();
    // Must be read before the selection is cleared below, or the row would be lost. A negative
    // value means that no row is selected.
    const int row = List1->SelectedRow();
    if (row < 0) {
        return;
    }
    // Nothing is selected afterwards, as before the row was chosen.
    List1->selectionModel()->clear();
    int error = 0;
    // The same zero-based row goes to the model and to DeletePlaylistEntry, so the entry that
    // leaves the lists is the one that leaves the file.
    playerTab_->playlist->RemoveRow(static_cast<std::size_t>(row), [&](Playlist list) {
        return DeletePlaylistEntry(Locations().playlistPath, std::move(list),
                                   static_cast<std::size_t>(row), &error);
    });
    saveFailures_.Report(Locations().playlistPath, error);
    Label10 = std::to_string(playerTab_->playlist->Entries().nextKey);
}

// Reads the file outright, without the FillLists call that the methods changing the playlist begin
// with.
void Form1::LoadPlaylistIntoLists() {
    playerTab_->playlist->Replace(LoadPlaylist(Locations().playlistPath));
    Label10 = std::to_string(playerTab_->playlist->Entries().nextKey);
}

void Form1::RecomputePlayTime() {
    TimedRun& run = playerTab_->timedRun;
    run.LoadTimeLimit(Text10->text().toStdString(), Text11->text().toStdString());
    // With false, the run's position labels stay untouched. The timers are still brought in line,
    // but one that is already ticking keeps its rhythm while the user types.
    ShowTimedRun(*this, *playerTab_, false);
}

// Gathers the options from the controls, has PlanPlayerLaunch decide what to do with them, then
// carries the plan out. Direct plays the file in Text6; Captured plays the selected playlist entry
// and keeps the player's output in a file.
void Form1::LaunchPlayer(PlayMode mode) {
    PlayerOptions options;
    options.stereo = Option2->isChecked();
    options.disableAdsr = Check19->Value();
    options.soundBuffing = Check18->Value();
    options.force8Bit = Check17->Value();
    options.soundRate = Combo2_1->currentText().toStdString();
    std::string soundFile;
    if (mode == PlayMode::Direct) {
        soundFile = PathText(Text6);
    } else {
        FillLists();
        const TextList& paths = playerTab_->playlist->Entries().paths;
        // No selection gives -1, and a row can also lie past the paths: with three paths, row 3
        // fails 3 < 3. In both cases soundFile stays empty, and the plan is made with that.
        if (const int row = List1->SelectedRow(); row >= 0 && std::size_t(row) < paths.size()) {
            soundFile = paths[static_cast<std::size_t>(row)];
        }
    }

    PlayerProcess& player = playerTab_->player;
    // Whether a player is already running is passed in, so the plan decides about a busy player
    // before anything is started.
    const PlayerLaunchPlan plan =
        PlanPlayerLaunch(mode, player.IsRunning(), PathText(Text5), options, soundFile);
    if (plan.text7) {
        // Stored before the plan is carried out, because the failure message at the end is built
        // from Text7.
        Text7 = *plan.text7;
    }
    switch (plan.action) {
        case PlayerLaunchPlan::Action::Nothing:
            return;
        case PlayerLaunchPlan::Action::ShowMessage:
            Dialogs().ShowMessage(plan.messageText, plan.messageTitle);
            return;
        case PlayerLaunchPlan::Action::Start:
            // Leaves the switch, not the method: of the three actions, this one alone goes on to
            // the start below.
            break;
    }
    bool started = false;
    if (mode == PlayMode::Direct) {
        started = player.Start(plan.program, plan.arguments, "");
    } else {
        // Success shows in the returned file name: an empty one means that the player did not
        // start.
        const std::string outputFile = player.StartCaptured(plan.program, plan.arguments);
        started = !outputFile.empty();
        if (started) {
            // Set on success alone, so after a failed start a click on "Output" still refers to
            // the earlier run's file.
            Text9 = outputFile;
        }
    }
    if (!started) {
        Dialogs().ShowMessage(LaunchFailureMessage(Text7), std::string(kLaunchFailureTitle));
    }
}

bool Form1::SendPlayerKeys(const std::string& keys) {
    return playerTab_->player.SendKeys(keys);
}

bool Form1::PlayerRunning() {
    return playerTab_->player.IsRunning();
}
