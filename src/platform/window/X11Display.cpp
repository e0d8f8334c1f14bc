/*
 * Returns the toolkit's own X11 connection, both as an Xlib display and as an xcb connection,
 * through the running GUI application's native interface; each gives null without a GUI
 * application or off X11.
 */
#include "platform/window/X11Display.h"

#include <QGuiApplication>

namespace tolvane::x11 {

Display* AppDisplay() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

xcb_connection_t* AppConnection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace tolvane::x11
