#pragma once
// Looking at other programs' windows on $DISPLAY through a connection of our own: finding a
// program's windows, their titles, places and map state, taking screenshots, and clicking.
#include <QColor>
#include <QImage>
#include <QPoint>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::e2e {

struct XWindow {
    unsigned long id = 0;
    int pid = 0;       // _NET_WM_PID, 0 when not set
    std::string title; // _NET_WM_NAME, else WM_NAME
    int x = 0, y = 0;  // on the root window
    int width = 0, height = 0;
    bool viewable = false; // mapped, and all its ancestors too
};

// Every window on the display that carries a title or a pid (client windows, also those that
// a window manager reparented), in tree order. Empty without a display.
std::vector<XWindow> ClientWindows();
// Those of one process.
std::vector<XWindow> WindowsOfPid(int pid);
// The first viewable window of the process whose title is `title` (any title when empty).
std::optional<XWindow> ViewableWindowOfPid(int pid, const std::string& title = "");

// The root's _NET_CLIENT_LIST_STACKING (client windows as the window manager stacks them,
// bottom first). Empty without a display or a window manager.
std::vector<unsigned long> StackingOrder();
// The window's WM_TRANSIENT_FOR, 0 when not set.
unsigned long TransientFor(unsigned long window);

// The window's contents as drawn on the screen (read from the root window, so GL drawing and
// anything lying over it are seen as the user sees them). Only the part on the screen is read,
// so a window reaching past the screen's edge gives a smaller image. Null image on failure.
QImage CaptureWindow(const XWindow& window);
// A rectangle of the root window.
QImage CaptureScreen(int x, int y, int width, int height);

// A user's left click at (x, y) on the root window: the pointer moves there and rests for
// `hover` (the program may react to the pointer first), then the button goes down and, 100 ms
// later, up. False without a display.
bool ClickAt(int x, int y, std::chrono::milliseconds hover = std::chrono::milliseconds(100));
// The same with the right button, after 100 ms of rest.
bool RightClickAt(int x, int y);
// A press and release of the Escape key, to whatever window has the keyboard (or grabs it).
bool PressEscape();

// A user's pointer moving to (x, y) on the root window, without a click. False without a
// display.
bool MovePointerTo(int x, int y);
// Another program putting the pointer at (x, y) (XWarpPointer): no input device moved, so no
// input event reports it. False without a display.
bool WarpPointerTo(int x, int y);

// Pixel helpers.
QColor PixelAt(const QImage& image, int x, int y);
// Every channel within `tolerance`.
bool Near(const QColor& a, const QColor& b, int tolerance = 8);
// The share (0..1) of pixels near `colour`.
double ShareOf(const QImage& image, const QColor& colour, int tolerance = 8);
// The centre of the pixels near `colour` (within 30) in a picture, or nothing when fewer than
// 20 pixels have it: where a key of that colour is drawn, in the picture's coordinates.
std::optional<QPoint> CentreOf(const QImage& image, const QColor& colour);

} // namespace tolvane::e2e
