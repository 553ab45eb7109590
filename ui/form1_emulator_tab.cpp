// The "Zsnes Front" tab: the emulator's options, the rules by which they enable, show and
// hide one another, and "Run zSNES".

#include "companion.h"
#include "early_end_watch.h"
#include "emulator_options.h"
#include "form1.h"
#include "form1_chooser_host.h"
#include "form1_parts.h"
#include "form2.h"
#include "form3.h"
#include "path_text.h"
#include "program_probe.h"
#include "user_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using namespace form1;

namespace {

// How long after its start an emulator that ends counts as one that did not start.
constexpr std::chrono::seconds kZsnesWatchTime{5};

// The range has to be set before the value: a new slider runs from 0 to 99, so Slider2's starting
// 150 would be cut to 99.
QSlider* MakeSlider(QWidget* parent, const char* name, int left, int top, int width, int height,
                    int minimum, int maximum, int pageStep, int value) {
    auto* slider = Place(new QSlider(Qt::Horizontal, parent), name, left, top, width, height);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(pageStep);
    slider->setValue(value);
    return slider;
}

// Read-only rather than disabled, so the text can still be selected and copied while only the
// program changes it.
QLineEdit* MakeLockedField(QWidget* parent, const char* name, const QString& text, int left,
                           int top, int width, int height) {
    auto* field = Place(new QLineEdit(text, parent), name, left, top, width, height);
    field->setReadOnly(true);
    SetColours(field, kLightBlue, Qt::black);
    return field;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
    return Caption(Place(new QPushButton(parent), name, left, top, width, height), caption);
}

}  // namespace

