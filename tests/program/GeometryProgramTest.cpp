// The real program's windows under a window manager are where the program thinks they are: with
// auto-hide on, the window collapses behind its picture, comes back from it, and then stays up
// while the pointer works over the keys, round after round; and the key-hint popup comes up
// under the pointer, which it can only do when the program knows where its window is; so does
// the right-click menu.
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

using namespace tolvane::e2e;

namespace {

// The expanded box is far from the screen's origin, so a window taken to be at 0,0 shows.
constexpr int kLeft = 640, kTop = 360, kWidth = 400, kHeight = 300;
constexpr int kMinLeft = 20, kMinTop = 20, kMinSize = 60;

// The window as it stands now, or nothing once it is gone.
std::optional<XWindow> Now(unsigned long id) {
    for (const XWindow& c : ClientWindows())
        if (c.id == id)
            return c;
    return std::nullopt;
}

bool ViewableAt(unsigned long id, int x, int y, int width, int height) {
    const std::optional<XWindow> w = Now(id);
    return w && w->viewable && w->x == x && w->y == y && w->width == width && w->height == height;
}

bool Viewable(unsigned long id) {
    const std::optional<XWindow> w = Now(id);
    return w && w->viewable;
}

std::string Describe(ProgramRun& run) {
    std::string out;
    for (const XWindow& w : run.Windows())
        out += std::to_string(w.id) + " '" + w.title + "' " + std::to_string(w.x) + "," +
               std::to_string(w.y) + " " + std::to_string(w.width) + "x" +
               std::to_string(w.height) + (w.viewable ? " viewable" : "") + "\n";
    return out;
}

// A viewable window of the run other than `except`, at (x, y) with that size.
std::optional<XWindow> OtherViewableAt(ProgramRun& run, unsigned long except, int x, int y,
                                       int width, int height) {
    for (const XWindow& w : run.Windows())
        if (w.id != except && w.viewable && w.x == x && w.y == y && w.width == width &&
            w.height == height)
            return w;
    return std::nullopt;
}

KeySetFixture& OneKeyOverTheView(KeySetFixture& f) {
    KeySpec key; // one red plane over the whole view: every point of the window is over it
    key.width = key.height = "2000";
    f.keys.keys.push_back(key);
    f.keys.Setting(1, std::to_string(kLeft));
    f.keys.Setting(2, std::to_string(kTop));
    f.keys.Setting(3, std::to_string(kWidth));
    f.keys.Setting(4, std::to_string(kHeight));
    f.keys.Setting(12, "0"); // no idle mode
    f.keys.Setting(18, "1"); // borderless: the view fills the window
    f.keys.Setting(19, "0"); // no menu panel
    return f;
}

// Auto-hide on, the collapsed box a square picture at (left, kMinTop).
KeySetFixture& CollapsedBoxAt(KeySetFixture& f, int left) {
    f.keys.Setting(6, "1");
    f.keys.Setting(7, std::to_string(left));
    f.keys.Setting(8, std::to_string(kMinTop));
    f.keys.Setting(9, std::to_string(kMinSize));
    f.keys.Setting(10, std::to_string(kMinSize));
    return f;
}

// The red key is drawn over most of the expanded box.
bool TheKeyFillsTheBox() {
    return ShareOf(CaptureScreen(kLeft, kTop, kWidth, kHeight), QColor(255, 0, 0)) > 0.5;
}

// The pointer onto the collapsed picture at (left, kMinTop): the window `id` comes back on its
// expanded box and the picture goes.
void ComesBackFromItsPicture(ProgramRun& run, unsigned long id, const XWindow& picture, int left) {
    MovePointerTo(left + 20, kMinTop + 20);
    MovePointerTo(left + 21, kMinTop + 21);
    ASSERT_TRUE(run.WaitFor(
        [&] { return ViewableAt(id, kLeft, kTop, kWidth, kHeight) && !Viewable(picture.id); }, 10s))
        << "the window did not come back\n"
        << Describe(run);
    ASSERT_TRUE(run.WaitFor(TheKeyFillsTheBox, 30s)) << "the key is not drawn";
}

TEST(WindowGeometry, AutoHideReturnsAndStaysUpWhileThePointerWorksOverTheKeys) {
    KeySetFixture f("Keys");
    CollapsedBoxAt(OneKeyOverTheView(f), kMinLeft);
    f.keys.Setting(23, "1"); // hints
    f.Write();

    const int insideX = kLeft + kWidth / 2, insideY = kTop + kHeight / 2;
    ProgramRun run(f);
    // With auto-hide on the window starts on its collapsed box, and at once gives way to its
    // picture while the pointer is elsewhere.
    unsigned long id = 0;
    ASSERT_TRUE(run.WaitFor(
        [&] {
            for (const XWindow& w : run.Windows())
                if (w.title == f.Caption())
                    id = w.id;
            return id != 0 && OtherViewableAt(run, id, kMinLeft, kMinTop, kMinSize, kMinSize);
        },
        30s))
        << run.Stderr() << Describe(run);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The pointer leaves: the window collapses behind its picture.
        MovePointerTo(1600, 950);
        std::optional<XWindow> picture;
        ASSERT_TRUE(run.WaitFor(
            [&] {
                picture = OtherViewableAt(run, id, kMinLeft, kMinTop, kMinSize, kMinSize);
                return picture && !Viewable(id);
            },
            10s))
            << "the window did not collapse\n"
            << Describe(run);

        ASSERT_NO_FATAL_FAILURE(ComesBackFromItsPicture(run, id, *picture, kMinLeft));

        // The pointer works over the keys for a second: the window stays up on its box.
        // Auto-hide is re-armed by the first move and tested on every tick of 100 ms.
        for (int step = 0; step < 20; ++step) {
            MovePointerTo(insideX + step % 5, insideY + step % 3);
            std::this_thread::sleep_for(50ms);
            ASSERT_TRUE(ViewableAt(id, kLeft, kTop, kWidth, kHeight))
                << "collapsed again after " << (step + 1) * 50 << " ms over the keys\n"
                << Describe(run);
        }
    }

