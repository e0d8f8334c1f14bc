// The real program under its own X server, ended by the signals of a logout (SIGHUP,
// SIGTERM) and of Ctrl+C (SIGINT): it closes as the user's Quit does. The start script really
// runs (the build's interpreter beside the program) and holds the quit hotkey; after the signal
// the script heard that hotkey, the key set's quit values are reset and the program ends with
// status 0. A signal in the first moments of the start (while the program connects to its
// display) waits for that close too, and one during an error's pause (5 s, 100 s) ends the
// pause at once.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "program/HeldDisplay.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>

namespace tolvane::e2e {
namespace {

using namespace std::chrono_literals;

fs::path BuiltInterpreter() {
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    return fs::path(build ? build : ".") / "tools" / "ahk" / "tolvane-ahk";
}

TEST(EndSignalProgram, ClosesAsQuitDoes) {
    struct Case {
        const char* what;
        int signal;
    };
    const Case cases[] = {
        {"a kill or the session's end", SIGTERM},
        {"the terminal closed at logout", SIGHUP},
        {"Ctrl+C in the terminal", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeySetFixture f("Keys");
        KeySpec red;
        red.picture = "1 pictures\\red.png";
        f.keys.keys = {red};
        const std::string keySetKey = "HKEY_CURRENT_USER, software\\qtolvane 1.0\\Keys";
        f.keys.startScript = {"RegWrite, REG_SZ, " + keySetKey + ",started,yes", "return",
                              "^+!q::", "RegWrite, REG_SZ, " + keySetKey + ",heard,quit",
                              "ExitApp"};
        f.Write();
        // A link, so that the interpreter finds its desktop module (hotkeys) beside itself.
        fs::create_symlink(fs::absolute(BuiltInterpreter()), f.SetDir() / "tolvane-ahk");
        const Hive hive(f.HivePath());
        const std::string key = Hive::KeySetKey("Keys");

        ProgramRun run(f);
        ASSERT_TRUE(run.WaitFor([&] { return hive.String(key, "started") == "yes"; }))
            << run.Stderr();
        ASSERT_TRUE(run.WaitForWindow(f.Caption())) << run.Stderr();
        // A restart asked for and not yet carried out: a close resets it.
        Hive(f.HivePath()).WriteInteger(key, "restart", 7);

        ASSERT_EQ(::kill(run.Pid(), c.signal), 0);
        ASSERT_TRUE(run.WaitForExit(20s)) << run.Stderr();
        ASSERT_TRUE(run.Exit()->exited) << "killed by signal " << run.Exit()->signal;
        EXPECT_EQ(run.Exit()->code, 0) << run.Stderr();
        EXPECT_EQ(hive.Integer(key, "quit"), 0);
        EXPECT_EQ(hive.Integer(key, "restart"), 0);
        EXPECT_TRUE(run.WaitFor([&] { return hive.String(key, "heard") == "quit"; }, 10s))
            << "the start script got no quit hotkey";
        EXPECT_TRUE(f.Messages().empty());
    }
}

// SIGTERM while the program is still connecting to its display, before the toolkit has
// started: the signal waits until the program can close as Quit does, so a restart that was
// asked for and not yet carried out does not stay asked for.
TEST(EndSignalProgram, ClosesAsQuitDoesFromTheFirstMoments) {
    HeldDisplay display;
    ASSERT_TRUE(display.Listening());
    KeySetFixture f("Keys");
    KeySpec red;
    red.picture = "1 pictures\\red.png";
    f.keys.keys = {red};
    f.env["DISPLAY"] = display.Name();
    f.Write();
    const std::string key = Hive::KeySetKey("Keys");
    Hive hive(f.HivePath());
    hive.WriteInteger(key, "restart", 1);

    ProgramRun run(f);
    ASSERT_TRUE(display.WaitForClient(30s)) << run.Stderr();
    ASSERT_EQ(::kill(run.Pid(), SIGTERM), 0);
    display.Release();
    ASSERT_TRUE(run.WaitForExit(30s)) << run.Stderr();
    ASSERT_TRUE(run.Exit()->exited) << "killed by signal " << run.Exit()->signal;
    EXPECT_EQ(run.Exit()->code, 0) << run.Stderr();
    EXPECT_EQ(hive.Integer(key, "restart"), 0);
    EXPECT_EQ(hive.Integer(key, "quit"), 0);
    EXPECT_TRUE(f.Messages().empty());
}

// The pauses after an error (5 s, 100 s) are waited out as they are, unscaled or made 100 s
// long: SIGTERM ends one at once, and the program closes as Quit does (the quit values reset),
// still with the failure status of the error it stopped at.
TEST(EndSignalProgram, EndsAnErrorsPauseAtOnce) {
    struct Case {
        const char* what;
        const char* pauseScale;
        std::function<void(KeySetFixture&)> breakIt; // once it is written, before the start
        std::string message;
    };
    const Case cases[] = {
        {"the 100 s pause of a wrong position word in the settings line", "1",
         [](KeySetFixture& f) {
             f.keys.Setting(1, "top");
             f.WriteKeyFile();
         },
         "error, top or bottom see qb file"},
        {"the 5 s pause of a missing idle picture, made 100 s long", "20",
         [](KeySetFixture& f) { fs::remove(f.Asset("IdleShow.png")); },
         "error, did not find idle picture file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeySetFixture f("Keys");
        KeySpec red;
        red.picture = "1 pictures\\red.png";
        f.keys.keys = {red};
        f.env["TOLVANE_TEST_PAUSE_SCALE"] = c.pauseScale;
        f.Write();
        c.breakIt(f);
        const std::string key = Hive::KeySetKey("Keys");
        Hive hive(f.HivePath());
        // A restart asked for and not yet carried out.
        hive.WriteInteger(key, "restart", 1);

        ProgramRun run(f);
        ASSERT_TRUE(run.WaitFor([&] { return !f.Messages().empty(); })) << run.Stderr();
        EXPECT_EQ(f.Messages()[0].FirstLine(), c.message);
        ASSERT_EQ(::kill(run.Pid(), SIGTERM), 0);
        // Far less than the pause: it ended at once (the deadline allows for a loaded machine).
        if (!run.WaitForExit(20s)) {
            ADD_FAILURE() << "the pause was waited out\n" << run.Stderr();
            continue;
        }
        ASSERT_TRUE(run.Exit()->exited) << "killed by signal " << run.Exit()->signal;
        EXPECT_EQ(run.Exit()->code, 1) << run.Stderr();
        EXPECT_EQ(hive.Integer(key, "restart"), 0);
        EXPECT_EQ(hive.Integer(key, "quit"), 0);
    }
}

} // namespace
} // namespace tolvane::e2e
