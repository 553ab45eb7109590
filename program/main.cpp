// Quorvane: a front-end for the ZSNES emulator and the SPCPlay sound-file player. It takes
// one file to open, --help and --version; it reads its command line before the toolkit
// starts, so that help, version and a mistake are answered also where no display is.

#include "companion.h"
#include "file_locations.h"
#include "form1.h"
#include "ini_file.h"
#include "path_text.h"
#include "qt_user_dialogs.h"
#include "quit_signals.h"
#include "twips.h"
#include "user_folders.h"
#include "window_class.h"
#include "zip_handover.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

namespace {

constexpr char kDesktopId[] = "io.github.quorvane.Quorvane";

// Qt's own options, which QApplication takes off the command line: they pass the parser
// (with their values) rather than being called unknown.
constexpr const char* kToolkitOptionsWithValue[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon",  "qwindowtitle",       "session",       "display", "name",
    "style",        "stylesheet",         "geometry",      "title",   "visual",
    "qmljsdebugger"};
constexpr const char* kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void AddOptions(QCommandLineParser& parser) {
    // Qt's options are words after one dash ("-platform xcb").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A ROM image or a sound file to open."),
                                 QStringLiteral("[file]"));
    for (const char* name : kToolkitOptionsWithValue) {
        QCommandLineOption option{QString::fromLatin1(name)};
        option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kToolkitFlags) {
        QCommandLineOption option{QString::fromLatin1(name)};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// File names are bytes: each argument is kept reversibly.
QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(PathToText(argv[i]));
    }
    return arguments;
}

int Refuse(const QString& why) {
    std::fprintf(stderr, "quorvane: %s\n",
                 PathDisplayText(PathFromText(why)).toLocal8Bit().constData());
    return 1;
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

void SetApplicationNames() {
    QCoreApplication::setApplicationName(QStringLiteral("quorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCommandLineParser parser;
    AddOptions(parser);
    if (!parser.parse(Arguments(argc, argv))) {
        return Refuse(parser.errorText());
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        return Refuse(QStringLiteral("one file to open at most, not %1.").arg(files.size()));
    }
    const bool help =
        parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    if (help || parser.isSet(QStringLiteral("version"))) {
        QCoreApplication application(argc, argv);
        SetApplicationNames();
        // The description looks for the companions on disk: only for a help that is shown.
        if (help) {
            parser.setApplicationDescription(Description(ProgramLocations()));
        }
        parser.process(application);  // prints and ends
        return 0;
    }
    QApplication application(argc, argv);
    QuitSignals quitSignals;  // before the window: nothing is unsaved until it exists
    SetApplicationNames();
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopId));
    const FileLocations locations = ProgramLocations();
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
    if (!files.isEmpty()) {
        form.OpenFile(PathFromText(files.front()));
    }
    return QApplication::exec();
}
