// The real program under its own X server: a user clicks a key of the shown window and the
// key's script starts through the interpreter and the key's group step hides the other key.
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvane::e2e {
namespace {

TEST(ClickProgram, AClickOnAKeyStartsItsScriptAndHidesItsGroup) {
    KeySetFixture f("Clicks");
    f.keys.Setting(1, "0");
    f.keys.Setting(2, "0");
    f.keys.Setting(3, "400");
    f.keys.Setting(4, "300");
    KeySpec red;
    red.picture = "1 pictures\\red.png";
    red.x = "-150";
    red.hideGroups = "b";
    red.script = {"; key one"};
    KeySpec blue;
    blue.picture = "1 pictures\\blue.png";
    blue.group = "b";
    blue.x = "150";
    blue.script = {"; key two"};
    f.keys.keys = {red, blue};
    f.Write();

    ProgramRun run(f);
    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 1; })); // the start script
    const auto window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window);
    std::optional<QPoint> at;
    ASSERT_TRUE(run.WaitFor([&] {
        at = CentreOf(CaptureWindow(*window), PictureColour("red.png"));
        return at.has_value();
    })) << "the red key is drawn";
    ASSERT_TRUE(CentreOf(CaptureWindow(*window), PictureColour("blue.png")));

    ASSERT_TRUE(ClickAt(window->x + at->x(), window->y + at->y()));
    ASSERT_TRUE(run.WaitFor([&] { return f.Starts().size() == 2; }));
    const StartRecord key = f.Starts()[1];
    ASSERT_EQ(key.argv.size(), 2u);
    EXPECT_EQ(key.argv[1], (f.WorkDir() / "key1.ahk").string());
    EXPECT_TRUE(run.WaitFor([&] {
        return !CentreOf(CaptureWindow(*window), PictureColour("blue.png")).has_value();
    })) << "the blue key's group is hidden";
    EXPECT_TRUE(f.Messages().empty());
}

} // namespace
} // namespace tolvane::e2e
