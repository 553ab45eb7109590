#pragma once

// Shared by the ROM list, zip contents and zip hand-over window tests.

#include "fake_chooser_host.h"
#include "list_clicks.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

template <typename Window>
void Click(const Window* window, const char* button) {
    window->template findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// Runs `act` on the next modal window of type Window once it is up, so that a test can
// drive a window that a click opens with exec(). `seen` counts the windows it acted on.
// Looks a bounded number of times; then closes whatever modal window is up, so that a
// window that never comes cannot hang the test.
template <typename Window>
void WhenModal(QObject* context, std::function<void(Window*)> act, int* seen = nullptr,
               int triesLeft = 200) {
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, context, [context, act, seen, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* window = qobject_cast<Window*>(modal);
        if (window == nullptr || !window->isVisible()) {
            if (triesLeft > 0) {
                WhenModal<Window>(context, act, seen, triesLeft - 1);
            } else if (modal != nullptr) {
                modal->close();
            }
            return;
        }
        if (seen != nullptr) {
            ++*seen;
        }
        act(window);
    });
}
