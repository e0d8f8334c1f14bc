/*
 * Reads other windows' X properties and focus through its own Xlib connection to $DISPLAY. Most
 * readers go through cardinals, which fetches one 32-bit property of a given type, and then
 * convert the items. A reader returns empty, nullopt or 0 when there is no display or no value.
 * WatchStateMessages must come before StateMessagesSeen: it resets the count and discards older
 * events, and StateMessagesSeen adds newly queued matches to that count.
 */
#include "platform/window/X11Inspect.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tolvane::x11 {

// XOpenDisplay(nullptr) takes the display name from DISPLAY; when it fails display_ stays null,
// ok() is false, and every method falls back to its empty result.
Inspector::Inspector() : display_(XOpenDisplay(nullptr)) {}

Inspector::~Inspector() {
    if (display_)
        XCloseDisplay(display_);
}

// Reads at most 4096 32-bit items from offset 0 without deleting the property, interning the
// property name if needed. Xlib hands format-32 data back as an array of C long, which is why it
// is read as unsigned long; count is the number of items.
std::vector<unsigned long> Inspector::cardinals(unsigned long window, const char* property,
                                                unsigned long type) {
    std::vector<unsigned long> out;
    if (!display_)
        return out;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 4096, False,
                           type, &actual, &format, &count, &after, &data) == Success &&
        data) {
        // A property stored with another type or item size yields an empty result rather than
        // misread data.
        if (format == 32 && actual == type) {
            const auto* v = reinterpret_cast<const unsigned long*>(data);
            out.assign(v, v + count);
        }
        // Xlib allocated the buffer, so it is freed whether or not it was used.
        XFree(data);
    }
    return out;
}

// Without a display cardinals is empty, so XGetAtomName is never reached with a null display.
std::vector<std::string> Inspector::NetWmState(unsigned long window) {
    std::vector<std::string> names;
    for (unsigned long a : cardinals(window, "_NET_WM_STATE", XA_ATOM)) {
        if (char* name = XGetAtomName(display_, a)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

std::optional<uint32_t> Inspector::Opacity(unsigned long window) {
    auto v = cardinals(window, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
    if (v.empty())
        return std::nullopt;
    // Only the first item counts, narrowed to 32 bits, e.g. 0xffffffff for fully opaque.
    return static_cast<uint32_t>(v[0]);
}

std::optional<bool> Inspector::AcceptsInput(unsigned long window) {
    if (!display_)
        return std::nullopt;
    XWMHints* hints = XGetWMHints(display_, window);
    if (!hints)
        return std::nullopt;
    // Stays nullopt when WM_HINTS exists but lacks InputHint, the same as having no hints.
    std::optional<bool> input;
    if (hints->flags & InputHint)
        input = hints->input != 0;
    XFree(hints);
    return input;
}

// Holds four values once the window manager has set the extents; an empty vector means it has not.
std::vector<long> Inspector::FrameExtents(unsigned long window) {
    std::vector<long> out;
    for (unsigned long v : cardinals(window, "_NET_FRAME_EXTENTS", XA_CARDINAL))
        out.push_back(static_cast<long>(v));
    return out;
}

std::vector<unsigned long> Inspector::StackingOrder() {
    if (!display_)
        return {};
    return cardinals(DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

unsigned long Inspector::ActiveWindow() {
    if (!display_)
        return 0;
    auto v = cardinals(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // An unset property reads as 0, the same value as no active window.
    return v.empty() ? 0 : v[0];
}

unsigned long Inspector::FocusWindow() {
    if (!display_)
        return 0;
    Window focus = 0;
    int revert = 0;
    // The revert mode is ignored; focus may be one of X's special values such as None rather than
    // a client window.
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

void Inspector::WatchStateMessages(unsigned long window) {
    if (!display_)
        return;
    watched_ = window;
    seen_ = 0;
    // Client messages sent to the root with SubstructureNotifyMask, as _NET_WM_STATE requests are,
    // now reach this connection.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // Sync then drain so that events already queued before the watch are thrown away and not
    // counted later.
    XSync(display_, False);
    while (XPending(display_)) {
        XEvent ev;
        XNextEvent(display_, &ev);
    }
}

int Inspector::StateMessagesSeen() {
    if (!display_)
        return 0;
    // XSync makes the server deliver everything sent so far before the queue is drained; events
    // that do not match are dropped, and seen_ keeps growing across calls until the next watch.
    XSync(display_, False);
    const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
    while (XPending(display_)) {
        XEvent ev;
        XNextEvent(display_, &ev);
        if (ev.type == ClientMessage && ev.xclient.message_type == state &&
            ev.xclient.window == watched_)
            ++seen_;
    }
    return seen_;
}

} // namespace tolvane::x11
