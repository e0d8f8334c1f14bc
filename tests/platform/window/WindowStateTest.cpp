// Real windows under Xvfb with openbox: what the window manager and other programs see of
// a frameless, no-focus window whose stay-on-top state and taskbar button switch at run time.
#include "platform/window/WindowState.h"
#include "platform/window/X11Inspect.h"
#include "support/WaitFor.h"
#include "support/Xdotool.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvane;

namespace {

using tolvane::test::WaitFor;
using tolvane::test::Xdotool;

// Counts presses, so a test can tell that a click reached the key window even though the window
// never takes the focus.
class ClickCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The predicate never holds, so WaitFor spends its whole 300 ms. This gives the window manager
// time to restack when no state tells the test it is done.
void Settle() {
    WaitFor([] { return false; }, 300);
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Position in the window manager's stacking list, bottom = 0; -1 when not listed.
int StackIndex(x11::Inspector& x, QWidget* w) {
    // Bottom is 0, so a larger index means a window lies higher in the stack.
    auto order = x.StackingOrder();
    auto it = std::find(order.begin(), order.end(), static_cast<unsigned long>(w->winId()));
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// Each test builds its own windows, and the inspector x reads what the X server and the window
// manager report about them.
class WindowStateTest : public ::testing::Test {
protected:
    // The key window: frameless, no focus, at 100,100 300 x 200.
    std::unique_ptr<ClickCounter> MakeKeyWindow() {
        auto w = std::make_unique<ClickCounter>();
        MakeFramelessNoFocus(w.get());
        w->setGeometry(100, 100, 300, 200);
        return w;
    }
    // A normal window that overlaps it and has the focus.
    std::unique_ptr<QWidget> MakeNormalWindow() {
        auto w = std::make_unique<QWidget>();
        w->setWindowTitle("normal");
        w->setGeometry(50, 50, 500, 400);
        w->show();
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
        // returning void. A failure is recorded and the window is still returned.
        EXPECT_TRUE(WaitFor([&] { return x.ActiveWindow() == w->winId(); }))
            << "the normal window did not become active";
        return w;
    }
    // Both calls try to put the normal window on top. A key window that stays on top must still
    // end up above it.
    void BringToFront(QWidget* w) {
        w->raise();
        w->activateWindow();
    }

    x11::Inspector x;
};

TEST_F(WindowStateTest, ShowsFramelessWithoutInputAndWithOpacity) {
    ASSERT_TRUE(x.ok());
    auto key = MakeKeyWindow();
    key->setWindowOpacity(0.5);
    key->show();
    // The test waits until the frame extents read back as four values, then expects all of them to
    // be zero, as they are for a frameless window.
    ASSERT_TRUE(WaitFor([&] { return x.FrameExtents(key->winId()).size() == 4; }));
    EXPECT_EQ(x.FrameExtents(key->winId()), (std::vector<long>{0, 0, 0, 0}));
    EXPECT_EQ(x.AcceptsInput(key->winId()), false);
    auto opacity = x.Opacity(key->winId());
    ASSERT_TRUE(opacity.has_value());
    // Opacity is read as a fraction of 0xffffffff, the full 32-bit value, so 0.5 set on the widget
    // reads back near 0.5 within 0.01.
    EXPECT_NEAR(*opacity / double(0xffffffffu), 0.5, 0.01);
}

TEST_F(WindowStateTest, StaysAboveANormalWindowOnlyWhileAsked) {
    auto key = MakeKeyWindow();
    WindowStates states(key.get());
    states.SetStaysOnTop(true); // before the first show: goes into the property
    key->show();
    ASSERT_TRUE(WaitFor([&] { return StackIndex(x, key.get()) >= 0; }));
    EXPECT_TRUE(Has(x.NetWmState(key->winId()), "_NET_WM_STATE_ABOVE"));

    auto normal = MakeNormalWindow();
    BringToFront(normal.get());
    Settle();
    // A larger stack index means higher, so the key window must sit above the normal window that
    // was just raised.
    EXPECT_GT(StackIndex(x, key.get()), StackIndex(x, normal.get()));

    states.SetStaysOnTop(false);
    ASSERT_TRUE(WaitFor([&] { return !Has(x.NetWmState(key->winId()), "_NET_WM_STATE_ABOVE"); }));
    BringToFront(normal.get());
    EXPECT_TRUE(WaitFor([&] { return StackIndex(x, normal.get()) > StackIndex(x, key.get()); }));

    states.SetStaysOnTop(true);
    ASSERT_TRUE(WaitFor([&] { return Has(x.NetWmState(key->winId()), "_NET_WM_STATE_ABOVE"); }));
    BringToFront(normal.get());
    Settle();
    EXPECT_GT(StackIndex(x, key.get()), StackIndex(x, normal.get()));

    // Hidden and shown again (the window manager forgets a withdrawn window's states).
    key->hide();
    // A hidden window leaves the stacking list, and StackIndex returns -1 for it.
    ASSERT_TRUE(WaitFor([&] { return StackIndex(x, key.get()) < 0; }));
    key->show();
    ASSERT_TRUE(WaitFor([&] { return StackIndex(x, key.get()) >= 0; }));
    BringToFront(normal.get());
    Settle();
    // After the window is shown again the above state is back, so the stay-on-top setting survives
    // the withdrawal.
    EXPECT_TRUE(Has(x.NetWmState(key->winId()), "_NET_WM_STATE_ABOVE"));
    EXPECT_GT(StackIndex(x, key.get()), StackIndex(x, normal.get()));
}

TEST_F(WindowStateTest, NeitherShowingNorAClickTakesTheFocus) {
    auto normal = MakeNormalWindow();
    const QString focusBefore = Xdotool({"getwindowfocus"});
    ASSERT_FALSE(focusBefore.isEmpty());

    auto key = MakeKeyWindow();
    WindowStates states(key.get());
    states.SetStaysOnTop(true);
    key->show();
    ASSERT_TRUE(WaitFor([&] { return StackIndex(x, key.get()) >= 0; }));
    Settle();
    EXPECT_EQ(x.ActiveWindow(), normal->winId());
    EXPECT_EQ(Xdotool({"getwindowfocus"}), focusBefore);

    // The point 250,200 lies inside the key window, which spans x 100 to 400 and y 100 to 300. It
    // is also inside the normal window below it, so the click has to land on the key window on
    // top.
    Xdotool({"mousemove", "--sync", "250", "200"});
    Xdotool({"click", "1"});
    ASSERT_TRUE(WaitFor([&] { return key->presses > 0; })) << "the click did not reach the window";
    Settle();
    EXPECT_EQ(Xdotool({"getwindowfocus"}), focusBefore);
    EXPECT_EQ(x.ActiveWindow(), normal->winId());
    EXPECT_NE(x.FocusWindow(), static_cast<unsigned long>(key->winId()));
    EXPECT_FALSE(key->isActiveWindow());
}

TEST_F(WindowStateTest, LeavesAndReentersTheTaskbar) {
    // Before the first show and while shown.
    auto key = MakeKeyWindow();
    WindowStates states(key.get());
    // Turning the button off sets both the skip-taskbar state and the skip-pager state. Turning it
    // on clears both.
    states.SetTaskbarButton(false);
    key->show();
    ASSERT_TRUE(WaitFor([&] { return StackIndex(x, key.get()) >= 0; }));
    auto state = x.NetWmState(key->winId());
    EXPECT_TRUE(Has(state, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(Has(state, "_NET_WM_STATE_SKIP_PAGER"));

    states.SetTaskbarButton(true);
    ASSERT_TRUE(WaitFor([&] {
        auto s = x.NetWmState(key->winId());
        return !Has(s, "_NET_WM_STATE_SKIP_TASKBAR") && !Has(s, "_NET_WM_STATE_SKIP_PAGER");
    }));
    states.SetTaskbarButton(false);
    EXPECT_TRUE(WaitFor([&] {
        auto s = x.NetWmState(key->winId());
        return Has(s, "_NET_WM_STATE_SKIP_TASKBAR") && Has(s, "_NET_WM_STATE_SKIP_PAGER");
    }));
}

TEST_F(WindowStateTest, SendsNothingWhenTheStateDoesNotChange) {
    auto key = MakeKeyWindow();
    key->show();
    ASSERT_TRUE(WaitFor([&] { return StackIndex(x, key.get()) >= 0; }));
    WindowStates states(key.get());
    // From here on the inspector counts the state-change messages sent for the key window.
    x.WatchStateMessages(key->winId());

    states.SetStaysOnTop(true);
    states.SetTaskbarButton(false);
    // Two settings that change give exactly two messages.
    ASSERT_TRUE(WaitFor([&] { return x.StateMessagesSeen() == 2; }));
    const int sent = states.RequestsSent();
    // The loop repeats values that are already in force. Neither the messages the server sees nor
    // RequestsSent may grow.
    for (int tick = 0; tick < 20; ++tick) { // a timer applying the same values every tick
        states.SetStaysOnTop(true);
        states.SetTaskbarButton(false);
    }
    Settle();
    EXPECT_EQ(x.StateMessagesSeen(), 2);
    EXPECT_EQ(states.RequestsSent(), sent);

    // A real change sends exactly one more message.
    states.SetStaysOnTop(false);
    EXPECT_TRUE(WaitFor([&] { return x.StateMessagesSeen() == 3; }));
}

} // namespace
