// Commands to a still program: the pointer rests outside the window and nothing has happened
// for 3 s when a script commits a command. However the script commits it (through our store;
// as SQLite does by default, syncing the -wal file before the commit shows, on a connection it
// keeps open; the same on a disk whose sync takes 200 ms), the command acts within one
// interval of the timer that carries it out, every time: no command waits for input.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/ScriptConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::e2e {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kIdleMove = "0[1;40;0;100;100] //x;y;z";
constexpr auto kStill = 3s;
constexpr int kRounds = 10;
// The window command timer's interval and the key channels'.
constexpr auto kWindowInterval = 100ms;
constexpr auto kKeyInterval = 50ms;

enum class Writer { Store, Full, SlowSync };

std::string NameOf(Writer w) {
    switch (w) {
    case Writer::Store:
        return "store";
    case Writer::Full:
        return "full";
    case Writer::SlowSync:
        return "slow_sync";
    }
    return "?";
}

// A script that writes the hive: through our store, or with a SQLite connection of its own,
// kept open, committing as SQLite does by default.
class Script {
public:
    Script(Writer w, const fs::path& hive) : hive_(hive) {
        if (w != Writer::Store)
            own_ = std::make_unique<ScriptConnection>(
                hive, w == Writer::Full ? ScriptCommit::Full : ScriptCommit::SlowSync);
    }
    // Each returns once its commit shows.
    bool Text(const std::string& key, const std::string& name, const std::string& text) {
        if (own_)
            return own_->SetText(key, name, text);
        hive_.WriteString(key, name, text);
        return true;
    }
    bool Integer(const std::string& key, const std::string& name, int32_t value) {
        if (own_)
            return own_->SetInteger(key, name, value);
        hive_.WriteInteger(key, name, value);
        return true;
    }

private:
    Hive hive_;
    std::unique_ptr<ScriptConnection> own_;
};

struct Command {
    const char* what;
    std::chrono::milliseconds interval;
    // Commits the command of round `round`; the clock starts when the last commit shows.
    std::function<bool(Script&, int round)> write;
    // Whether the program has carried it out.
    std::function<bool()> acted;
};

class CommandsToAStillProgram : public ::testing::TestWithParam<Writer> {};

TEST_P(CommandsToAStillProgram, EachActsWithinItsInterval) {
    KeySetFixture f("Still Keys");
    // The expanded box at 100,100, 400x300; auto-hide off, so the resting pointer outside the
    // window changes nothing.
    f.keys.Setting(1, "100");
    f.keys.Setting(2, "100");
    f.keys.Setting(6, "0");
    f.keys.keys = {KeySpec{}}; // one key, of group "a"
    f.Write();
    ProgramRun run(f);
    const auto window = run.WaitForWindow(f.Caption());
    ASSERT_TRUE(window) << run.Stderr();
    ASSERT_TRUE(MovePointerTo(1800, 1000));

    const std::string key = Hive::KeySetKey(f.Name());
    const std::string box = key + "\\PosWindow\\MainMaxWindow";
    ScriptConnection reader(f.HivePath(), ScriptCommit::Full);
    ASSERT_TRUE(reader.Open());
    Script script(GetParam(), f.HivePath());
    ASSERT_TRUE(script.Text(key, "Showgroup", "a"));
    ASSERT_TRUE(run.WaitFor([&] { return reader.Text(key, "MoveKey") == kIdleMove; }))
        << "the key channels have written their idle texts";

    auto shown = [&] { return ViewableWindowOfPid(run.Pid(), f.Caption()).has_value(); };
    const Command commands[] = {
        {"the expanded box (left, then StartAuto)", kWindowInterval,
         [&](Script& s, int round) {
             return s.Text(box, "left", round % 2 ? "100" : "300") &&
                    s.Integer(box, "StartAuto", 1);
         },
         [&] { return reader.Integer(box, "StartAuto") == 0; }},
        {"Hidewindow 1", kWindowInterval,
         [&](Script& s, int) { return s.Integer(key, "Hidewindow", 1); }, [&] { return !shown(); }},
        {"Hidewindow 0", kWindowInterval,
         [&](Script& s, int) { return s.Integer(key, "Hidewindow", 0); },
         [&] { return reader.Integer(key, "Hidewindow") == 3; }},
        {"ShowgroupAuto", kWindowInterval,
         [&](Script& s, int) { return s.Integer(key, "ShowgroupAuto", 1); },
         [&] { return reader.Integer(key, "ShowgroupAuto") == 0; }},
        {"MoveKey", kKeyInterval,
         [&](Script& s, int round) {
             return s.Text(key, "MoveKey",
                           "1[1;1;" + std::to_string(round % 2 ? 0 : -50) + ";0;0]");
         },
         [&] { return reader.Text(key, "MoveKey") == kIdleMove; }},
    };

    std::ostringstream late;
    int inTime = 0, writes = 0;
    std::vector<std::chrono::milliseconds> slowest(std::size(commands));
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < std::size(commands); ++i) {
            const Command& c = commands[i];
            // Still: the pollers asleep, the window command timer resting, the pointer too.
            std::this_thread::sleep_for(kStill);
            ++writes;
            ASSERT_TRUE(c.write(script, round)) << c.what;
            const Clock::time_point committed = Clock::now();
            const bool acted = run.WaitFor(c.acted, 5s, 1ms);
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - committed);
            slowest[i] = std::max(slowest[i], acted ? took : 5s);
            if (acted && took <= c.interval * kProgramTimeFactor)
                ++inTime;
            else
                late << "\n  round " << round + 1 << ", " << c.what << ": "
                     << (acted ? std::to_string(took.count()) + " ms" : "not within 5 s")
                     << " (interval " << c.interval.count() << " ms)";
        }
    }
    for (size_t i = 0; i < std::size(commands); ++i)
        std::printf("%s: the slowest of %d acted after %lld ms\n", commands[i].what, kRounds,
                    static_cast<long long>(slowest[i].count()));
    EXPECT_EQ(inTime, writes) << "commands acted on later than their interval:" << late.str();
    EXPECT_TRUE(shown());
    EXPECT_TRUE(run.Running()) << run.Stderr();
    EXPECT_TRUE(f.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Writers, CommandsToAStillProgram,
                         ::testing::Values(Writer::Store, Writer::Full, Writer::SlowSync),
                         [](const auto& info) { return NameOf(info.param); });

} // namespace
} // namespace tolvane::e2e
