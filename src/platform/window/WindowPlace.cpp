#include "platform/window/WindowPlace.h"

#include "platform/window/Screen.h"
#include "platform/window/X11Display.h"

#include <QCursor>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <type_traits>

namespace tolvane {
namespace {

// How long a change the program asked for may stay on its way to the window manager before
// the window system's answer counts again.
constexpr int kOwnChangeInFlightMs = 1000;
// The window manager places a frame in a few steps; the check comes once they are done.
constexpr int kSettleMs = 50;
// How many settle periods a shown window waits for its frame before it is fitted without.
constexpr int kFrameWaits = 200;
// How often a request the window system has not shown yet is asked again.
constexpr int kMaxReasks = 5;
// How long a request may stay unseen before it is asked again (times the asks so far + 1).
constexpr int kReaskAfterMs = 300;
// How long a shown window may stay unmapped before it is mapped again (times the maps so far
// + 1): a loaded machine's window manager can take a second to map a window it manages.
constexpr int kRemapAfterMs = 1000;

// The window's place on the root window and its size, while it is viewable (it and every
// ancestor mapped); nothing otherwise, or when the window went away meanwhile. The window
// timer asks this every tick: the three questions go out together and cost one round trip to
// the X server (the window's errors come back with the answers, not to a handler), where one
// after the other with a sync before and after cost four. With `pointer`, the pointer's place
// on the screen is asked in the same round trip (left empty when it could not be asked).
std::optional<QRect> viewableGeometry(QWidget& w, std::optional<QPoint>* pointer = nullptr) {
    Display* dpy = x11::AppDisplay();
    xcb_connection_t* c = x11::AppConnection();
    if (dpy == nullptr || c == nullptr || !w.testAttribute(Qt::WA_WState_Created) || !w.isWindow())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(w.winId());
    // The window's root is known only from the answer; the display's default root is it on
    // every ordinary setup, and a wrong guess is asked again.
    xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(dpy));
    xcb_query_pointer_cookie_t pointerAsked{};
    if (pointer)
        pointerAsked = xcb_query_pointer(c, root);
    const xcb_get_window_attributes_cookie_t attrsAsked = xcb_get_window_attributes(c, id);
    const xcb_get_geometry_cookie_t sizeAsked = xcb_get_geometry(c, id);
    xcb_translate_coordinates_cookie_t placeAsked = xcb_translate_coordinates(c, id, root, 0, 0);
    auto answer = [](auto* reply, xcb_generic_error_t* error) {
        std::free(error);
        return std::unique_ptr<std::remove_pointer_t<decltype(reply)>, decltype(&std::free)>(
            reply, &std::free);
    };
    xcb_generic_error_t* error = nullptr;
    if (pointer) {
        auto where = answer(xcb_query_pointer_reply(c, pointerAsked, &error), error);
        if (where)
            *pointer = QPoint(where->root_x, where->root_y);
        error = nullptr;
    }
    auto attrs = answer(xcb_get_window_attributes_reply(c, attrsAsked, &error), error);
    error = nullptr;
    auto size = answer(xcb_get_geometry_reply(c, sizeAsked, &error), error);
    if (size && size->root != root) {
        xcb_discard_reply(c, placeAsked.sequence);
        root = size->root;
        placeAsked = xcb_translate_coordinates(c, id, root, 0, 0);
    }
    error = nullptr;
    auto place = answer(xcb_translate_coordinates_reply(c, placeAsked, &error), error);
    if (!attrs || !size || !place || attrs->map_state != XCB_MAP_STATE_VIEWABLE ||
        !place->same_screen)
        return std::nullopt;
    return QRect(place->dst_x, place->dst_y, size->width, size->height);
}

} // namespace

void WindowPlace::mapAgain() {
    Display* dpy = x11::AppDisplay();
    if (dpy == nullptr || !window_->testAttribute(Qt::WA_WState_Created))
        return;
    XMapWindow(dpy, static_cast<Window>(window_->winId()));
    XFlush(dpy);
}

void WindowPlace::askAgain() {
    Display* dpy = x11::AppDisplay();
    if (dpy == nullptr || !window_->testAttribute(Qt::WA_WState_Created))
        return;
    const QRect r = requested_;
    if (r.width() <= 0 || r.height() <= 0)
        return;
    XMoveResizeWindow(dpy, static_cast<Window>(window_->winId()), r.x(), r.y(),
                      static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()));
    XFlush(dpy);
}

WindowPlace::WindowPlace(QWidget* window)
    : QObject(window), window_(window), requested_(window->geometry()) {
    ownChange_.start();
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleMs);
    connect(&settleTimer_, &QTimer::timeout, this, [this] { settle(); });
    window_->installEventFilter(this);
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Hide:
            sampled_.reset();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            sampled_.reset();
            // Spontaneous: reported by the window system; otherwise the program's own request.
            if (event->spontaneous()) {
                settleTimer_.start();
            } else {
                requested_ = window_->geometry();
                ownChange_.restart();
                requestSeen_ = false;
                reasks_ = 0;
            }
            break;
        case QEvent::Show:
            sampled_.reset();
            fitPending_ = keepInWorkArea_;
            frameWaits_ = 0;
            mapSeen_ = false;
            remaps_ = 0;
            shown_.restart();
            settleTimer_.start();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

QPoint WindowPlace::SamplePointer() {
    std::optional<QPoint> pointer;
    sampled_ = viewableGeometry(*window_, &pointer);
    // Good for the rest of the work in hand, up to the next turn of the event loop (or an
    // earlier change of the window's place, above).
    if (!forgetQueued_) {
        forgetQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                forgetQueued_ = false;
                sampled_.reset();
            },
            Qt::QueuedConnection);
    }
    return pointer ? *pointer : QCursor::pos();
}