// Builds the controls in their starting state, with the classic build's lists. Check8 and Check9
// share one place, as do Check16 and Combo3, so the mode rules must not show both of a pair. The
// order of creation is also Qt's default order for the Tab key, so moving a block changes how the
// keyboard walks through the tab.
void Form1::CreateEmulatorTab(QWidget* surface) {
    Combo1 = MakeList(surface, "Combo1", 240, 600, 3015, 315, kVideoModes);
    Combo2_0 = MakeList(surface, "Combo2(0)", 4320, 600, 2775, 315, kEmulatorSoundRates);
    // The same entry that ShowKindValues falls back to for the classic build.
    Combo2_0->setCurrentIndex(2);
    Combo2_0->setEnabled(false);

    Check24 = MakeCheck(surface, "Check24", QStringLiteral("Center"), 3360, 480, 855, 495);
    Check8 = MakeCheck(surface, "Check8", QStringLiteral("Eagle"), 240, 960, 735, 375);
    Check9 = MakeCheck(surface, "Check9", QStringLiteral("Interpolation"), 240, 960, 1215, 375);
    Check12 = MakeCheck(surface, "Check12", QStringLiteral("Scan lines"), 1440, 960, 1095, 315);
    Check16 = MakeCheck(surface, "Check16", QStringLiteral("Scalefit"), 2640, 960, 1575, 315);
    for (QWidget* box : {Check24, Check8, Check9, Check12}) {
        box->hide();
    }
    // Shown in place of the scaling box, which the Linux build does not have.
    Combo3 = MakeList(surface, "Combo3", 2640, 960, 1455, 315, kLinuxScanLineModes);
    Combo3->hide();
    Check11 = MakeCheck(surface, "Check11", QStringLiteral("Sound"), 4320, 960, 855, 315);
    Check1 = MakeCheck(surface, "Check1", QStringLiteral("Stereo"), 5160, 960, 855, 315);
    Check3 = MakeCheck(surface, "Check3", QStringLiteral("8 bit sound"), 6000, 960, 1095, 315);
    // Together with the rate list above, these wait for "Sound" to be ticked; ApplySoundEnabling
    // then enables them.
    Check1->setEnabled(false);
    Check3->setEnabled(false);

    Slider1 = MakeSlider(surface, "Slider1", 240, 1370, 2415, 270, 0, 9, 2, 0);
    Check2 = MakeCheck(surface, "Check2", QStringLiteral("Auto frame skip"), 2760, 1320, 1455, 375);
    Text1 = MakeLockedField(surface, "Text1", Text(kNoRomChosen), 4800, 1320, 2055, 285);
    Command2 = MakeButton(surface, "Command2", QStringLiteral("..."), 6840, 1320, 255, 255);

    Slider2 = MakeSlider(surface, "Slider2", 240, 1680, 2415, 255, 50, 150, 20, 150);
    Label1 = Caption(Place(new QLabel(surface), "Label1", 2640, 1700, 1335, 255),
                     QStringLiteral("150% to execute"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The buddy links the label to its slider, which lets a screen reader name the slider by it.
    Label1->setBuddy(Slider2);
    Text3 = MakeLockedField(surface, "Text3", Text(kNoEmulatorChosen), 4320, 1680, 2535, 285);
    Command3 = MakeButton(surface, "Command3", QStringLiteral("..."), 6840, 1680, 255, 255);

    Slider3 = MakeSlider(surface, "Slider3", 240, 1920, 2415, 255, 0, 5, 1, 0);
    Check25 = MakeCheck(surface, "Check25", QStringLiteral("On"), 2680, 1920, 570, 255);
    Label32 = Caption(Place(new QLabel(surface), "Label32", 3240, 1920, 765, 195),
                      QStringLiteral("0 - Gamma"));
    Label32->adjustSize();
    Label32->setBuddy(Slider3);

    Command1 = MakeButton(surface, "Command1", QStringLiteral("Run zSNES"), 5400, 2160, 1815, 495);
    QFont bold = Command1->font();
    bold.setBold(true);
    Command1->setFont(bold);

    Check4 = MakeCheck(surface, "Check4", QStringLiteral("Skip Enter"), 240, 2280, 1095, 195);
    Check10 =
        MakeCheck(surface, "Check10", QStringLiteral("Force NTSC timing"), 3240, 2280, 1695, 195);
    Check5 = MakeCheck(surface, "Check5", QStringLiteral("Enable VSync"), 240, 2520, 1335, 195);
    Check13 = MakeCheck(surface, "Check13", QStringLiteral("GUI?"), 3240, 2520, 735, 195);
    Check6 = MakeCheck(surface, "Check6", QStringLiteral("Disable ADSR->GAIN switching"), 240, 2760,
                       2655, 195);
    Check14 = MakeCheck(surface, "Check14", QStringLiteral("Force Hi rom"), 3240, 2760, 1215, 255);
    Check7 = MakeCheck(surface, "Check7", QStringLiteral("Force PAL timing"), 240, 3000, 1575, 195);
    Check15 = MakeCheck(surface, "Check15", QStringLiteral("Force Low rom"), 3240, 3000, 1455, 255);
    Check21 = MakeCheck(surface, "Check21", QStringLiteral("Debugger"), 240, 3240, 1095, 195);
    Check20 = MakeCheck(surface, "Check20", QStringLiteral("UnInterleave"), 3240, 3240, 1695, 255);
    Check22 =
        MakeCheck(surface, "Check22", QStringLiteral("Enable MMX copy"), 240, 3480, 1815, 255);
    Check23 =
        MakeCheck(surface, "Check23", QStringLiteral("Enable .*** in GUI"), 3240, 3480, 1695, 255);

    // The program's name, which opens the About window when clicked.
    Label19 = Caption(Place(new ClickableLabel(surface), "Label19", 5400, 4140, 1935, 495),
                      QStringLiteral("Quorvane"));
    Label19->setFont(CourierFont(18.75, true));
    Label19->setAlignment(Qt::AlignCenter);
    SetTextColour(Label19, Qt::blue);
}

// Expects the controls to exist already, so it must come after CreateEmulatorTab. A new option box
// needs a line in this table and one in the table in RunZsnes, or its changes go unhandled or its
// value never reaches the switches.
void Form1::ConnectEmulatorTab() {
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::Combo1Click);
    const std::pair<OptionCheckBox*, void (Form1::*)()> boxes[] = {
        {Check1, &Form1::Check1Click},   {Check2, &Form1::Check2Click},
        {Check3, &Form1::Check3Click},   {Check4, &Form1::Check4Click},
        {Check5, &Form1::Check5Click},   {Check6, &Form1::Check6Click},
        {Check7, &Form1::Check7Click},   {Check8, &Form1::Check8Click},
        {Check9, &Form1::Check9Click},   {Check10, &Form1::Check10Click},
        {Check11, &Form1::Check11Click}, {Check12, &Form1::Check12Click},
        {Check13, &Form1::Check13Click}, {Check14, &Form1::Check14Click},
        {Check15, &Form1::Check15Click}, {Check16, &Form1::Check16Click},
        {Check20, &Form1::Check20Click}, {Check21, &Form1::Check21Click},
        {Check22, &Form1::Check22Click}, {Check23, &Form1::Check23Click},
        {Check24, &Form1::Check24Click}, {Check25, &Form1::Check25Click},
    };
    // A box's click handling runs on every change of its value, by the user or by the
    // settings restore, as the rules must hold either way.
    for (const auto& [box, handler] : boxes) {
        connect(box, &QCheckBox::stateChanged, this, handler);
    }
    // One signal covers keys, wheel and page steps, the other dragging. A plain setValue from code
    // emits neither, so code that moves this slider must refresh Label1 itself.
    connect(Slider2, &QSlider::actionTriggered, this, &Form1::Slider2Scroll);
    connect(Slider2, &QSlider::sliderMoved, this, &Form1::Slider2Scroll);
    // valueChanged also fires for changes made by code, so the gamma label follows a switch of
    // emulator kind.
    connect(Slider3, &QSlider::valueChanged, this, &Form1::Slider3Change);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1Click);
    connect(Label19, &ClickableLabel::clicked, this, &Form1::Label19Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3Click);
}

