/*
 * Gives tests a view of, and a hand on, the X display named by DISPLAY, with each call opening its
 * own connection and closing it on return. ClientWindows walks the whole window tree from the root
 * and keeps each window that has a title or a _NET_WM_PID. For each it records root position, size
 * and whether it and all its ancestors are mapped, and the pid and title lookups filter that list.
 * Other calls read the stacking list, grab screen areas into QImages, fake pointer and key input
 * through XTest, and measure colours in captured images.
 */
#include "e2e_support/XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace tolvane::e2e {

namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A missing or empty DISPLAY gives null, and every caller then reports failure.
DisplayPtr Open() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    return DisplayPtr(XOpenDisplay(name));
}

// Windows can vanish between listing and asking about them: ignore those errors.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

class ErrorTrap {
public:
    // The handler is process-wide, and the destructor puts back the previous one. Callers
    // therefore XSync before it goes, so that pending errors arrive while it is still in place.
    ErrorTrap() : old_(XSetErrorHandler(IgnoreErrors)) {}
    ~ErrorTrap() { XSetErrorHandler(old_); }

private:
    int (*old_)(Display*, XErrorEvent*);
};

std::optional<std::string> Utf8Property(Display* d, Window w, const char* name) {
    // With only_if_exists True, an atom that was never interned gives None, and then no window can
    // have the property.
    Atom prop = XInternAtom(d, name, True);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", True);
    if (prop == None || utf8 == None)
        return std::nullopt;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Reads at most 4096 32-bit units, so titles beyond 16384 bytes come back cut.
    if (XGetWindowProperty(d, w, prop, 0, 4096, False, utf8, &type, &format, &count, &after,
                           &data) != Success ||
        !data)
        return std::nullopt;
    std::string s(reinterpret_cast<char*>(data), count);
    XFree(data);
    return s;
}

int PidOf(Display* d, Window w) {
    Atom prop = XInternAtom(d, "_NET_WM_PID", True);
    if (prop == None)
        return 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    int pid = 0;
    // Accepted only as one 32-bit CARDINAL; Xlib hands format-32 data back as unsigned long items.
    if (XGetWindowProperty(d, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<int>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

void Walk(Display* d, Window w, bool ancestorsViewable, std::vector<XWindow>& out) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, w, &attrs))
        return;
    // A window counts as viewable only when it and every ancestor are mapped; the flag is passed
    // down to the children.
    const bool viewable = ancestorsViewable && attrs.map_state == IsViewable;
    std::optional<std::string> title = Utf8Property(d, w, "_NET_WM_NAME");
    // Falls back to the WM_NAME text when there is no UTF-8 _NET_WM_NAME.
    if (!title) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    const int pid = PidOf(d, w);
    // Windows with neither title nor pid are not listed, but their children are still walked.
    if (title || pid) {
        XWindow info;
        info.id = w;
        info.pid = pid;
        info.title = title.value_or("");
        Window child;
        // Position relative to the root, so a window inside a frame gets its screen coordinates.
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &info.x, &info.y, &child);
        info.width = attrs.width;
        info.height = attrs.height;
        info.viewable = viewable;
        out.push_back(info);
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i)
            Walk(d, children[i], viewable, out);
        if (children)
            XFree(children);
    }
}

QImage ToQImage(XImage* xi) {
    QImage img(xi->width, xi->height, QImage::Format_RGB32);
    for (int y = 0; y < xi->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < xi->width; ++x) {
            const unsigned long p = XGetPixel(xi, x, y);
            // Scales a channel to 0..255 from its mask. Example: mask 0xff0000 gives shift 16 and
            // max 255, so the value stays as it is. A 5-bit mask 0xf800 gives shift 11 and max 31,
            // and 31 becomes 255.
            auto channel = [p](unsigned long mask) {
                if (mask == 0)
                    return 0;
                int shift = 0;
                while (!((mask >> shift) & 1))
                    ++shift;
                const unsigned long max = mask >> shift;
                return static_cast<int>(((p & mask) >> shift) * 255 / max);
            };
            line[x] = qRgb(channel(xi->red_mask), channel(xi->green_mask), channel(xi->blue_mask));
        }
    }
    return img;
}

} // namespace

std::vector<XWindow> ClientWindows() {
    std::vector<XWindow> out;
    DisplayPtr d = Open();
    if (!d)
        return out;
    ErrorTrap trap;
    Walk(d.get(), DefaultRootWindow(d.get()), true, out);
    XSync(d.get(), False);
    return out;
}

std::vector<XWindow> WindowsOfPid(int pid) {
    std::vector<XWindow> out;
    for (const XWindow& w : ClientWindows())
        if (w.pid == pid)
            out.push_back(w);
    return out;
}

std::optional<XWindow> ViewableWindowOfPid(int pid, const std::string& title) {
    for (const XWindow& w : WindowsOfPid(pid))
        if (w.viewable && (title.empty() || w.title == title))
            return w;
    return std::nullopt;
}

