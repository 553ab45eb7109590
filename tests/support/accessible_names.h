#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QStringList>

// What a screen reader is told about a control: its name, its labels and its role.
inline QString AccessibleName(QObject* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face != nullptr ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The names of the labels that label a control (on AT-SPI: "labelled by").
inline QStringList LabelledBy(QObject* control) {
    QStringList names;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (face != nullptr) {
        for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
            names << label->text(QAccessible::Name);
        }
    }
    return names;
}

inline QAccessible::Role AccessibleRole(QObject* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face != nullptr ? face->role() : QAccessible::NoRole;
}