// The single way into the mode rules, for a choice by the user and for SelectVideoMode alike; the
// kind shown decides which rules apply.
void Form1::Combo1Click() {
    if (LinuxZsnesShown()) {
        ApplyLinuxVideoMode(Combo1->currentText().toStdString());
    } else {
        ApplyVideoMode(Combo1->currentText().toStdString());
    }
}

// Qt emits currentIndexChanged only when the index really changes. After FillList the first entry
// is already current, so selecting entry 0 would otherwise leave the boxes of the former mode on
// show.
void Form1::SelectVideoMode(int index) {
    if (Combo1->currentIndex() == index) {
        Combo1Click();  // selecting the shown entry again still applies it
    } else {
        Combo1->setCurrentIndex(index);
    }
}

// Starts from nothing shown and nothing ticked, then shows what the new mode offers. RunZsnes
// reads hidden boxes too, so a tick left over from the former mode would still be handed to the
// switch builder.
void Form1::ApplyVideoMode(const std::string& videoMode) {
    // Unticking the dependent boxes is the window's doing, not a click: no sound.
    ++quietChanges_;
    Combo3->hide();
    for (OptionCheckBox* box : {Check12, Check16, Check8, Check9, Check24}) {
        box->hide();
        box->SetValue(0);
    }
    const VideoModeBoxes shown = VideoModeBoxesFor(videoMode);
    Check12->setVisible(shown.scanLines);
    Check16->setVisible(shown.scaling);
    Check8->setVisible(shown.eagle);
    Check9->setVisible(shown.interpolation);
    Check24->setVisible(shown.center);
    // A mode without a caption of its own leaves the box with the one it had.
    if (shown.scalingCaption) {
        Caption(Check16, QString::fromStdString(*shown.scalingCaption));
    }
    --quietChanges_;
}

// Sound ticked enables the stereo box, the 8 bit box and the rate list; unticked disables them. It
// also runs from ApplyKindEnabling, as the answer for Check3 depends on the build.
void Form1::ApplySoundEnabling() {
    const int value = Check11->Value();
    if (value == 2) {
        return;  // grey changes nothing
    }
    for (QWidget* control : std::initializer_list<QWidget*>{Check1, Check3, Combo2_0}) {
        control->setEnabled(value == 1);
    }
    // Narrows what the loop just did: a build without this switch keeps the box disabled even with
    // sound on.
    Check3->setEnabled(value == 1 && HasSwitch(3));
}