    // A hover over the key: the popup comes up under the pointer (20 pixels below it). Its
    // size follows its text, its place only the pointer and the window's place.
    const int hoverX = insideX + 10, hoverY = insideY + 10;
    MovePointerTo(hoverX - 1, hoverY);
    MovePointerTo(hoverX, hoverY);
    EXPECT_TRUE(run.WaitFor(
        [&] {
            for (const XWindow& w : run.Windows())
                if (w.id != id && w.viewable && w.x == hoverX && w.y == hoverY + 20)
                    return true;
            return false;
        },
        10s))
        << "no hint popup at " << hoverX << "," << hoverY + 20 << "\n"
        << Describe(run);
    EXPECT_TRUE(ViewableAt(id, kLeft, kTop, kWidth, kHeight));

    // A right click anywhere on the view opens the menu with its top-left corner at the
    // pointer, not at the click's place inside the window taken as a screen place.
    const QPoint clicks[] = {{kLeft + 30, kTop + 40},
                             {kLeft + kWidth - 40, kTop + kHeight - 30},
                             {insideX - 25, insideY + 15}};
    for (const QPoint& at : clicks) {
        SCOPED_TRACE("right click at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        ASSERT_TRUE(RightClickAt(at.x(), at.y()));
        std::optional<XWindow> menu;
        EXPECT_TRUE(run.WaitFor(
            [&] {
                menu.reset();
                for (const XWindow& w : run.Windows())
                    if (w.id != id && w.viewable && std::abs(w.x - at.x()) <= 3 &&
                        std::abs(w.y - at.y()) <= 3)
                        menu = w;
                return menu.has_value();
            },
            10s))
            << "no menu at the pointer\n"
            << Describe(run);
        ASSERT_TRUE(PressEscape());
        if (menu) {
            ASSERT_TRUE(run.WaitFor([&] { return !Viewable(menu->id); }, 10s))
                << "the menu did not close";
        }
    }
    EXPECT_TRUE(f.Messages().empty());
}

// A quarter of the cores this test may run on, at least one: a loaded machine that still
// leaves the program, the X server and the window manager room on a small one.
int QuarterOfTheCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int usable = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    return std::max(1, usable / 4);
}

