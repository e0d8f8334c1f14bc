// scripts/run-demo.sh without a display: it says so at once, before it installs or builds
// anything (a build of the whole tree would take a new user half an hour first).
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolvane::e2e {
namespace {

TEST(RunDemoScript, WithoutADisplaySaysSoBeforeBuilding) {
    KeySetFixture place("Demo"); // only its temporary folder
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path build = place.Root() / "build";

    RunSpec demoRun;
    demoRun.argv = {"/bin/bash", (fs::path(source) / "scripts" / "run-demo.sh").string()};
    demoRun.executable = "/bin/bash";
    demoRun.startDir = place.Root();
    demoRun.env = {{"PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"},
                   {"HOME", place.HomeDir().string()},
                   {"TOLVANE_BUILD_DIR", build.string()}};
    demoRun.outputDir = place.Root() / "run";
    fs::create_directories(demoRun.outputDir);
    fs::create_directories(place.HomeDir());
    ProgramRun run(demoRun);
    ASSERT_TRUE(run.WaitForExit(std::chrono::seconds(10)));
    EXPECT_TRUE(run.Exit()->exited);
    EXPECT_EQ(run.Exit()->code, 1);
    EXPECT_NE(run.Stderr().find("No display"), std::string::npos) << run.Stderr();
    EXPECT_FALSE(fs::exists(build));
}

} // namespace
} // namespace tolvane::e2e
