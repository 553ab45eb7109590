#include "twips.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QScreen>
#include <QWidget>

namespace {

double LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

int ToTwips(int pixels) {
    return static_cast<int>(pixels * 1440.0 / LogicalDpi() + 0.5);
}

}  // namespace

int Twips(int twips) {
    return static_cast<int>(twips * LogicalDpi() / 1440.0 + 0.5);
}

QRect TwipsRect(int left, int top, int width, int height) {
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen =
        window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    const QRect frame = window->frameGeometry();
    const int left = ToTwips(area.width()) / 2 - ToTwips(frame.width()) / 2;
    const int top = ToTwips(area.height()) / 2 - ToTwips(frame.height()) / 2;
    window->move(area.left() + Twips(left), area.top() + Twips(top));
}

void ApplyApplicationFont() {
    // The layouts are those of a narrow 8-point face of their day ("MS Sans Serif"); a
    // narrow sans face of the same height keeps every caption inside its box.
    const QStringList narrowFaces = {QStringLiteral("Liberation Sans Narrow"),
                                     QStringLiteral("Nimbus Sans Narrow")};
    QFont font;
    font.setFamilies(narrowFaces);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    if (!narrowFaces.contains(QFontInfo(font).family())) {
        // None installed (a system with DejaVu only, say): the system's sans face drawn
        // narrower, as wide as the narrow faces are.
        font.setFamilies({});
        font.setStretch(QFont::Condensed);
    }
    QApplication::setFont(font);
}
