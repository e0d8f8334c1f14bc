#include "platform/window/WindowState.h"

#include "platform/window/X11Display.h"

#include <QEvent>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace tolvane {
namespace {

Atom atom(Display* dpy, const char* name) {
    return XInternAtom(dpy, name, False);
}

std::vector<Atom> readStateAtoms(Display* dpy, Window w) {
    std::vector<Atom> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, atom(dpy, "_NET_WM_STATE"), 0, 1024, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            atoms.assign(values, values + count);
        }
        XFree(data);
    }
    return atoms;
}

bool isViewable(Display* dpy, Window w) {
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, w, &attrs) != 0 && attrs.map_state == IsViewable;
}

} // namespace

void MakeFramelessNoFocus(QWidget* window) {
    window->setWindowFlags(window->windowFlags() | Qt::Window | Qt::FramelessWindowHint |
                           Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    Display* dpy = x11::AppDisplay();
    if (dpy == nullptr)
        return;
    // The focus model of ICCCM: with input = False the window manager never gives this
    // window the keyboard focus. The toolkit derives the same hint from the flag above; it is
    // set here as well so that the window's nature does not hang on a toolkit detail.
    const Window w = static_cast<Window>(window->winId());
    XWMHints* old = XGetWMHints(dpy, w);
    XWMHints hints = old ? *old : XWMHints{};
    if (old)
        XFree(old);
    hints.flags |= InputHint;
    hints.input = False;
    XSetWMHints(dpy, w, &hints);
    XFlush(dpy);
}

WindowStates::WindowStates(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

bool WindowStates::eventFilter(QObject* watched, QEvent* event) {
    // The widget's show event comes after its native window exists and before it is mapped:
    // the moment to put the remembered states into the property the window manager reads.
    if (watched == window_ && event->type() == QEvent::Show &&
        (above_ != Known::Unknown || skipTaskbar_ != Known::Unknown))
        writeProperty();
    return QObject::eventFilter(watched, event);
}

void WindowStates::SetStaysOnTop(bool on) {
    const Known wanted = on ? Known::On : Known::Off;
    if (above_ == wanted)
        return;
    above_ = wanted;
    apply(on, "_NET_WM_STATE_ABOVE", nullptr);
}

void WindowStates::SetTaskbarButton(bool shown) {
    const Known wanted = shown ? Known::Off : Known::On;
    if (skipTaskbar_ == wanted)
        return;
    skipTaskbar_ = wanted;
    apply(!shown, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
}

void WindowStates::writeProperty() {
    Display* dpy = x11::AppDisplay();
    if (dpy == nullptr || !window_->testAttribute(Qt::WA_WState_Created))
        return;
    const Window w = static_cast<Window>(window_->winId());
    std::vector<Atom> atoms = readStateAtoms(dpy, w);
    auto set = [&](const char* name, Known known) {
        if (known == Known::Unknown)
            return;
        const Atom a = atom(dpy, name);
        atoms.erase(std::remove(atoms.begin(), atoms.end(), a), atoms.end());
        if (known == Known::On)
            atoms.push_back(a);
    };
    set("_NET_WM_STATE_ABOVE", above_);
    set("_NET_WM_STATE_SKIP_TASKBAR", skipTaskbar_);
    set("_NET_WM_STATE_SKIP_PAGER", skipTaskbar_);
    if (atoms.empty())
        XDeleteProperty(dpy, w, atom(dpy, "_NET_WM_STATE"));
    else
        XChangeProperty(dpy, w, atom(dpy, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
    XFlush(dpy);
    ++requests_;
}

void WindowStates::apply(bool add, const char* atom1, const char* atom2) {
    Display* dpy = x11::AppDisplay();
    if (dpy == nullptr || !window_->testAttribute(Qt::WA_WState_Created))
        return; // remembered; the show event writes it
    const Window w = static_cast<Window>(window_->winId());
    const bool viewable = window_->isVisible() && isViewable(dpy, w);
    // Not (yet) mapped by the window manager: it reads the property when it maps the window.
    if (!viewable)
        writeProperty();
    if (!window_->isVisible())
        return;
    // Shown (or about to be): the window manager owns the property now and takes requests.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = atom(dpy, "_NET_WM_STATE");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = add ? 1 : 0; // _NET_WM_STATE_ADD / _NET_WM_STATE_REMOVE
    ev.xclient.data.l[1] = static_cast<long>(atom(dpy, atom1));
    ev.xclient.data.l[2] = atom2 ? static_cast<long>(atom(dpy, atom2)) : 0;
    ev.xclient.data.l[3] = 1; // the request comes from an application
    XSendEvent(dpy, DefaultRootWindow(dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
    ++requests_;
}

} // namespace tolvane
