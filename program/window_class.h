#pragma once

class QWidget;

// Gives a top-level window the desktop entry's id as its X11 window class (both parts of
// WM_CLASS), so that a dock or task bar puts it under its menu entry. Qt names the class
// after the executable; on Wayland the app id already comes from the desktop file name.
// Call it before the window is first shown; elsewhere than on X11 it does nothing.
void SetX11WindowClass(QWidget& window, const char* desktopId);
