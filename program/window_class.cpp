#include "window_class.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdint>
#include <string>
#include <xcb/xcb.h>

void SetX11WindowClass(QWidget& window, const char* desktopId) {
    // The offscreen platform may offer the interface too, with no connection behind it.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr) {
        return;
    }
    // Instance and class, each ended by a NUL.
    std::string value = desktopId;
    value += '\0';
    value += desktopId;
    value += '\0';
    xcb_connection_t* connection = x11->connection();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()), value.data());
    xcb_flush(connection);
}
