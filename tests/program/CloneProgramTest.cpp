// The real program under openbox: the user opens design mode from the menu panel, opens the
// create panel with "New", types a new name and presses "Create New". The program quits and
// leaves the new key set in its folder; started, the new key set is a key set of its own: no
// message, its own work directory and registry key, and its scripts write under that key.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/XWindows.h"
#include "support/Xdotool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::e2e {
namespace {

using namespace std::chrono_literals;

// The menu panel shows while the pointer is over the window (the window timer's tick).
constexpr std::chrono::milliseconds kHover{500};

// The design window: its title follows the pointer ("Design Modus   x 12 y 40").
std::optional<XWindow> DesignWindowOf(ProgramRun& run) {
    std::optional<XWindow> found;
    run.WaitFor([&] {
        for (const XWindow& w : run.Windows())
            if (w.viewable && w.title.find("Design Modus") != std::string::npos)
                found = w;
        return found.has_value();
    });
    return found;
}

// The build's interpreter, so that the key sets' scripts really run.
fs::path BuiltInterpreter() {
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    return fs::path(build ? build : ".") / "tools" / "ahk" / "tolvane-ahk";
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every value under `key` and its sub-keys, as "sub\key\name=type:data", so that two reads
// compare whole.
std::vector<std::string> ValuesBelow(const Hive& hive, const std::string& key,
                                     const std::string& below = "") {
    std::vector<std::string> out;
    for (const RegValue& v : hive.Values(key))
        out.push_back(below + v.name + "=" + std::to_string(static_cast<int>(v.type)) + ":" +
                      (v.type == RegType::Dword ? std::to_string(v.dword) : v.text));
    for (const std::string& sub : hive.SubKeys(key))
        for (std::string& line : ValuesBelow(hive, key + "\\" + sub, below + sub + "\\"))
            out.push_back(std::move(line));
    return out;
}

// The key set "Keys": one key whose script and the start script write under the key set's
// own registry key; the interpreter beside the program, as a user lays a key set out.
void LayOutKeys(KeySetFixture& f) {
    f.keys.PinnedMenuPanelAtTopLeft();
    KeySpec key;
    key.picture = "1 pictures\\red.png";
    key.width = "300";
    key.height = "200";
    key.script = {"RegWrite, REG_SZ, HKEY_CURRENT_USER, software\\qtolvane 1.0\\Keys,clicked,yes"};
    f.keys.keys = {key};
    f.keys.startScript = {
        "RegWrite, REG_SZ, HKEY_CURRENT_USER, software\\qtolvane 1.0\\Keys,started,yes"};
    f.Write();
    fs::copy_file(BuiltInterpreter(), f.SetDir() / "tolvane-ahk");
}

TEST(CloneProgram, CreateNewMakesAKeySetThatStartsOnItsOwn) {
    KeySetFixture f("Keys");
    LayOutKeys(f);
    const Hive hive(f.HivePath());
    const fs::path music = f.SetDir() / "Music";
    {
        ProgramRun run(f);
        ASSERT_TRUE(run.WaitFor([&] {
            return hive.String(Hive::KeySetKey("Keys"), "started") == "yes";
        })) << run.Stderr();
        const auto window = run.WaitForWindow(f.Caption());
        ASSERT_TRUE(window);

        // "D" on the pinned menu panel (59 wide, centred) opens design mode.
        const int panelLeft = window->x + 170;
        ASSERT_TRUE(ClickAt(panelLeft + 12, window->y + 57, kHover));
        const auto design = DesignWindowOf(run);
        ASSERT_TRUE(design) << run.Stderr();

        // "New" opens the create panel; its name field and "Create New" lie below the
        // panel's caption.
        ASSERT_TRUE(ClickAt(design->x + 232, design->y + 564));
        ASSERT_TRUE(ClickAt(design->x + 60, design->y + 164));
        test::Xdotool({"type", "--delay", "20", "Music"});
        ASSERT_TRUE(ClickAt(design->x + 260, design->y + 166));

        ASSERT_TRUE(run.WaitForExit(20s)) << run.Stderr();
        EXPECT_EQ(run.Exit()->code, 0);
        EXPECT_TRUE(f.Messages().empty());
    }

    // What the old key set left in the registry; the clone must not change any of it.
    const std::vector<std::string> keysValues = ValuesBelow(hive, Hive::KeySetKey("Keys"));
    ASSERT_FALSE(keysValues.empty());

    ASSERT_TRUE(fs::is_regular_file(music / "Music"));
    EXPECT_EQ(ReadBytes(music / "Music"), ReadBytes(f.ProgramPath()));
    EXPECT_TRUE(fs::is_regular_file(music / "Music.txt"));
    EXPECT_TRUE(fs::is_regular_file(music / "tolvane-ahk"));
    EXPECT_TRUE(fs::is_regular_file(music / "1 pictures" / "red.png"));
    EXPECT_TRUE(fs::is_regular_file(music / "2 sounds" / "click.wav"));
    EXPECT_FALSE(fs::exists(music / "Keys"));
    EXPECT_FALSE(fs::exists(music / "Keys.txt"));
    EXPECT_FALSE(fs::exists(f.SetDir() / "Music.txt"));
    EXPECT_NE(ReadBytes(music / "Music.txt").find("software\\qtolvane 1.0\\Music,clicked,yes"),
              std::string::npos);

    // The clone, started from its own folder as a user would.
    RunSpec cloneRun;
    cloneRun.argv = {(music / "Music").string()};
    cloneRun.startDir = music;
    cloneRun.env = f.Environment();
    cloneRun.outputDir = f.Root() / "run-music";
    fs::create_directories(cloneRun.outputDir);
    ProgramRun clone(cloneRun);
    ASSERT_TRUE(clone.WaitFor([&] {
        return hive.String(Hive::KeySetKey("Music"), "started") == "yes";
    })) << clone.Stderr();
    const auto window = clone.WaitForWindow();
    ASSERT_TRUE(window) << clone.Stderr();
    EXPECT_TRUE(f.Messages().empty());
    EXPECT_EQ(hive.String(Hive::KeySetKey("Music"), "path"), (music / "Music").string());
    EXPECT_TRUE(fs::is_directory(f.WorkRoot() / "Music"));
    EXPECT_TRUE(fs::is_directory(f.WorkRoot() / "Keys"));

    // Its key's script writes under its own key, not under the old key set's.
    std::optional<QPoint> red;
    ASSERT_TRUE(clone.WaitFor(
        [&] { return (red = CentreOf(CaptureWindow(*window), Qt::red)).has_value(); }));
    ASSERT_TRUE(ClickAt(window->x + red->x(), window->y + red->y()));
    EXPECT_TRUE(clone.WaitFor([&] {
        return hive.String(Hive::KeySetKey("Music"), "clicked") == "yes";
    })) << clone.Stderr();
    EXPECT_EQ(hive.String(Hive::KeySetKey("Keys"), "clicked"), "");
    clone.Stop();
    EXPECT_EQ(ValuesBelow(hive, Hive::KeySetKey("Keys")), keysValues);
    EXPECT_NE(
        ReadBytes(f.WorkRoot() / "Music" / "restart.ahk").find("software\\qtolvane 1.0\\Music,"),
        std::string::npos);
}

} // namespace
} // namespace tolvane::e2e