std::vector<unsigned long> StackingOrder() {
    std::vector<unsigned long> out;
    DisplayPtr d = Open();
    if (!d)
        return out;
    // The EWMH window-manager list, bottom to top; empty when no such manager sets it.
    const Atom prop = XInternAtom(d.get(), "_NET_CLIENT_LIST_STACKING", True);
    if (prop == None)
        return out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d.get(), DefaultRootWindow(d.get()), prop, 0, 1 << 16, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        out.assign(ids, ids + count);
    }
    if (data)
        XFree(data);
    return out;
}

unsigned long TransientFor(unsigned long window) {
    DisplayPtr d = Open();
    if (!d)
        return 0;
    ErrorTrap trap;
    Window owner = None;
    // 0 when the window has no transient-for hint or no longer exists.
    const bool set = XGetTransientForHint(d.get(), window, &owner) != 0;
    XSync(d.get(), False);
    return set ? owner : 0;
}

QImage CaptureScreen(int x, int y, int width, int height) {
    DisplayPtr d = Open();
    if (!d || width <= 0 || height <= 0)
        return {};
    ErrorTrap trap;
    Display* dpy = d.get();
    const int sw = DisplayWidth(dpy, DefaultScreen(dpy));
    const int sh = DisplayHeight(dpy, DefaultScreen(dpy));
    // Only the part on the screen can be read.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(sw, x + width), y1 = std::min(sh, y + height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    XImage* xi = XGetImage(dpy, DefaultRootWindow(dpy), x0, y0, static_cast<unsigned>(x1 - x0),
                           static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    XSync(dpy, False);
    if (!xi)
        return {};
    QImage img = ToQImage(xi);
    XDestroyImage(xi);
    return img;
}

QImage CaptureWindow(const XWindow& w) {
    return CaptureScreen(w.x, w.y, w.width, w.height);
}

namespace {

// Moves first and waits hover before pressing, then holds the button 100 ms. XFlush sends each
// step before the sleep that follows.
bool ClickWith(unsigned button, int x, int y, std::chrono::milliseconds hover) {
    const DisplayPtr d = Open();
    if (!d)
        return false;
    // Screen -1 means the current screen.
    XTestFakeMotionEvent(d.get(), -1, x, y, 0);
    XFlush(d.get());
    std::this_thread::sleep_for(hover);
    XTestFakeButtonEvent(d.get(), button, True, 0);
    XFlush(d.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(d.get(), button, False, 0);
    XFlush(d.get());
    return true;
}

} // namespace

bool ClickAt(int x, int y, std::chrono::milliseconds hover) {
    // Button 1 is the primary button; RightClickAt uses 3.
    return ClickWith(1, x, y, hover);
}

bool RightClickAt(int x, int y) {
    return ClickWith(3, x, y, std::chrono::milliseconds(100));
}

bool PressEscape() {
    const DisplayPtr d = Open();
    if (!d)
        return false;
    const KeyCode escape = XKeysymToKeycode(d.get(), XK_Escape);
    XTestFakeKeyEvent(d.get(), escape, True, 0);
    XTestFakeKeyEvent(d.get(), escape, False, 0);
    XSync(d.get(), False);
    return true;
}

bool MovePointerTo(int x, int y) {
    const DisplayPtr d = Open();
    if (!d)
        return false;
    XTestFakeMotionEvent(d.get(), -1, x, y, 0);
    XSync(d.get(), False);
    return true;
}

bool WarpPointerTo(int x, int y) {
    const DisplayPtr d = Open();
    if (!d)
        return false;
    // XWarpPointer jumps the pointer directly, while MovePointerTo fakes a motion through XTest.
    XWarpPointer(d.get(), 0, DefaultRootWindow(d.get()), 0, 0, 0, 0, x, y);
    XSync(d.get(), False);
    return true;
}

QColor PixelAt(const QImage& image, int x, int y) {
    // Out-of-range coordinates give an invalid QColor.
    if (!image.valid(x, y))
        return {};
    return QColor(image.pixel(x, y));
}

bool Near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The fraction, from 0 to 1, of pixels within tolerance on each channel; a null image gives 0.
double ShareOf(const QImage& image, const QColor& colour, int tolerance) {
    if (image.isNull())
        return 0;
    long hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(QColor(image.pixel(x, y)), colour, tolerance))
                ++hits;
    return static_cast<double>(hits) / (static_cast<double>(image.width()) * image.height());
}

std::optional<QPoint> CentreOf(const QImage& image, const QColor& colour) {
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(PixelAt(image, x, y), colour, 30)) {
                sx += x;
                sy += y;
                ++n;
            }
    // Fewer than 20 pixels within 30 per channel count as absent; otherwise the mean position is
    // returned. Example: 20 matches with x summing to 400 and y to 200 give (20, 10).
    if (n < 20)
        return std::nullopt;
    return QPoint(static_cast<int>(sx / n), static_cast<int>(sy / n));
}

} // namespace tolvane::e2e
