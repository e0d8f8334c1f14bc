// Window boxes far beyond the screen, from the key file's settings line and from a script's
// window command: the window takes a box the desktop can hold, so the program stays
// responsive and small.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <gtest/gtest.h>

using namespace tolvane::e2e;

namespace {

struct Box {
    const char* what;
    std::string left, top, width, height;
};

const Box kBoxes[] = {
    {"16000 square", "0", "0", "16000", "16000"},
    {"32767 square", "0", "0", "32767", "32767"},
    {"int range", "0", "0", "2147483647", "2147483647"},
    {"negative size", "10", "10", "-5", "-2147483648"},
    {"corner far off screen", "2147483000", "-2147483000", "300", "200"},
};

const std::string kIdleMove = "0[1;40;0;100;100] //x;y;z";

// A later key command acts promptly, and the program never grew past 500 MB.
void ExpectResponsiveAndSmall(ProgramRun& run, KeySetFixture& f, Hive& hive) {
    const std::string key = Hive::KeySetKey(f.Name());
    hive.WriteString(key, "MoveKey", "1[1;1;-150;0;0]");
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.WaitFor([&] { return hive.String(key, "MoveKey") == kIdleMove; }, 10s))
        << run.Stderr();
    // A second at rest; some slack for a machine busy with other builds.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s * kProgramTimeFactor);
    const std::optional<long> peak = run.StatusKb("VmHWM");
    ASSERT_TRUE(peak.has_value());
    EXPECT_LT(*peak, 500L * 1024 * kProgramMemoryFactor);
    EXPECT_TRUE(run.Running());
    EXPECT_TRUE(f.Messages().empty());
}

TEST(WindowBoxes, AbsurdBoxesFromTheSettingsLineAreClamped) {
    for (const Box& b : kBoxes) {
        SCOPED_TRACE(b.what);
        KeySetFixture f("Box Keys");
        AddOneKeyOfEveryShape(f.keys);
        f.keys.Setting(1, b.left);
        f.keys.Setting(2, b.top);
        f.keys.Setting(3, b.width);
        f.keys.Setting(4, b.height);
        f.Write();
        ProgramRun run(f);
        Hive hive(f.HivePath());
        // The pollers run once the window timer has published the pointer (a box of no size
        // leaves nothing on the screen to wait for).
        const std::string cursor = Hive::KeySetKey(f.Name()) + "\\Cursor";
        ASSERT_TRUE(run.WaitFor([&] { return hive.Value(cursor, "x").has_value(); }, 20s))
            << run.Stderr();
        ExpectResponsiveAndSmall(run, f, hive);
    }
}

TEST(WindowBoxes, AbsurdBoxesFromTheWindowCommandAreClamped) {
    KeySetFixture f("Box Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.Write();
    ProgramRun run(f);
    ASSERT_TRUE(run.WaitForWindow(f.Caption()).has_value()) << run.Stderr();
    Hive hive(f.HivePath());
    const std::string box = Hive::KeySetKey(f.Name()) + "\\PosWindow\\MainMaxWindow";
    for (const Box& b : kBoxes) {
        SCOPED_TRACE(b.what);
        hive.WriteString(box, "left", b.left);
        hive.WriteString(box, "top", b.top);
        hive.WriteString(box, "width", b.width);
        hive.WriteString(box, "height", b.height);
        hive.WriteInteger(box, "StartAuto", 1);
        ASSERT_TRUE(run.WaitFor([&] { return hive.Integer(box, "StartAuto") == 0; }, 5s))
            << run.Stderr();
        ExpectResponsiveAndSmall(run, f, hive);
    }
}

} // namespace
