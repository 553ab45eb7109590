#pragma once

// Reading a list box and clicking its rows as a user does, for the window tests.

#include <QListWidget>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <string>

// The texts of the rows, top to bottom.
inline QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->count(); ++row) {
        rows << list->item(row)->text();
    }
    return rows;
}

// A mouse press and release on a row, through the window that shows it, so that a
// double-click (twice) is press, release, press, release as from a real mouse. False when
// there is no such row or the window is not shown.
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

inline bool DoubleClickRow(QListWidget* list, int row) {
    return ClickRow(list, row, Qt::LeftButton, true);
}

// Clicks the first row with exactly that text.
inline bool ClickName(QListWidget* list, const std::string& name, bool twice = false) {
    return ClickRow(list, static_cast<int>(Rows(list).indexOf(QString::fromStdString(name))),
                    Qt::LeftButton, twice);
}