// Automatic frame skipping rules out a fixed skip, so ticking Check2 disables Slider1 and Check5,
// and unticking it enables both. Grey leaves them as they are.
void Form1::ApplyFrameSkipEnabling() {
    if (!HasSwitch(2)) {
        Slider1->setEnabled(true);  // the frame skip is always passed
        return;
    }
    const int value = Check2->Value();
    if (value == 2) {
        return;
    }
    Check5->setEnabled(value == 0);
    Slider1->setEnabled(value == 0);
}

// The gamma slider can be moved only while its "On" box is ticked; grey leaves it as it is.
void Form1::ApplyGammaEnabling() {
    const int value = Check25->Value();
    if (value == 2) {
        return;
    }
    Slider3->setEnabled(value == 1);
}

// Like most handlers here it only reports the change. The report is made for changes by code as
// well, which is why code that sets boxes on its own raises quietChanges_ around them.
void Form1::Check1Click() {
    OptionChanged();
}

void Form1::Check2Click() {
    ApplyFrameSkipEnabling();
    OptionChanged();
}

void Form1::Check3Click() {
    OptionChanged();
}

void Form1::Check4Click() {
    OptionChanged();
}

void Form1::Check5Click() {
    OptionChanged();
}

void Form1::Check6Click() {
    OptionChanged();
}

void Form1::Check7Click() {
    OptionChanged();
}

void Form1::Check8Click() {}  // "Eagle" makes no sound

void Form1::Check9Click() {
    OptionChanged();
}

void Form1::Check10Click() {
    OptionChanged();
}

// The handler does not depend on who changed the box, so restoring a saved tick enables the
// dependent controls just as a click does.
void Form1::Check11Click() {
    ApplySoundEnabling();
    OptionChanged();
}

void Form1::Check12Click() {
    OptionChanged();
}

void Form1::Check13Click() {
    OptionChanged();
}

// Keeps "Force Hi rom" and "Force Low rom" from both being ticked; the latest tick wins. Say
// Check15 is 1 and the user ticks Check14: both read 1, so Check15 is set to 0. That runs
// Check15Click inside this call, where the test fails because its own value is now 0, so the two
// handlers do not chase each other. A grey box (2) does not count as ticked.
void Form1::Check14Click() {
    if (Check14->Value() == 1 && Check15->Value() == 1) {
        // A counter rather than a flag, because quiet sections nest: ShowKindValues holds it while
        // the mode rules raise and lower it again.
        ++quietChanges_;
        Check15->SetValue(0);
        --quietChanges_;
    }
    OptionChanged();
}

// The mirror image of Check14Click; the two must be changed together.
void Form1::Check15Click() {
    if (Check15->Value() == 1 && Check14->Value() == 1) {
        ++quietChanges_;
        Check14->SetValue(0);
        --quietChanges_;
    }
    OptionChanged();
}

void Form1::Check16Click() {
    OptionChanged();
}

void Form1::Check20Click() {
    OptionChanged();
}

void Form1::Check21Click() {
    OptionChanged();
}

void Form1::Check22Click() {
    OptionChanged();
}

void Form1::Check23Click() {
    OptionChanged();
}

void Form1::Check24Click() {}  // "Center" makes no sound

void Form1::Check25Click() {
    ApplyGammaEnabling();
    OptionChanged();
}

void Form1::Slider2Scroll() {
    // During a drag or a key press the new position is not yet the value.
    Label1->setText(QString::number(Slider2->sliderPosition()) + QStringLiteral(" % to execute"));
}

// A value of 3 gives "3 - Gamma". The label is refitted each time because a longer number would be
// cut at the old width.
void Form1::Slider3Change() {
    Label32->setText(QString::number(Slider3->value()) + QStringLiteral(" - Gamma"));
    Label32->adjustSize();
}

void Form1::Command1Click() {
    RunZsnes();
}

