// The real program under its own X server: the pointer resting on a key brings up the yellow
// hint popup just below the pointer, where the view's pointer moves placed it; pointer moves
// over a window whose boxes share an edge leave auto-hide off; a pointer another program
// warped, which no input event reports, reaches the scripts within a tick; a click on the hint
// reaches the key under it.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/ScriptConnection.h"
#include "e2e_support/XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

// Last: Xlib's macros (None, Bool, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tolvane::e2e {
namespace {

void MovePointer(int x, int y) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XFlush(d);
    XCloseDisplay(d);
}

KeySetFixture& OneRedKey(KeySetFixture& f) {
    KeySpec red;
    red.picture = "1 pictures\\red.png";
    f.keys.keys = {red};
    return f;
}

// One red key; the window's box at the screen's top left corner, 400x300.
KeySetFixture& OneRedKeyAtTheTopLeft(KeySetFixture& f) {
    f.keys.Setting(1, "0");
    f.keys.Setting(2, "0");
    f.keys.Setting(3, "400");
    f.keys.Setting(4, "300");
    return OneRedKey(f);
}

// Whether the window command timer publishes the pointer at (x, y) to the scripts within 5 s.
bool PointerPublished(ProgramRun& run, KeySetFixture& f, int x, int y) {
    Hive hive(f.HivePath());
    const std::string cursor = Hive::KeySetKey(f.Name()) + "\\Cursor";
    return run.WaitFor(
        [&] { return hive.Integer(cursor, "x") == x && hive.Integer(cursor, "y") == y; }, 5s);
}

TEST(HoverProgram, ThePointerOnAKeyBringsUpTheHintBelowIt) {
    KeySetFixture f("Hovers");
    f.keys.Setting(23, "1"); // ShowHint
    OneRedKeyAtTheTopLeft(f).Write();

    ProgramRun run(f);
    const auto window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window);
    std::optional<QPoint> at;
    ASSERT_TRUE(run.WaitFor([&] {
        at = CentreOf(CaptureWindow(*window), PictureColour("red.png"));
        return at.has_value();
    })) << "the key is drawn";

    const QPoint pointer(window->x + at->x(), window->y + at->y());
    MovePointer(pointer.x() - 3, pointer.y());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MovePointer(pointer.x(), pointer.y());
    const QColor yellow(255, 255, 0);
    EXPECT_TRUE(run.WaitFor([&] {
        return ShareOf(CaptureScreen(pointer.x() + 2, pointer.y() + 22, 60, 14), yellow, 40) > 0.5;
    })) << "the popup's top left is 20 pixels below the pointer";
    EXPECT_LT(ShareOf(CaptureScreen(pointer.x() + 2, pointer.y() + 2, 60, 14), yellow, 40), 0.1)
        << "nothing yellow above that";
    EXPECT_TRUE(f.Messages().empty());
}

TEST(HoverProgram, AClickOnTheHintReachesTheKeyUnderIt) {
    KeySetFixture f("Hint Taps");
    f.keys.Setting(23, "1"); // ShowHint
    OneRedKeyAtTheTopLeft(f);
    // Red above blue, edge to edge: the hint below a pointer near red's lower edge lies on blue.
    f.keys.keys[0].y = "50";
    f.keys.keys[0].width = "500";
    f.keys.keys[0].script = {"; key one"};
    KeySpec blue;
    blue.picture = "1 pictures\\blue.png";
    blue.y = "-50";
    blue.width = "500";
    blue.script = {"; key two"};
    f.keys.keys.push_back(blue);
    f.Write();

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 1; })); // the start script
    const auto window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window);
    std::optional<QPoint> red, blueAt;
    ASSERT_TRUE(run.WaitFor([&] {
        const QImage shot = CaptureWindow(*window);
        red = CentreOf(shot, PictureColour("red.png"));
        blueAt = CentreOf(shot, PictureColour("blue.png"));
        return red && blueAt;
    })) << "both keys are drawn";
    const QPoint origin(window->x, window->y);
    const int edge = (red->y() + blueAt->y()) / 2; // where red ends and blue begins
    const QPoint pointer = origin + QPoint(red->x(), edge - 6);
    // On the hint's strip (20 to 40 pixels below the pointer, 260 wide), past its text, over
    // the blue key.
    const QPoint onStrip = pointer + QPoint(60, 30);
    ASSERT_TRUE(
        Near(PixelAt(CaptureWindow(*window), onStrip.x() - origin.x(), onStrip.y() - origin.y()),
             PictureColour("blue.png"), 30))
        << "the blue key is under the strip";

    ASSERT_TRUE(MovePointerTo(pointer.x() - 3, pointer.y()));
    ASSERT_TRUE(MovePointerTo(pointer.x(), pointer.y()));
    ASSERT_TRUE(run.WaitFor([&] {
        return ShareOf(CaptureScreen(onStrip.x() - 10, onStrip.y() - 5, 20, 10),
                       QColor(255, 255, 0), 60) > 0.9;
    })) << "the hint shows over the blue key";

    // The pointer jumps onto the strip, as a tap on a touch screen puts it, and clicks there.
    ASSERT_TRUE(ClickAt(onStrip.x(), onStrip.y()));
    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 2; })) << "the click reached a key";
    const StartRecord key = f.Starts()[1];
    ASSERT_EQ(key.argv.size(), 2u);
    EXPECT_EQ(key.argv[1], (f.WorkDir() / "key2.ahk").string()) << "the blue key's script";
    EXPECT_TRUE(f.Messages().empty());
}

