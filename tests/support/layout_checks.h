#pragma once

// The layout check of the window tests: each control at its place, inside the window,
// and a button's caption fitting its button.

#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <initializer_list>

struct PlacedControl {
    const char* name;
    QRect place;
    const char* caption;  // a button's caption, or nullptr for no button
};

// Fails the running test at the first control out of place; the caller returns when
// QTest::currentTestFailed() says so.
inline void CheckPlaces(const QWidget& window, std::initializer_list<PlacedControl> controls) {
    for (const PlacedControl& c : controls) {
        const auto* control = window.findChild<QWidget*>(QString::fromLatin1(c.name));
        QVERIFY2(control != nullptr, c.name);
        QCOMPARE(control->geometry(), c.place);
        QVERIFY2(window.rect().contains(control->geometry()), c.name);
        if (c.caption != nullptr) {
            const auto* button = qobject_cast<const QPushButton*>(control);
            QVERIFY2(button != nullptr, c.name);
            QCOMPARE(button->text(), QString::fromLatin1(c.caption));
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(),
                     c.caption);
        }
    }
}