// Spins `count` threads for as long as it lives: a loaded machine, on which the window manager's
// reports reach the program late.
class CpuHog {
public:
    explicit CpuHog(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                volatile unsigned long n = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    n = n + 1;
            });
    }
    ~CpuHog() {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// A fresh start, never collapsed, on a loaded machine: the right-click menu opens at the
// pointer every time, however soon after the window came up the click is.
TEST(WindowGeometry, TheRightClickMenuOpensAtThePointerOnEveryFreshStart) {
    KeySetFixture f("Keys");
    OneKeyOverTheView(f).Write();
    const CpuHog hog(QuarterOfTheCores());
    constexpr int kStarts = 20;
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        ProgramRun run(f);
        std::optional<XWindow> main;
        ASSERT_TRUE(run.WaitFor(
            [&] {
                main = ViewableWindowOfPid(run.Pid(), f.Caption());
                return main && main->x == kLeft && main->y == kTop;
            },
            30s))
            << run.Stderr() << Describe(run);
        ASSERT_TRUE(run.WaitFor(TheKeyFillsTheBox, 30s)) << "the key is not drawn";
        // The user's click comes 0 to 1.5 s after the key is drawn.
        std::this_thread::sleep_for(std::chrono::milliseconds(500 * (start % 4)));
        const QPoint at(kLeft + 60 + 13 * start, kTop + 50 + 9 * start);
        ASSERT_TRUE(RightClickAt(at.x(), at.y()));
        std::optional<XWindow> menu;
        EXPECT_TRUE(run.WaitFor(
            [&] {
                menu.reset();
                for (const XWindow& w : run.Windows())
                    if (w.id != main->id && w.viewable && w.width > 20 && w.height > 20)
                        menu = w;
                return menu.has_value();
            },
            20s))
            << "no menu opened\n"
            << Describe(run);
        if (menu) {
            EXPECT_LE(std::abs(menu->x - at.x()), 3) << Describe(run);
            EXPECT_LE(std::abs(menu->y - at.y()), 3) << Describe(run);
        }
        run.Stop();
    }
}

// Back from a collapsed box at the screen's right edge, the first moves over the keys put the
// hint popup under the pointer at once, not 200 pixels left of it where the pointer was
// last sampled on the collapsed picture.
TEST(WindowGeometry, TheFirstHintAfterAReturnComesUpUnderThePointer) {
    constexpr int kRightMinLeft = 1820;
    KeySetFixture f("Keys");
    CollapsedBoxAt(OneKeyOverTheView(f), kRightMinLeft);
    f.keys.Setting(23, "1"); // hints
    f.Write();
    ProgramRun run(f);
    unsigned long id = 0;
    std::optional<XWindow> picture;
    ASSERT_TRUE(run.WaitFor(
        [&] {
            for (const XWindow& w : run.Windows())
                if (w.title == f.Caption())
                    id = w.id;
            return id != 0 &&
                   (picture = OtherViewableAt(run, id, kRightMinLeft, kMinTop, kMinSize, kMinSize));
        },
        30s))
        << run.Stderr() << Describe(run);

    ASSERT_NO_FATAL_FAILURE(ComesBackFromItsPicture(run, id, *picture, kRightMinLeft));

    // The pointer over the keys: wherever the popup is first seen, it is under the pointer.
    const int hoverX = kLeft + kWidth / 2, hoverY = kTop + kHeight / 2;
    MovePointerTo(hoverX - 1, hoverY);
    MovePointerTo(hoverX, hoverY);
    std::optional<XWindow> popup;
    ASSERT_TRUE(run.WaitFor(
        [&] {
            for (const XWindow& w : run.Windows())
                if (w.id != id && w.id != picture->id && w.viewable)
                    popup = w;
            return popup.has_value();
        },
        20s))
        << "no hint popup\n"
        << Describe(run);
    EXPECT_EQ(popup->x, hoverX) << Describe(run);
    EXPECT_EQ(popup->y, hoverY + 20) << Describe(run);
}

} // namespace