void WindowPlace::Place(const QRect& box) {
    if (window_->geometry() != box) {
        window_->setGeometry(box); // the toolkit asks the window system itself
        return;
    }
    const std::optional<QRect> real = sampled_ ? *sampled_ : viewableGeometry(*window_);
    if (!real || *real == box)
        return;
    requested_ = box;
    ownChange_.restart();
    requestSeen_ = false;
    reasks_ = 0;
    sampled_.reset();
    askAgain();
    settleTimer_.start();
}

QRect WindowPlace::Geometry() {
    const QRect toolkit = window_->geometry();
    const std::optional<QRect> real = sampled_ ? *sampled_ : viewableGeometry(*window_);
    if (!real || *real == toolkit)
        return toolkit;
    if (*real != requested_) {
        // The program's own change still on its way to the window manager (a late report of
        // the old place must not undo it): what it asked for is where the window goes. Past
        // that, the window system's answer stands; no request is made from it, so a slow
        // window manager never has a change taken back.
        return ownChange_.elapsed() < kOwnChangeInFlightMs ? requested_ : *real;
    }
    // The window is where the program asked, and only the toolkit's copy is wrong: setting the
    // place the window already has costs the window manager nothing and makes the copy right.
    window_->setGeometry(*real);
    return *real;
}

void WindowPlace::settle() {
    if (!window_->isVisible())
        return;
    const std::optional<QRect> real = viewableGeometry(*window_);
    const bool mapped = real.has_value();
    if (real && *real == requested_)
        requestSeen_ = true;
    // A window shown again just after it was hidden can stay unmapped for good: a reparenting
    // window manager still busy letting go of it drops the new map request, and the toolkit
    // believes the window is on the screen. Until the window system has shown it once, it is
    // mapped again, directly, a few times. A window the user minimised is left alone.
    if (mapped) {
        mapSeen_ = true;
    } else if (!mapSeen_ && remaps_ < kMaxReasks && !window_->isMinimized()) {
        if (shown_.elapsed() >= kRemapAfterMs * (remaps_ + 1)) {
            ++remaps_;
            mapAgain();
        }
        settleTimer_.start();
    }
    // A frameless window given a new place while hidden can be mapped where it stood before:
    // on a busy machine the toolkit's request and a late report of the old place cross under
    // a reparenting window manager, and the toolkit then maps it on the old place. Until the
    // window has been seen where the program last asked, that place is asked of the window
    // system again, directly, a few times. A window the user moved afterwards (the request
    // was seen) is left where the user put it.
    if (real && !requestSeen_ && reasks_ < kMaxReasks &&
        window_->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Give the first request its time; ask again only once it is overdue.
        if (ownChange_.elapsed() >= kReaskAfterMs * (reasks_ + 1)) {
            ++reasks_;
            askAgain();
        }
        settleTimer_.start();
    }
    (void)Geometry();
    if (!fitPending_)
        return;
    // The window manager maps the window and reports its frame a moment after the show (on a
    // loaded machine, seconds); a window it leaves unframed has no frame to wait for.
    const bool framed = !window_->windowFlags().testFlag(Qt::FramelessWindowHint);
    const bool frameKnown = !framed || window_->frameGeometry() != window_->geometry();
    if ((!mapped || !frameKnown) && ++frameWaits_ < kFrameWaits) {
        settleTimer_.start();
        return;
    }
    fitPending_ = false;
    const ScreenRect work = PrimaryWorkArea();
    if (work.width <= 0 || work.height <= 0)
        return;
    const QRect frame = window_->frameGeometry();
    const QPoint fitted = FitIntoWorkArea(frame.topLeft(), frame.size(),
                                          QRect(work.x, work.y, work.width, work.height));
    if (fitted != frame.topLeft())
        window_->move(fitted);
}

WindowPlace& TrackWindowPlace(QWidget& window) {
    // The window timer asks ten times a second, and a main window has many children: the
    // tracker is remembered on the window (it is the window's child and lives as long).
    static constexpr char kProperty[] = "tolvaneWindowPlace";
    if (auto* place = static_cast<WindowPlace*>(window.property(kProperty).value<QObject*>()))
        return *place;
    // By type, not through the meta-object system: the tracker declares no meta-object.
    WindowPlace* place = nullptr;
    for (QObject* child : window.children())
        if ((place = dynamic_cast<WindowPlace*>(child)) != nullptr)
            break;
    if (place == nullptr)
        place = new WindowPlace(&window);
    window.setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(place)));
    return *place;
}

QRect WindowGeometry(QWidget& window) {
    return TrackWindowPlace(window).Geometry();
}

void PlaceWindow(QWidget& window, const QRect& box) {
    TrackWindowPlace(window).Place(box);
}

QPoint PointerWithWindowPlace(QWidget& window) {
    return TrackWindowPlace(window).SamplePointer();
}

QPoint FitIntoWorkArea(QPoint place, QSize size, const QRect& workArea) {
    int x = place.x(), y = place.y();
    // In 64 bits: a place far out must not wrap.
    const long long right = static_cast<long long>(workArea.x()) + workArea.width();
    const long long bottom = static_cast<long long>(workArea.y()) + workArea.height();
    if (x + static_cast<long long>(size.width()) > right)
        x = static_cast<int>(right - size.width());
    if (y + static_cast<long long>(size.height()) > bottom)
        y = static_cast<int>(bottom - size.height());
    x = std::max(x, workArea.x());
    y = std::max(y, workArea.y());
    return {x, y};
}

} // namespace tolvane
