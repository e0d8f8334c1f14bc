/*
 * Converts the primary QScreen's rectangles into ScreenRect. Without a QGuiApplication, or without
 * a primary screen, each query returns an all-zero rect instead of calling the screen API.
 */
#include "platform/window/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace tolvane {
namespace {

ScreenRect toRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QScreen* primary() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

} // namespace

ScreenRect PrimaryScreenGeometry() {
    QScreen* s = primary();
    return s ? toRect(s->geometry()) : ScreenRect{};
}

ScreenRect PrimaryWorkArea() {
    QScreen* s = primary();
    return s ? toRect(s->availableGeometry()) : ScreenRect{};
}

ScreenRect VirtualDesktopGeometry() {
    QScreen* s = primary();
    return s ? toRect(s->virtualGeometry()) : ScreenRect{};
}

} // namespace tolvane
