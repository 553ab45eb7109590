#pragma once

// Bounded waits of the window tests: for a window to come up, for a child process to act.

#include "standin_log.h"

#include <QTest>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Shows the window and waits until the window system has put it on the screen.
inline bool Show(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Waits (bounded, about ten seconds) for something a child process does, with the event
// loop running.
inline bool Eventually(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 2000 && !done(); ++attempt) {
        QTest::qWait(5);
    }
    return done();
}

// The arguments a stand-in program recorded, once its log is there (bounded wait).
inline std::vector<std::string> StandInArguments(const std::string& log) {
    Eventually([&log] { return std::filesystem::exists(log); });
    return StandInLines(log);
}
