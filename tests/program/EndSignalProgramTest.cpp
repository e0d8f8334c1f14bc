// The real program under its own X server, ended by the signals of a logout (SIGHUP,
// SIGTERM) and of Ctrl+C (SIGINT): it closes as the user's Quit does. The start script really
// runs (the build's interpreter beside the program) and holds the quit hotkey; after the signal
// the script heard that hotkey, the key set's quit values are reset and the program ends with
// status 0.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>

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

} // namespace
} // namespace tolvane::e2e
