// Quorvane: a front-end for the ZSNES emulator and the SPCPlay sound-file player. It takes
// no arguments; its files live in the folder of its executable.

#include "file_locations.h"
#include "form1.h"
#include "qt_user_dialogs.h"
#include "twips.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ApplyApplicationFont();
    const FileLocations locations =
        FileLocationsFor(QCoreApplication::applicationDirPath().toStdString());
    QtUserDialogs dialogs;
    Form1 form(locations, dialogs);
    QObject::connect(&form, &Form1::Unloaded, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return QApplication::exec();
}