TEST(HoverProgram, BoxesSharingTheirLeftEdgeLeaveAutoHideOff) {
    KeySetFixture f("Shared Edge");
    // Expanded 0,0 400x300; collapsed 0,200 60x60: the same left edge. Auto-hide off.
    f.keys.Setting(6, "0");
    f.keys.Setting(7, "0");
    f.keys.Setting(8, "200");
    OneRedKey(f).Write();

    ProgramRun run(f);
    const auto window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window);
    ASSERT_TRUE(run.WaitFor([&] {
        return CentreOf(CaptureWindow(*window), PictureColour("red.png")).has_value();
    })) << "the key is drawn";
    // Each position is waited for until the window command timer has sampled it, so every
    // step of auto-hide has seen it.
    auto pointTo = [&](int x, int y) {
        MovePointer(x, y);
        return PointerPublished(run, f, x, y);
    };
    ASSERT_TRUE(pointTo(window->x + 100, window->y + 100));
    ASSERT_TRUE(pointTo(window->x + 140, window->y + 120));
    ASSERT_TRUE(pointTo(window->x + 180, window->y + 140));
    ASSERT_TRUE(pointTo(900, 700)) << "away from the window";
    ASSERT_TRUE(pointTo(901, 700));

    const std::optional<XWindow> now = ViewableWindowOfPid(run.Pid(), f.Caption());
    ASSERT_TRUE(now) << "the window is still shown";
    EXPECT_EQ(QRect(now->x, now->y, now->width, now->height),
              QRect(window->x, window->y, window->width, window->height))
        << "on its expanded box";
    EXPECT_EQ(now->width, 400);
    EXPECT_TRUE(f.Messages().empty());
}

// No input event reports a warp: the X server tells the program of each one, however long the
// program has been still, and the window command timer publishes the pointer within its tick.
TEST(HoverProgram, APointerWarpedByAnotherProgramReachesTheScriptsWithinATick) {
    KeySetFixture f("Warps");
    OneRedKeyAtTheTopLeft(f).Write();

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForWindow(f.Caption()));
    ASSERT_TRUE(MovePointerTo(700, 500));
    ASSERT_TRUE(PointerPublished(run, f, 700, 500)) << "a pointer moved by input";
    ScriptConnection reader(f.HivePath(), ScriptCommit::Full);
    const std::string cursor = Hive::KeySetKey(f.Name()) + "\\Cursor";
    for (const QPoint to : {QPoint(900, 650), QPoint(20, 700), QPoint(901, 650), QPoint(300, 900),
                            QPoint(1500, 80)}) {
        // The pointer rests, as a user's hand does while a tool moves it: the program is
        // still, its timer resting.
        std::this_thread::sleep_for(3s);
        ASSERT_TRUE(WarpPointerTo(to.x(), to.y()));
        const auto warped = std::chrono::steady_clock::now();
        EXPECT_TRUE(run.WaitFor(
            [&] {
                return reader.Integer(cursor, "x") == to.x() &&
                       reader.Integer(cursor, "y") == to.y();
            },
            5s, 1ms))
            << to.x() << "," << to.y();
        EXPECT_LE(std::chrono::steady_clock::now() - warped, 150ms * kProgramTimeFactor)
            << to.x() << "," << to.y();
    }
    EXPECT_TRUE(run.Running()) << run.Stderr();
    EXPECT_TRUE(f.Messages().empty());
}

} // namespace
} // namespace tolvane::e2e
