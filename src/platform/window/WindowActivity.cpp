#include "platform/window/WindowActivity.h"

#include "platform/window/X11Display.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <xcb/xcb.h>

namespace tolvane {

WindowActivity::WindowActivity() = default;

WindowActivity::~WindowActivity() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    notifier_.reset();
    if (display_)
        XCloseDisplay(display_);
}

bool WindowActivity::Start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        if (display_)
            XCloseDisplay(display_);
        display_ = nullptr;
        return false;
    };
    Display* app = x11::AppDisplay();
    if (app == nullptr || QCoreApplication::instance() == nullptr)
        return fail("no X11 display");
    display_ = XOpenDisplay(DisplayString(app));
    if (display_ == nullptr)
        return fail(std::string("cannot open a second connection to ") + DisplayString(app));
    int event = 0, errorBase = 0;
    if (!XQueryExtension(display_, "XInputExtension", &opcode_, &event, &errorBase))
        return fail("the X server has no XInput extension");
    // Raw events reach every client that selects them on the root only from 2.1 on.
    int major = 2, minor = 1;
    if (XIQueryVersion(display_, &major, &minor) != Success || major < 2 ||
        (major == 2 && minor < 1))
        return fail("the X server's XInput is older than 2.1");
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
    if (XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1) != Success)
        return fail("cannot select raw input events");
    XFlush(display_);
    notifier_ =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readInput(); });
    QCoreApplication::instance()->installNativeEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
    return true;
}

void WindowActivity::readInput() {
    bool input = false;
    // Also what Xlib already read into its queue: the socket is quiet for those.
    while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == GenericEvent && e.xcookie.extension == opcode_) {
            ++inputEvents_;
            input = true;
        }
    }
    if (input)
        happened();
}

std::optional<QPoint> WindowActivity::Pointer() {
    if (display_ == nullptr)
        return std::nullopt;
    Window root = 0, child = 0;
    int x = 0, y = 0, winX = 0, winY = 0;
    unsigned int buttons = 0;
    const bool answered = XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x,
                                        &y, &winX, &winY, &buttons);
    // Input that came in with the answer waits in Xlib's queue, where the socket's notifier
    // does not see it.
    if (QLength(display_) > 0)
        QMetaObject::invokeMethod(
            this, [this] { readInput(); }, Qt::QueuedConnection);
    // False only when the pointer is on another screen than the root asked.
    if (!answered)
        return std::nullopt;
    return QPoint(x, y);
}

bool WindowActivity::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    switch (static_cast<xcb_generic_event_t*>(message)->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
        happened();
        break;
    default:
        break;
    }
    return false;
}

bool WindowActivity::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        happened();
    return false;
}

void WindowActivity::happened() {
    if (happened_)
        return;
    happened_ = true;
    if (onActivity)
        onActivity();
}

bool WindowActivity::Take() {
    const bool was = happened_;
    happened_ = false;
    return was;
}

} // namespace tolvane