// Collects the tab's state, turns it into switches for the kind shown and starts the emulator
// detached. Does nothing until both a ROM and an emulator have been chosen.
void Form1::RunZsnes() {
    const std::string rom = PathText(Text1);
    const std::string emulator = PathText(Text3);
    if (rom == kNoRomChosen || emulator == kNoEmulatorChosen) {
        return;
    }
    // The file may have been replaced since it was located.
    const std::optional<std::string> head = ReadFileHead(emulator, 4);
    // Compares only Linux or not Linux, so a file replaced by another of the same kind is not
    // probed again. An unreadable file counts as not Linux: if the Linux options are on show, the
    // tab goes back to the classic ones. This must stay ahead of reading the controls, as
    // EmulatorLocated can replace the lists and values.
    if ((head && EmulatorKindOf(*head) == EmulatorKind::kLinux) != LinuxZsnesShown()) {
        EmulatorLocated();
    }
    EmulatorOptions options;
    options.videoMode = Combo1->currentText().toStdString();
    options.soundRate = Combo2_0->currentText().toStdString();
    options.frameSkip = Slider1->value();
    options.percentToExecute = Slider2->value();
    options.gamma = Slider3->value();
    const std::pair<int, OptionCheckBox*> boxes[] = {
        {1, Check1},   {2, Check2},   {3, Check3},   {4, Check4},   {5, Check5},   {6, Check6},
        {7, Check7},   {8, Check8},   {9, Check9},   {10, Check10}, {11, Check11}, {12, Check12},
        {13, Check13}, {14, Check14}, {15, Check15}, {16, Check16}, {20, Check20}, {21, Check21},
        {22, Check22}, {23, Check23}, {24, Check24}, {25, Check25},
    };
    // The box number is the index into checks, so the array must reach 25. Numbers 17 to 19 are
    // not in the table, and their elements keep their initial value.
    for (const auto& [number, box] : boxes) {
        options.checks[static_cast<std::size_t>(number)] = box->Value();
    }
    std::vector<std::string> arguments;
    if (LinuxZsnesShown()) {
        LinuxZsnesOptions linuxOptions;
        linuxOptions.options = options;
        linuxOptions.scanLineMode = Combo3->currentText().toStdString();
        // The debugger box can be ticked while the chosen build lacks the switch, so the builder
        // is told separately whether it exists.
        linuxOptions.debugger = HasSwitch(21);
        Label2 = BuildLinuxZsnesSwitches(linuxOptions);
        // The Linux build is given the ROM path in a form of its own, while the classic build gets
        // it as chosen.
        arguments = ZsnesArguments(Label2, LinuxRomArgument(rom));
    } else {
        Label2 = BuildZsnesSwitches(options);
        arguments = ZsnesArguments(Label2, rom);
    }
    Text4 = Label2;
    // Started from an argument list: blanks and shell characters in the paths are harmless.
    // Its output goes to a log of its own; if it ends soon after its start, that is told.
    bool started = false;
    // Two separate results come back: started says whether the launch worked, and the watch may be
    // null even when it did, so each is tested by itself.
    EarlyEndWatch* watch = StartDetachedWithWatch(emulator, arguments, ZsnesLogPath(),
                                                  kZsnesWatchTime, this, &started);
    if (!started) {
        dialogs_.ShowMessage("Could not start " + emulator, "Quorvane");
        return;
    }
    if (watch != nullptr) {
        // The log is read when the signal arrives, not now, so it holds what the emulator printed
        // up to its end. Passing the window as context drops the connection if the window goes
        // first.
        connect(watch, &EarlyEndWatch::EndedEarly, this,
                [this, watch] { ShowZsnesEnded(watch->LogText()); });
    }
}

// The chooser works on this window through the host. The host is declared first so that it
// outlives the dialog, and exec() keeps both alive until the dialog is closed.
void Form1::Command2Click() {
    Form1ChooserHost host(*this);
    Form2 chooser(host, dialogs_, this);
    chooser.exec();
}

void Form1::Command3Click() {
    // First use: where a zsnes on the search path is, if there is one.
    Form3 locator(LocatorStartFolder(Text2, PathText(Text3), kNoEmulatorChosen, "zsnes", ""), this);
    // Cancelling leaves the path, the folder and the emulator kind as they were.
    if (locator.exec() == QDialog::Accepted) {
        SetPathText(Text3, locator.Text3());
        Text2 = locator.Text2();
        // Has to come after Text3 is set, because it reads the path from that field.
        EmulatorLocated();
    }
}
