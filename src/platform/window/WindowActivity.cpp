/*
 * Raises a single flag when something on the desktop changes. A second Xlib connection selects
 * XInput 2 raw input on the root window. A third connection runs a RECORD context that catches
 * pointer warp requests from any client. Qt's native and widget events add configure, map, unmap
 * and reparent notifications and top-level show or hide. All of these end in happened(), which
 * calls onActivity only on the first event since the last Take(); Take() reads the flag and clears
 * it.
 */
#include "platform/window/WindowActivity.h"

#include "platform/window/X11Display.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XI2proto.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/record.h>
#include <xcb/xcb.h>

namespace tolvane {

// What the RECORD connection delivers: the warp requests of the range, and the context's own
// start and end.
struct WarpRecording {
    // Called from XRecordProcessReplies for each recorded datum. Only client requests count as
    // warps, while the context's start and end data are just freed; every datum must be freed
    // here.
    static void Intercepted(XPointer closure, XRecordInterceptData* data) {
        if (data->category == XRecordFromClient)
            reinterpret_cast<WindowActivity*>(closure)->warped();
        XRecordFreeData(data);
    }
};

WindowActivity::WindowActivity() = default;

// The RECORD context is taken down while display_, which created it, is still open, and the
// notifier goes before its connection closes.
WindowActivity::~WindowActivity() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    stopWarpWatch();
    notifier_.reset();
    if (display_)
        XCloseDisplay(display_);
}

bool WindowActivity::Start(std::string* error) {
    // Every failure closes the half-opened connection and leaves display_ null, which Pointer()
    // and stopWarpWatch() treat as not started.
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
    // A connection apart from Qt's own, so the events selected below arrive only here and are read
    // by readInput().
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
    // Raw events from all devices: motion, buttons and keys, whichever window has the focus.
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
    // Native events bring configure, map, unmap and reparent notifications from Qt's connection;
    // the object filter sees top-level widgets shown or hidden.
    QCoreApplication::instance()->installNativeEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
    // Its result is ignored: without RECORD the object still watches input and windows, and
    // warpError_ keeps the reason.
    startWarpWatch();
    return true;
}

bool WindowActivity::startWarpWatch() {
    auto fail = [&](const std::string& why) {
        warpError_ = why;
        stopWarpWatch();
        return false;
    };
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(display_, &major, &minor))
        return fail("the X server has no RECORD extension");
    // The core request and XInput 2's, and nothing else: the server then sends this
    // connection nothing at all while no program warps the pointer.
    XRecordRange* core = XRecordAllocRange();
    XRecordRange* xi2 = XRecordAllocRange();
    if (core == nullptr || xi2 == nullptr) {
        XFree(core);
        XFree(xi2);
        return fail("no memory for a RECORD range");
    }
    // Each range covers one request: the core WarpPointer, and XIWarpPointer under the major
    // opcode that XQueryExtension returned.
    core->core_requests.first = core->core_requests.last = X_WarpPointer;
    xi2->ext_requests.ext_major.first = xi2->ext_requests.ext_major.last =
        static_cast<unsigned char>(opcode_);
    xi2->ext_requests.ext_minor.first = xi2->ext_requests.ext_minor.last = X_XIWarpPointer;
    XRecordRange* ranges[] = {core, xi2};
    XRecordClientSpec clients = XRecordAllClients;
    recordContext_ = XRecordCreateContext(display_, 0, &clients, 1, ranges, 2);
    XFree(core);
    XFree(xi2);
    if (recordContext_ == 0)
        return fail("the X server refused a RECORD context");
    // The context must exist before another connection enables it. Input that came in with
    // the answer waits in Xlib's queue, where the socket's notifier does not see it.
    XSync(display_, False);
    if (QLength(display_) > 0)
        QMetaObject::invokeMethod(
            this, [this] { readInput(); }, Qt::QueuedConnection);
    // The enabled context's data arrive on the connection that enabled it, so that connection is a
    // separate one, read through recordNotifier_.
    record_ = XOpenDisplay(DisplayString(display_));
    if (record_ == nullptr)
        return fail(std::string("cannot open a RECORD connection to ") + DisplayString(display_));
    if (!XRecordEnableContextAsync(record_, recordContext_, &WarpRecording::Intercepted,
                                   reinterpret_cast<XPointer>(this)))
        return fail("the X server would not enable the RECORD context");
    XFlush(record_);
    recordNotifier_ =
        std::make_unique<QSocketNotifier>(ConnectionNumber(record_), QSocketNotifier::Read);
    connect(recordNotifier_.get(), &QSocketNotifier::activated, this,
            [this] { XRecordProcessReplies(record_); });
    return true;
}

void WindowActivity::stopWarpWatch() {
    recordNotifier_.reset();
    if (recordContext_ != 0 && display_ != nullptr) {
        XRecordDisableContext(display_, recordContext_);
        XRecordFreeContext(display_, recordContext_);
        XFlush(display_);
    }
    recordContext_ = 0;
    if (record_)
        XCloseDisplay(record_);
    record_ = nullptr;
}

void WindowActivity::warped() {
    // warps_ counts every intercepted warp, while the flag rises only once per Take().
    ++warps_;
    happened();
}

void WindowActivity::readInput() {
    bool input = false;
    // Also what Xlib already read into its queue: the socket is quiet for those.
    while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        // Only generic events under XInput's opcode count as input; anything else queued on this
        // connection is drained and dropped.
        if (e.type == GenericEvent && e.xcookie.extension == opcode_)
            input = true;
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
    // The high bit marks an event sent by another client; masking it handles sent and real
    // notifications alike.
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
    // Always false, so Qt still handles every event itself.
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
    // Further activity before the next Take() changes nothing, so onActivity runs once each time
    // the flag is cleared.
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
