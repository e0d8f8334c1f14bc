// The real program under its own X server: a user clicks a key of the shown window and the
// key's script starts through the interpreter and the key's group step hides the other key; a
// script the real interpreter refuses says so in a box named after the script.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace tolvane::e2e {
namespace {

fs::path BuiltInterpreter() {
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    return fs::path(build ? build : ".") / "tools" / "ahk" / "tolvane-ahk";
}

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

// A typo in a key script ("RegWrit") is found when the key is clicked, by the interpreter: the
// user sees a box titled with the script's name that names the line, and nothing of the script
// runs.
TEST(ClickProgram, AScriptTheInterpreterRefusesShowsItsLineInABox) {
    KeySetFixture f("Clicks");
    f.keys.Setting(1, "0");
    f.keys.Setting(2, "0");
    f.keys.Setting(3, "400");
    f.keys.Setting(4, "300");
    KeySpec red;
    red.picture = "1 pictures\\red.png";
    red.script = {"RegWrit, REG_SZ, HKEY_CURRENT_USER, software\\qtolvane 1.0\\Clicks,ran,1"};
    f.keys.keys = {red};
    f.keys.startScript = {"; nothing to do"};
    f.Write();
    // The build's interpreter beside the program, where it is looked for first; a link, so that
    // it finds its modules beside itself.
    fs::create_symlink(fs::absolute(BuiltInterpreter()), f.SetDir() / "tolvane-ahk");

    ProgramRun run(f);
    const auto window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window) << run.Stderr();
    std::optional<QPoint> at;
    ASSERT_TRUE(run.WaitFor([&] {
        at = CentreOf(CaptureWindow(*window), PictureColour("red.png"));
        return at.has_value();
    })) << "the red key is drawn";
    ASSERT_TRUE(f.Messages().empty());

    ASSERT_TRUE(ClickAt(window->x + at->x(), window->y + at->y()));
    ASSERT_TRUE(run.WaitFor([&] { return !f.Messages().empty(); })) << run.Stderr();
    const std::vector<Message> messages = f.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "key1.ahk");
    EXPECT_EQ(messages[0].FirstLine(), "error, line 1: unsupported command: RegWrit")
        << messages[0].text;
    EXPECT_NE(messages[0].Rest().find((f.WorkDir() / "key1.ahk").string()), std::string::npos)
        << messages[0].text;
    EXPECT_FALSE(Hive(f.HivePath()).Value(Hive::KeySetKey("Clicks"), "ran").has_value());
    EXPECT_TRUE(run.Running());
}

} // namespace
} // namespace tolvane::e2e
