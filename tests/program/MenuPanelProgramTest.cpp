// The real program under its own X server: the user presses "R" and then "Q" on the pinned
// menu panel.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tolvane::e2e {
namespace {

// The menu panel shows while the pointer is over the window (the window timer's tick).
constexpr std::chrono::milliseconds kHover{500};

TEST(MenuPanelProgram, RestartStartsTheRestartScriptAndQuitEndsTheProgram) {
    KeySetFixture f("Panel");
    f.keys.PinnedMenuPanelAtTopLeft();
    KeySpec key;
    key.picture = "1 pictures\\red.png";
    f.keys.keys = {key};
    f.Write();

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 1; })); // the start script
    const auto window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // "R" and "Q" lie on the menu panel's second row; the panel (59 wide) is centred.
    const int panelLeft = 170;
    ASSERT_TRUE(ClickAt(window->x + panelLeft + 35, window->y + 25, kHover));
    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 2; }));
    const auto restart = f.Starts().back();
    ASSERT_FALSE(restart.argv.empty());
    EXPECT_EQ(std::filesystem::path(restart.argv.back()).filename(), "restart.ahk");
    EXPECT_TRUE(run.Running());

    ASSERT_TRUE(ClickAt(window->x + panelLeft + 50, window->y + 25, kHover));
    ASSERT_TRUE(run.WaitForExit());
    ASSERT_TRUE(run.Exit());
    EXPECT_EQ(run.Exit()->code, 0);
    const Hive hive(f.HivePath());
    EXPECT_EQ(hive.Integer(Hive::KeySetKey("Panel"), "quit"), 0);
    EXPECT_EQ(hive.Integer(Hive::KeySetKey("Panel"), "restart"), 0);
    EXPECT_TRUE(f.Messages().empty());
}

} // namespace
} // namespace tolvane::e2e
