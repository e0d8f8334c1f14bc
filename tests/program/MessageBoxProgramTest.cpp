// A message box of the real program under a window manager opens where the user can answer it:
// above the main window, which stays on top of every other window outside design mode, centred
// on it and transient for it; Escape reaches it. The boxes are shown for real here
// (TOLVANE_TEST_SHOW_MESSAGES) and recorded as they open.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace tolvane::e2e;

namespace {

// Where `window` stands in the window manager's stacking order (bottom 0), or -1.
int StackPlace(unsigned long window) {
    const std::vector<unsigned long> order = StackingOrder();
    const auto at = std::find(order.begin(), order.end(), window);
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

std::optional<XWindow> Viewable(ProgramRun& run, const std::string& title) {
    return ViewableWindowOfPid(run.Pid(), title);
}

TEST(MessageBoxProgram, AChannelErrorsBoxOpensAboveTheMainWindowCentredOnIt) {
    KeySetFixture f("Box Keys");
    KeySpec red;
    red.picture = "1 pictures\\red.png";
    f.keys.keys = {red};
    f.keys.Setting(1, "600");
    f.keys.Setting(2, "300");
    f.keys.Setting(3, "640");
    f.keys.Setting(4, "400");
    f.env["TOLVANE_TEST_SHOW_MESSAGES"] = "1";
    f.env["TOLVANE_TEST_PAUSE_SCALE"] = "0.01";
    f.Write();
    ProgramRun run(f);
    const std::optional<XWindow> main = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(main) << run.Stderr();
    ASSERT_TRUE(run.WaitFor([&] { return StackPlace(main->id) >= 0; }));

    // A typo in a command value (a letter O for a zero) while the key set runs.
    Hive hive(f.HivePath());
    hive.WriteString(Hive::KeySetKey(f.Name()), "MoveKey", "1[1;1;25O;0;0]");
    std::optional<XWindow> box;
    ASSERT_TRUE(run.WaitFor([&] { return (box = Viewable(run, f.Name())).has_value(); }, 20s))
        << run.Stderr();
    // Its second line says which value held what, and what is wrong with it.
    ASSERT_EQ(f.Messages().size(), 1u);
    EXPECT_EQ(f.Messages()[0].text, "error, hide-show-move-size-turn KEYS\\nMoveKey "
                                    "\"1[1;1;25O;0;0]\": field 3 \"25O\" is not a number");

    EXPECT_TRUE(run.WaitFor([&] { return StackPlace(box->id) > StackPlace(main->id); }, 10s))
        << "the box is stacked above the main window";
    EXPECT_EQ(TransientFor(box->id), main->id);
    const int boxCentreX = box->x + box->width / 2, boxCentreY = box->y + box->height / 2;
    // Centred on the window, give or take the box's frame.
    EXPECT_LE(std::abs(boxCentreX - (main->x + main->width / 2)), 20);
    EXPECT_LE(std::abs(boxCentreY - (main->y + main->height / 2)), 30);

    // Escape answers it; the program then ends as an error ends it.
    ASSERT_TRUE(PressEscape());
    ASSERT_TRUE(run.WaitForExit(20s)) << "the box did not take the Escape key";
    EXPECT_NE(run.Exit()->code, 0);
}

} // namespace
