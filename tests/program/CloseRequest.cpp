/*
 * Sends a window a WM_DELETE_WINDOW client message, as a window manager does, over its own display
 * connection, which is opened and closed on each call.
 */
#include "program/CloseRequest.h"

#include <X11/Xlib.h>

namespace tolvane::e2e {

bool AskToClose(unsigned long window) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // A nonzero result only means the event was queued, not that the window closed; the flush
    // sends it before the connection closes.
    const bool sent = XSendEvent(dpy, window, False, NoEventMask, &e) != 0;
    XFlush(dpy);
    XCloseDisplay(dpy);
    return sent;
}

} // namespace tolvane::e2e
