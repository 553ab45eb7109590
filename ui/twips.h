#pragma once

#include <QRect>

class QWidget;

// Window geometry is laid out in twips: 1440 to the inch, 15 to a pixel at 96 dpi.
int Twips(int twips);
QRect TwipsRect(int left, int top, int width, int height);

// Screen and window sizes in twips, each half integer-divided on its own: the window's
// left edge = screen width / 2 - window width / 2, and the same for the top edge.
void CentreOnScreen(QWidget* window);

// The application font, chosen so that every caption fits its box.
void ApplyApplicationFont();
