#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

// What a screen reader is told about a control: its name and its role.
inline QString AccessibleName(QObject* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face != nullptr ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

inline QAccessible::Role AccessibleRole(QObject* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face != nullptr ? face->role() : QAccessible::NoRole;
}
