// The "Zsnes Front" tab for the kind of ZSNES that the emulator field names: the classic
// build's lists and rules, or the Linux build's own video modes, sound rates, scan-line
// modes and gamma range, with the boxes it has no switch for disabled.

#include "early_end_watch.h"
#include "form1.h"
#include "form1_parts.h"
#include "path_text.h"
#include "program_probe.h"
#include "settings.h"
#include "user_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <chrono>

using namespace form1;

namespace {

// EmulatorLocated gives this limit to two runs, one after the other, and waits for both, so
// raising it by a second can add two to the wait.
constexpr std::chrono::milliseconds kProbeLimit{2000};
const QString kNoSuchOption = QStringLiteral("This ZSNES has no such option.");
// What the Linux build keeps in its own settings file and has no switch to undo.
const QString kStereoKept = QStringLiteral(
    "Unticked, this ZSNES plays in mono and keeps that in its own settings: it has no "
    "switch to turn stereo back on (its own sound menu does).");
const QString kOnceOnKept = QStringLiteral(
    "Ticked once, this ZSNES keeps it on in its own settings: it has no switch to turn it "
    "off (its own menu does).");

// The boxes that the Linux build may lack; the mode-dependent ones it lacks are hidden.
constexpr int kMaybeLackingBoxes[] = {2, 3, 4, 5, 6, 20, 21, 22};

// Gives -1 when no entry has exactly this text, case included; callers use that to fall back to a
// default or to leave the list as it is.
int IndexOf(const QComboBox* list, const std::string& text) {
    return list->findText(Text(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// The entry numbered `number`, else the first.
int IndexOfNumber(const QComboBox* list, int number) {
    // Falling back to 0 rather than -1 keeps an entry selected even when the list has no such
    // number.
    for (int i = 0; i < list->count(); ++i) {
        if (EntryNumber(list->itemText(i).toStdString()) == number) {
            return i;
        }
    }
    return 0;
}

// Takes any range whose elements convert to string_view, so the fixed tables and the modes read
// from a program's usage text both fit. Without the blocker, clearing and the first added entry
// would each emit currentIndexChanged and run Combo1Click on a half-built list. Afterwards the
// first entry is current and nobody has been told, so the caller must select an entry itself, as
// ShowKindValues does.
void FillList(QComboBox* list, const auto& entries) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (std::string_view entry : entries) {
        list->addItem(Text(entry));
    }
}

}  // namespace

// With the classic build shown the answer is yes for any box number. For the Linux build it
// depends on linuxUsage_, so that must be filled before this is asked.
bool Form1::HasSwitch(int box) const {
    return !LinuxZsnesShown() || LinuxZsnesHasBox(box, linuxUsage_.Lists("-d"));
}

// The values are matched to the struct by position. The tick values are plain ints, so swapping
// two of them would still compile and mix up the settings.
Form1::ZsnesKindValues Form1::ShownKindValues() const {
    return {Combo1->currentText().toStdString(),
            Combo2_0->currentText().toStdString(),
            Slider3->value(),
            Check9->Value(),
            Check12->Value(),
            Check1->Value(),
            Check11->Value()};
}

// Expects the lists and the gamma range to be those of the kind now shown. The mode goes first
// because choosing it unticks boxes that are set again below.
void Form1::ShowKindValues(const ZsnesKindValues& values) {
    ++quietChanges_;
    // The mode decides what is shown and unticks its boxes; the classic-only ones stay.
    OptionCheckBox* const kept[] = {Check8, Check16, Check24};
    int keptValues[std::size(kept)];
    for (std::size_t i = 0; i < std::size(kept); ++i) {
        keptValues[i] = kept[i]->Value();
    }
    const int mode = IndexOf(Combo1, values.videoMode);
    // A mode missing from the list, such as one kept from another build, is replaced by the entry
    // with the default number: 3 for the classic build, or the first entry if that number is
    // missing too.
    SelectVideoMode(
        mode >= 0 ? mode : IndexOfNumber(Combo1, LinuxZsnesShown() ? kLinuxDefaultVideoMode : 3));
    for (std::size_t i = 0; i < std::size(kept); ++i) {
        kept[i]->SetValue(keptValues[i]);
    }
    // These must follow SelectVideoMode, which sets Check9 and Check12 to 0 for both kinds.
    Check9->SetValue(values.interpolation);
    Check12->SetValue(values.scanLines);
    Check1->SetValue(values.stereo);
    Check11->SetValue(values.sound);
    const int rate = IndexOf(Combo2_0, values.soundRate);
    Combo2_0->setCurrentIndex(rate >= 0 ? rate
                              : LinuxZsnesShown()
                                  ? IndexOf(Combo2_0, std::string(kLinuxDefaultSoundRate))
                                  : 2);
    // The slider clamps to its range: with the classic 0 to 5, a kept 7 would show as 5.
    Slider3->setValue(values.gamma);
    --quietChanges_;
}

// Going between the classic and the unknown kind changes no list, so the user's choices stay
// untouched. Any change to or from Linux runs in a fixed order: keep the shown values, switch
// zsnesKind_, refill the lists, show the new kind's values, then apply the enabling rules.
void Form1::ApplyEmulatorKind(EmulatorKind kind) {
    const bool wasLinux = LinuxZsnesShown();
    const bool toLinux = kind == EmulatorKind::kLinux;
    if (!wasLinux && !toLinux) {
        zsnesKind_ = kind;
        return;
    }
    // The shown kind's values are kept before the lists change under them; another Linux
    // build gets its own lists.
    (wasLinux ? linuxValues_ : classicValues_) = ShownKindValues();
    zsnesKind_ = kind;
    if (toLinux) {
        // The usage text may have named no modes, for instance when the probe run gave no output;
        // the built-in list then keeps the mode list from being empty.
        if (linuxUsage_.videoModes.empty()) {
            FillList(Combo1, kLinuxFallbackVideoModes);
        } else {
            FillList(Combo1, linuxUsage_.videoModes);
        }
        FillList(Combo2_0, kLinuxSoundRates);
        Slider3->setRange(0, kLinuxGammaMaximum);
    } else {
        FillList(Combo1, kVideoModes);
        FillList(Combo2_0, kEmulatorSoundRates);
        Slider3->setRange(0, 5);
    }
    ShowKindValues(toLinux ? linuxValues_ : classicValues_);
    ApplyKindEnabling();
}

// Needs zsnesKind_ and linuxUsage_ to be current, since HasSwitch depends on them.
void Form1::ApplyKindEnabling() {
    for (const int number : kMaybeLackingBoxes) {
        // Boxes are looked up by object name and used without a null test, so a number in the
        // table needs a box named "Check" plus that number.
        OptionCheckBox* box = findChild<OptionCheckBox*>(QStringLiteral("Check%1").arg(number));
        const bool has = HasSwitch(number);
        box->setEnabled(has);
        box->setToolTip(has ? QString() : kNoSuchOption);
    }
    const bool linuxShown = LinuxZsnesShown();
    Check1->setToolTip(linuxShown ? kStereoKept : QString());
    Check9->setToolTip(linuxShown ? kOnceOnKept : QString());
    Check23->setToolTip(linuxShown ? kOnceOnKept : QString());
    // These run after the loop because it enables boxes by kind alone. With the classic build and
    // sound unticked, the loop enables Check3 and ApplySoundEnabling disables it again.
    ApplySoundEnabling();
    ApplyFrameSkipEnabling();
    ApplyGammaEnabling();
}

// Hides the five mode-dependent boxes, then brings back Check9, Check12 and Combo3 together if the
// mode has filters. Check8, Check16 and Check24 stay hidden in any Linux mode.
void Form1::ApplyLinuxVideoMode(const std::string& videoMode) {
    ++quietChanges_;
    for (OptionCheckBox* box : {Check12, Check16, Check8, Check9, Check24}) {
        box->hide();
    }
    // Its own boxes are unticked by a mode change, the classic build's keep their values.
    Check12->SetValue(0);
    Check9->SetValue(0);
    const bool filters = LinuxModeHasFilters(videoMode);
    Check12->setVisible(filters);
    Check9->setVisible(filters);
    Combo3->setVisible(filters);
    --quietChanges_;
}

// Looks at the file named in Text3 and brings the tab in line with it. Must be called after each
// change of that field.
void Form1::EmulatorLocated() {
    const std::string path = PathText(Text3);
    const std::optional<std::string> head =
        path == kNoEmulatorChosen ? std::nullopt : ReadFileHead(path, 4);
    // No chosen path and an unreadable file both count as the unknown kind, which is shown like
    // the classic one but gets an empty tool tip.
    const EmulatorKind kind = head ? EmulatorKindOf(*head) : EmulatorKind::kUnknown;
    zsnesVersion_.clear();
    QString description;
    if (kind == EmulatorKind::kLinux) {
        const std::optional<BriefRun> usage = RunBriefly(path, {"-?"}, kProbeLimit);
        // Stored before ApplyEmulatorKind, which takes the mode list and the available boxes from
        // it. A run without a result is parsed as empty text, so nothing from a previously chosen
        // build lingers.
        linuxUsage_ = ParseLinuxZsnesUsage(usage ? usage->output : "");
        const std::optional<BriefRun> version = RunBriefly(path, {"--version"}, kProbeLimit);
        zsnesVersion_ = ParseZsnesVersion(version ? version->output : "");
        description = QStringLiteral("The Linux build of ZSNES");
        if (!zsnesVersion_.empty()) {
            description += QStringLiteral(": ") + Text(zsnesVersion_);
        }
    } else if (kind == EmulatorKind::kClassic) {
        description = QStringLiteral("The classic ZSNES for DOS and Windows");
    } else if (head) {
        description = QStringLiteral("No known kind of ZSNES: started as the classic one");
    }
    ApplyEmulatorKind(kind);
    Text3->setToolTip(description);
    Text3->setAccessibleDescription(description);
}

// Fills linuxValues_ without touching the controls they belong to, so it must run before the Linux
// kind is shown: ApplyEmulatorKind would otherwise overwrite them with the values on screen. An
// entry that is empty or does not parse leaves the present value alone.
void Form1::RestoreLinuxSettings(const std::function<std::string(const char*)>& read) {
    if (const std::string mode = read("LinuxRes"); !mode.empty()) {
        linuxValues_.videoMode = mode;
    }
    if (const std::string rate = read("LinuxSoundRate"); !rate.empty()) {
        linuxValues_.soundRate = rate;
    }
    if (const std::optional<int> gamma =
            ParseWholeNumber(read("LinuxGamma"), 0, kLinuxGammaMaximum)) {
        linuxValues_.gamma = *gamma;
    }
    if (const std::optional<int> tick = ParseTickValue(read("LinuxInterpolation"))) {
        linuxValues_.interpolation = *tick;
    }
    if (const std::optional<int> tick = ParseTickValue(read("LinuxScanLines"))) {
        linuxValues_.scanLines = *tick;
    }
    if (const std::optional<int> tick = ParseTickValue(read("LinuxStereo"))) {
        linuxValues_.stereo = *tick;
    }
    if (const std::optional<int> tick = ParseTickValue(read("LinuxSound"))) {
        linuxValues_.sound = *tick;
    }
    // This list is the same whatever build is chosen, so the entry can be selected at once; an
    // unknown text changes nothing.
    if (const int mode = IndexOf(Combo3, read("LinuxScanLineMode")); mode >= 0) {
        Combo3->setCurrentIndex(mode);
    }
}

// The log sits beside the settings file: "/home/u/q.ini" gives "/home/u/zsnes.log", and a bare
// "q.ini" gives "./zsnes.log".
std::string Form1::ZsnesLogPath() const {
    const std::string& settings = locations_.settingsPath;
    const std::size_t slash = settings.rfind('/');
    return (slash == std::string::npos ? std::string(".") : settings.substr(0, slash)) +
           "/zsnes.log";
}

void Form1::ShowZsnesEnded(const std::string& output) {
    const std::string printed = CutOutput(output, 20);
    std::string text = "ZSNES ended at once.";
    text += printed.empty() ? std::string(" It printed nothing.") : " It printed:\n\n" + printed;
    dialogs_.ShowMessage(text, "Quorvane");
}

// Several runs may each have left a watch. The list is complete before the loop starts, so a watch
// that goes away during TimeUp does not upset the iteration.
void Form1::ZsnesWatchTimeUp() {
    for (EarlyEndWatch* watch : findChildren<EarlyEndWatch*>(Qt::FindDirectChildrenOnly)) {
        watch->TimeUp();
    }
}
