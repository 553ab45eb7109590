// Quorvane: a front-end for the ZSNES emulator and the SPCPlay sound-file player. It takes
// no arguments but --help and --version, which it answers without a window or a display.

#include "companion.h"
#include "file_locations.h"
#include "form1.h"
#include "ini_file.h"
#include "qt_user_dialogs.h"
#include "quit_signals.h"
#include "twips.h"
#include "user_folders.h"
#include "window_class.h"
#include "zip_handover.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <cstring>

namespace {

constexpr char kDesktopId[] = "io.github.quorvane.Quorvane";

// The options that print a text and end; they must work where no display is.
bool AsksForText(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

QString Shown(const std::string& path) {
    return path.empty() ? QStringLiteral("(none: no home folder)")
                        : QFile::decodeName(path.c_str());
}

// Decided once, from the folder of the executable (through any link to it).
FileLocations ProgramLocations() {
    const std::string executableFolder = ExecutableFolder();
    return UserFileLocations(executableFolder, UserConfigFolder());
}

QString Found(const std::string& companion, const FileLocations& locations) {
    const std::string path = FindCompanion(companion, locations.companionFolder);
    return path.empty() ? QStringLiteral("not found") : QFile::decodeName(path.c_str());
}

QString Description(const FileLocations& locations) {
    return QStringLiteral(
               "A front-end for the ZSNES emulator and the SPCPlay sound-file player.\n\n"
               "Settings, ROM list and playlist: %1\nCompanion programs: %2\n"
               "Unpacker: %3\nBundled player: %4")
        .arg(Shown(locations.programFolder), Shown(locations.companionFolder),
             Found(std::string(kUnzipProgramName), locations), Found("spcplay", locations));
}

void ParseCommandLine(const QCoreApplication& application, const FileLocations& locations) {
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    parser.addVersionOption();
    // The description looks for the companions on disk: only for a help that is shown.
    if (parser.parse(application.arguments()) &&
        (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))) {
        parser.setApplicationDescription(Description(locations));
    }
    parser.process(application);  // prints and ends for --help, --version and unknown options
}

void SetApplicationNames() {
    QCoreApplication::setApplicationName(QStringLiteral("quorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (AsksForText(argc, argv)) {
        QCoreApplication application(argc, argv);
        SetApplicationNames();
        ParseCommandLine(application, ProgramLocations());
        return 0;
    }
    QApplication application(argc, argv);
    QuitSignals quitSignals;  // before the window: nothing is unsaved until it exists
    SetApplicationNames();
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopId));
    const FileLocations locations = ProgramLocations();
    ParseCommandLine(application, locations);
    if (locations.place == ProgramPlace::Installed) {
        MakeFolderOnFirstSave(locations.programFolder);
    }
    ApplyApplicationFont();
    QtUserDialogs dialogs;
    Form1 form(locations, dialogs);
    QObject::connect(&form, &Form1::Unloaded, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&quitSignals, &QuitSignals::QuitRequested, &form, &Form1::CloseOnRequest);
    // Message boxes that have no window to sit on show the window's icon too.
    QApplication::setWindowIcon(form.windowIcon());
    SetX11WindowClass(form, kDesktopId);
    form.show();
    return QApplication::exec();
}
