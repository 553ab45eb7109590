// The start-up benchmark's reference: an empty Qt window, or one with a single caption, in a
// program that links Qt Widgets and nothing else. Started by startup_bench only:
// startup_empty_window --child empty|caption FOLDER START

#include "startup_child.h"
#include "twips.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>
#include <string>

int main(int argc, char* argv[]) {
    if (argc < 5 || std::strcmp(argv[1], "--child") != 0) {
        std::fprintf(stderr, "started by startup_bench only\n");
        return 2;
    }
    StartupChild child(argv[4]);
    const std::string mode = argv[2];
    QApplication application(argc, argv);
    ApplyApplicationFont();
    child.ApplicationMade();
    QWidget window;
    window.resize(499, 380);
    if (mode == "caption") {
        // One line of text: what the font system costs any window that shows text.
        new QLabel(QStringLiteral("Quorvane"), &window);
    }
    child.WindowBuilt();
    child.ShowUntilPainted(window);
    // Nothing more to fill: the window is complete once it is idle.
    StartupChild::RunUntilIdle();
    child.Mark("filled");
    child.MarkPeakMemory("filled_kb");
    return child.Report();
}
