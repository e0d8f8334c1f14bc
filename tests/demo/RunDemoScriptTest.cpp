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

    RunSpec spec;
    spec.argv = {"/bin/bash", (fs::path(source) / "scripts" / "run-demo.sh").string()};
    spec.executable = "/bin/bash";
    spec.startDir = place.Root();
    spec.env = {{"PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"},
                {"HOME", place.HomeDir().string()},
                {"TOLVANE_BUILD_DIR", build.string()}};
    spec.outputDir = place.Root() / "run";
    fs::create_directories(spec.outputDir);
    fs::create_directories(place.HomeDir());
    ProgramRun run(spec);
    ASSERT_TRUE(run.WaitForExit(std::chrono::seconds(10)));
    EXPECT_TRUE(run.Exit()->exited);
    EXPECT_EQ(run.Exit()->code, 1);
    EXPECT_NE(run.Stderr().find("No display"), std::string::npos) << run.Stderr();
    EXPECT_FALSE(fs::exists(build));
}

} // namespace
} // namespace tolvane::e2e
