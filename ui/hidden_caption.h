#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// A caption that is not shown, for a control that has none beside it and whose own name a
// screen reader does not read: on Linux a drop-down list is read by its current item, and
// its label (AT-SPI's "labelled by") is what tells which list it is.
inline QLabel* AddHiddenCaption(QWidget* control, const QString& caption) {
    auto* label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    label->adjustSize();
    label->hide();
    return label;
}
