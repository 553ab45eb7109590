#pragma once

// Building blocks shared by the main window's source files.

#include "form1_controls.h"
#include "twips.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QString>
#include <QWidget>

#include <string_view>

namespace form1 {

// Names a control and places it in twips, relative to its parent.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(TwipsRect(left, top, width, height));
    return widget;
}

// Sets a control's caption. No accessible name is set beside it: a screen reader then
// reads the caption itself (without its "&"), and so follows every later change of it.
template <typename Widget>
Widget* Caption(Widget* widget, const QString& caption) {
    if constexpr (requires { widget->setTitle(caption); }) {
        widget->setTitle(caption);  // a frame
    } else {
        widget->setText(caption);
    }
    return widget;
}

OptionCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, int left,
                          int top, int width, int height);

// The frames' captions sit above their border here, not on it as the layouts had them: the
// frame's controls move down to where its inside begins, and the frame grows at the bottom
// only if the last of them would then pass its inside. Called once its controls are in.
void FitIntoFrame(QGroupBox* frame);

// "Courier New" where it is installed, else a metric-compatible monospace face.
QFont CourierFont(double points, bool bold);

// Background and text colour of a box, a list or a label.
void SetColours(QWidget* widget, const QColor& background, const QColor& text);
void SetTextColour(QWidget* widget, const QColor& text);

// The light blue of the emulator tab's lists and path fields.
inline const QColor kLightBlue{128, 128, 255};

// The logic libraries' texts are UTF-8.
inline QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A drop-down list of the logic's entries, light blue like the path fields.
QComboBox* MakeList(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const auto& items) {
    auto* list = Place(new QComboBox(parent), name, left, top, width, height);
    for (std::string_view item : items) {
        list->addItem(Text(item));
    }
    SetColours(list, kLightBlue, Qt::black);
    return list;
}

}  // namespace form1
