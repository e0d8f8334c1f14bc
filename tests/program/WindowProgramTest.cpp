// The main window of the real program as the window manager and the user see it: no frame,
// above a window raised after it only when it stays on top, the keyboard focus left where it
// was when it is clicked, and a taskbar button only while the key set asks for one.
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"
#include "platform/window/X11Inspect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace tolvane::e2e;

namespace {

const char* const ColourWindow = TOLVANE_E2E_COLOUR_WINDOW;
const char* const Xdotool = "/usr/bin/xdotool";
const QColor Other(255, 0, 255); // the other window's colour; no key carries it

RunSpec SpecIn(const KeySetFixture& f, std::vector<std::string> argv, const std::string& out) {
    RunSpec s;
    s.argv = std::move(argv);
    s.executable = s.argv[0];
    s.startDir = f.Root();
    s.env = f.Environment();
    s.outputDir = f.Root() / out;
    return s;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Position in the window manager's stacking order (bottom first), -1 when not listed.
int StackIndex(tolvane::x11::Inspector& x, unsigned long window) {
    const std::vector<unsigned long> order = x.StackingOrder();
    const auto it = std::find(order.begin(), order.end(), window);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// The window as it stands now (place and size after the window manager has had its say).
XWindow Now(const XWindow& w) {
    for (const XWindow& c : ClientWindows())
        if (c.id == w.id)
            return c;
    return w;
}

struct Nature {
    const char* name;
    const char* alwaysOnTop;
    const char* showInTaskbar;
};

class MainWindowNature : public ::testing::TestWithParam<Nature> {};

TEST_P(MainWindowNature, AsTheWindowManagerAndTheUserSeeIt) {
    const Nature& c = GetParam();
    const bool onTop = std::string(c.alwaysOnTop) == "1";
    const bool inTaskbar = std::string(c.showInTaskbar) == "1";
    tolvane::x11::Inspector x;
    ASSERT_TRUE(x.ok());

    KeySetFixture f("Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.keys.Setting(1, "0");
    f.keys.Setting(2, "0");
    f.keys.Setting(3, "400");
    f.keys.Setting(4, "300");
    f.keys.Setting(13, c.showInTaskbar);
    f.keys.Setting(14, c.alwaysOnTop);
    f.Write();

    ProgramRun run(f);
    std::optional<XWindow> main = run.WaitForWindow(f.Caption(), 30s);
    ASSERT_TRUE(main.has_value()) << run.Stderr();
    const unsigned long id = main->id;

    // No frame: the window manager draws no decoration around it.
    ASSERT_TRUE(run.WaitFor([&] { return !x.FrameExtents(id).empty(); }, 10s));
    EXPECT_EQ(x.FrameExtents(id), (std::vector<long>{0, 0, 0, 0}));

    // The taskbar button follows the setting.
    EXPECT_TRUE(run.WaitFor(
        [&] { return Has(x.NetWmState(id), "_NET_WM_STATE_SKIP_TASKBAR") == !inTaskbar; }, 10s))
        << "skip-taskbar state should be " << !inTaskbar;
    EXPECT_EQ(Has(x.NetWmState(id), "_NET_WM_STATE_ABOVE"), onTop);
    EXPECT_TRUE(run.WaitFor([&] { return Now(*main).width == 400 && Now(*main).height == 300; }));
    const XWindow placed = Now(*main);

    // Another window comes up later over the main window's right half; the window manager
    // raises it and gives it the focus.
    const int otherX = placed.x + 200, otherY = placed.y;
    ProgramRun other(SpecIn(f,
                            {ColourWindow, "Other", Other.name().toStdString(),
                             std::to_string(otherX), std::to_string(otherY), "300", "300"},
                            "other"));
    std::optional<XWindow> otherWindow = other.WaitForWindow("Other", 30s);
    ASSERT_TRUE(otherWindow.has_value()) << other.Stderr();
    ASSERT_TRUE(run.WaitFor([&] { return x.ActiveWindow() == otherWindow->id; }, 10s))
        << "the other window did not get the focus";

    // Stacking as the window manager keeps it and as the screen shows it.
    ASSERT_TRUE(run.WaitFor([&] { return StackIndex(x, otherWindow->id) >= 0; }));
    EXPECT_TRUE(run.WaitFor(
        [&] { return (StackIndex(x, id) > StackIndex(x, otherWindow->id)) == onTop; }, 10s))
        << "main window above the other: " << !onTop;
    // The overlap: the main window's right half.
    EXPECT_TRUE(run.WaitFor(
        [&] {
            const QImage overlap = CaptureScreen(otherX + 20, placed.y + 20, 160, 260);
            return (ShareOf(overlap, Other) > 0.9) == !onTop;
        },
        10s))
        << "the other window's colour over the main window: " << !onTop;

    // A click on the key view (its lower left, clear of the keys) leaves the focus with the
    // other window. The view shows once the start-up progress has gone: the leftmost key is
    // on the screen.
    ASSERT_TRUE(run.WaitFor(
        [&] {
            return ShareOf(CaptureScreen(placed.x, placed.y, 200, placed.height),
                           QColor(255, 0, 0)) > 0.004;
        },
        30s))
        << "the keys did not come up";
    const unsigned long focusBefore = x.FocusWindow();
    ProgramRun click(SpecIn(f,
                            {Xdotool, "mousemove", "--sync", std::to_string(placed.x + 30),
                             std::to_string(placed.y + placed.height - 30), "click", "1"},
                            "click"));
    ASSERT_TRUE(click.WaitForExit(20s));
    ASSERT_TRUE(click.Exit()->exited);
    ASSERT_EQ(click.Exit()->code, 0) << click.Stderr();
    // Nothing to poll for: the focus must stay. Time for the click and what it sets off.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(x.ActiveWindow(), otherWindow->id);
    EXPECT_EQ(x.FocusWindow(), focusBefore);
    EXPECT_TRUE(run.Running());
    EXPECT_TRUE(f.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowNature,
                         ::testing::Values(Nature{"OnTopWithoutTaskbarButton", "1", "0"},
                                           Nature{"NotOnTopWithTaskbarButton", "0", "1"}),
                         [](const ::testing::TestParamInfo<Nature>& i) { return i.param.name; });

} // namespace
