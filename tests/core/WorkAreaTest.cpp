// Position words against the real desktop: a 1920 x 1080 screen with a 40-pixel panel at the
// bottom, which the window manager takes out of the work area.
#include "core/Settings.h"
#include "support/QtApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace tolvane;

namespace {

// A dock window along the bottom edge reserving `height` pixels, as a desktop panel does.
class BottomPanel {
public:
    explicit BottomPanel(int height) : dpy_(XOpenDisplay(nullptr)) {
        if (!dpy_)
            return;
        const int sw = DisplayWidth(dpy_, DefaultScreen(dpy_));
        const int sh = DisplayHeight(dpy_, DefaultScreen(dpy_));
        win_ =
            XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, sh - height, sw, height, 0, 0, 0);
        Atom dock = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(dpy_, win_, XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
        long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, sw - 1};
        XChangeProperty(dpy_, win_, XInternAtom(dpy_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
        XMapWindow(dpy_, win_);
        XFlush(dpy_);
    }
    ~BottomPanel() {
        if (dpy_) {
            XDestroyWindow(dpy_, win_);
            XCloseDisplay(dpy_);
        }
    }

private:
    Display* dpy_;
    Window win_ = 0;
};

} // namespace

TEST(WorkArea, BottomWordUsesTheWorkAreaBelowAPanel) {
    test::App();
    BottomPanel panel(40);
    QElapsedTimer t;
    t.start();
    while (QGuiApplication::primaryScreen()->availableGeometry().height() != 1040 &&
           t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }

    ScreenInfo screen = DesktopScreenInfo();
    ASSERT_EQ(screen.width, 1920);
    ASSERT_EQ(screen.height, 1080);
    const WorkArea wa = screen.readWorkArea();
    EXPECT_EQ(wa.top, 0);
    EXPECT_EQ(wa.bottom, 1040); // exclusive: y + height

    SettingsTable s;
    s.Load({"right", "bottom", "300", "200", "255", "0", "center", "center", "301", "41"});
    WorkArea last;
    ASSERT_EQ(ResolvePositionWords(s, WindowBox::Expanded, screen, last), std::nullopt);
    ASSERT_EQ(ResolvePositionWords(s, WindowBox::Collapsed, screen, last), std::nullopt);
    EXPECT_EQ(BoxRectOf(s, WindowBox::Expanded), (BoxRect{1620, 840, 300, 200}));
    EXPECT_EQ(BoxRectOf(s, WindowBox::Collapsed), (BoxRect{810, 520, 301, 41})); // 519.5 -> 520
}
