#pragma once

// Shared by the ROM list, zip contents and zip hand-over window tests.

#include "form2.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

// The main window's fields, as the chooser and the zip contents window see them.
class FakeMainWindow final : public RomChooserHost {
public:
    std::string Text2() const override { return text2; }
    void SetText2(const std::string& folder) override { text2 = folder; }
    void SetText1(const std::string& romPath) override { text1 = romPath; }
    void SetText12(const std::string& title) override { text12 = title; }
    void SetText13(const std::string& longName) override { text13 = longName; }
    std::string Label28() const override { return label28; }
    void SetLabel28(const std::string& count) override { label28 = count; }
    void AddToRomList(const RomEntry& entry) override { added.push_back(entry); }
    std::string ProgramFolder() const override { return programFolder; }

    std::string text1 = "Rom File";
    std::string text2;
    std::string text12;
    std::string text13;
    std::string label28;
    std::vector<RomEntry> added;
    std::string programFolder;
};

inline QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->count(); ++row) {
        rows << list->item(row)->text();
    }
    return rows;
}

// A mouse press and release on a row as a user makes it, in the window that shows it.
inline bool ClickRow(QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton,
                     bool twice = false) {
    if (row < 0 || row >= list->count()) {
        return false;
    }
    list->scrollToItem(list->item(row));
    const QPoint centre =
        list->viewport()->mapTo(list->window(), list->visualItemRect(list->item(row)).center());
    QWindow* handle = list->window()->windowHandle();
    if (handle == nullptr) {
        return false;
    }
    if (twice) {
        QTest::mouseDClick(handle, button, {}, centre);
    } else {
        QTest::mouseClick(handle, button, {}, centre);
    }
    return true;
}

inline bool ClickName(QListWidget* list, const std::string& name, bool twice = false) {
    return ClickRow(list, static_cast<int>(Rows(list).indexOf(QString::fromStdString(name))),
                    Qt::LeftButton, twice);
}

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
