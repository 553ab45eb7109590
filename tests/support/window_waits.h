#pragma once

// Bounded waits of the window tests: for a window to come up, for a child process to act.

#include <QTest>
#include <QWidget>

#include <functional>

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
