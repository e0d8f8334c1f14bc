// Pollers that sleep while the hive is still: once nothing has been written for a while they
// stop ticking (and so run no statement at all), and a write by any connection wakes them at
// once, so a command is carried out without waiting for their next interval.
#include "channel/PollerSleep.h"
#include "platform/ui/Timer.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"
#include "support/SlowSyncVfs.h"
#include "support/WaitFor.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <thread>

using namespace tolvane;
using namespace tolvane::test;

namespace {

const std::string kKey = "software\\qtolvane 1.0\\Sleep";

bool OtherConnectionSets(const std::filesystem::path& hive, const std::string& data) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(hive.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    const std::string sql = "UPDATE vals SET data = '" + data + "' WHERE lname = 'command'";
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

// A poller of one command value on a timer, as the key and picture channels are.
struct Poller {
    ui::Timer timer{nullptr, 50};
    RegPollMemory memory;
    std::vector<std::string> commands;
    Poller() {
        timer.OnTimer = [this] {
            RegRunPollTick(
                memory,
                [this] {
                    const std::string text = RegReadString(kKey, "Command", HKEY_CURRENT_USER);
                    if (!text.empty() && text[0] == '1') {
                        commands.push_back(text);
                        RegWriteResetString(kKey, "Command", "0[idle]", text);
                    }
                },
                RegUnchanged::Skip);
        };
    }
};

// Runs the loop until a 10 ms yardstick timer has ticked `n` times.
bool RunTicks(int n) {
    QTimer yardstick;
    int yard = 0;
    QObject::connect(&yardstick, &QTimer::timeout, [&] { ++yard; });
    yardstick.start(10);
    return WaitFor([&] { return yard >= n; }, 10000);
}

constexpr PollerSleep::Timing kQuick{100, 100};

} // namespace

class PollerSleepTest : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        App();
        RegWriteString(kKey, "Command", "0[idle]", HKEY_CURRENT_USER);
    }
};

TEST_F(PollerSleepTest, AStillHiveCostsNothingAndAWriteIsCarriedOutAtOnce) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& hive)> write;
    };
    const Case cases[] = {
        {"another connection writes a command",
         [](const std::filesystem::path& h) { ASSERT_TRUE(OtherConnectionSets(h, "1[4;4]")); }},
        {"this process writes a command",
         [](const std::filesystem::path&) {
             RegWriteString(kKey, "Command", "1[4;4]", HKEY_CURRENT_USER);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Poller p;
        PollerSleep sleep({&p.timer}, nullptr, kQuick);
        std::string error;
        ASSERT_TRUE(sleep.Start(hive.string(), &error)) << error;
        p.timer.SetEnabled(true);
        ASSERT_TRUE(WaitFor([&] { return sleep.Sleeping() == 1; }));

        // Asleep: no tick, no statement, however long the loop runs.
        const unsigned long long ticks = p.timer.Ticks();
        const uint64_t statements = RegStoreStatistics().statements;
        ASSERT_TRUE(RunTicks(30));
        EXPECT_EQ(p.timer.Ticks(), ticks);
        EXPECT_EQ(RegStoreStatistics().statements, statements);
        EXPECT_TRUE(p.timer.Enabled());

        // A minute's interval: only the write can bring the command in within the deadline.
        p.timer.SetInterval(60000);
        c.write(hive);
        ASSERT_TRUE(WaitFor([&] { return p.commands.size() == 1; }, 5000));
        EXPECT_EQ(p.commands[0], "1[4;4]");
        EXPECT_EQ(RegReadString(kKey, "Command", HKEY_CURRENT_USER), "0[idle]");

        // Once the hive is still again, so is the poller.
        p.timer.SetInterval(50);
        EXPECT_TRUE(WaitFor([&] { return sleep.Sleeping() == 1; }));
        EXPECT_EQ(p.commands.size(), 1u) << "carried out once";
    }
}

TEST_F(PollerSleepTest, ADisabledPollerIsLeftAwakeAndRunsWhenEnabled) {
    Poller running, off;
    PollerSleep sleep({&running.timer, &off.timer}, nullptr, kQuick);
    ASSERT_TRUE(sleep.Start(hive.string()));
    running.timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return running.timer.Dormant(); }));
    EXPECT_FALSE(off.timer.Dormant());
    off.timer.SetEnabled(true);
    EXPECT_TRUE(WaitFor([&] { return off.timer.Ticks() >= 1; }, 5000));
    // Enabled while the other one slept: it goes to sleep in its turn.
    EXPECT_TRUE(WaitFor([&] { return sleep.Sleeping() == 2; }));
}

// Once every poller sleeps, nothing asks the hive at all until it is written: the program
// wakes for nothing.
TEST_F(PollerSleepTest, OnceEveryPollerSleepsNothingAsksTheHive) {
    Poller p;
    PollerSleep sleep({&p.timer}, nullptr, kQuick);
    ASSERT_TRUE(sleep.Start(hive.string()));
    p.timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return sleep.Sleeping() == 1; }));
    ASSERT_TRUE(RunTicks(60)); // the looks after the last write are over
    const RegStatistics before = RegStoreStatistics();
    ASSERT_TRUE(RunTicks(50)); // five of the sleep check's periods
    EXPECT_EQ(RegStoreStatistics().probes, before.probes);
    EXPECT_EQ(RegStoreStatistics().statements, before.statements);

    ASSERT_TRUE(OtherConnectionSets(hive, "1[4;4]"));
    EXPECT_TRUE(WaitFor([&] { return p.commands.size() == 1; }, 5000));
}

// A writer that syncs its commits (SQLite's default) on a slow disk: its commit shows 200 ms
// after the file events of its write, with no event of its own. The looks that follow the
// event still find it: a poller whose own interval is a minute carries the command out at
// once, and whoever rests beside the pollers is told.
TEST_F(PollerSleepTest, ACommitThatShowsLongAfterItsWriteIsCarriedOutAtOnce) {
    Poller p;
    PollerSleep sleep({&p.timer}, nullptr, {60000, 60000}); // neither sleep nor its check
    ASSERT_TRUE(sleep.Start(hive.string()));
    int rechecks = 0;
    sleep.AlsoRecheck([&rechecks] { ++rechecks; });
    p.timer.SetInterval(60000);
    p.timer.SetEnabled(true);
    ASSERT_TRUE(RunTicks(60));
    const int before = rechecks;

    sqlite3* writer = OpenSlowSyncWriter(hive.c_str());
    ASSERT_NE(writer, nullptr);
    std::thread write([writer] {
        sqlite3_exec(writer, "UPDATE vals SET data = '1[4;4]' WHERE lname = 'command'", nullptr,
                     nullptr, nullptr);
    });
    EXPECT_TRUE(WaitFor([&] { return p.commands.size() == 1; }, 5000));
    write.join();
    EXPECT_GT(rechecks, before);
    EXPECT_EQ(RegReadString(kKey, "Command", HKEY_CURRENT_USER), "0[idle]");
    sqlite3_close_v2(writer);
}

// The watch's folder moved away: no write is reported any more. The pollers poll from then on,
// whoever rests beside them is told, and the program says so once.
TEST_F(PollerSleepTest, AWatchThatEndsLeavesThePollersPollingAndSaysSoOnce) {
    Poller p;
    PollerSleep sleep({&p.timer}, nullptr, kQuick);
    ASSERT_TRUE(sleep.Start(hive.string()));
    int ended = 0;
    sleep.AlsoWhenWatchEnds([&ended] { ++ended; });
    p.timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return sleep.Sleeping() == 1; }));

    const std::filesystem::path moved = dir.string() + "-moved";
    testing::internal::CaptureStderr();
    std::filesystem::rename(dir, moved);
    const bool saw = WaitFor([&] { return ended == 1; });
    std::filesystem::rename(moved, dir);
    const unsigned long long ticks = p.timer.Ticks();
    ASSERT_TRUE(RunTicks(30));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(saw);
    EXPECT_FALSE(sleep.Watching());
    EXPECT_EQ(sleep.Sleeping(), 0);
    EXPECT_GT(p.timer.Ticks(), ticks);
    EXPECT_EQ(said.find("cannot watch the registry hive"),
              said.rfind("cannot watch the registry hive"));
    EXPECT_NE(said.find("cannot watch the registry hive"), std::string::npos) << said;
}

TEST_F(PollerSleepTest, WithoutAWatchNoPollerSleeps) {
    Poller p;
    PollerSleep sleep({&p.timer}, nullptr, kQuick);
    std::string error;
    EXPECT_FALSE(sleep.Start((dir / "missing" / "registry.sqlite3").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(sleep.Watching());
    p.timer.SetEnabled(true);
    ASSERT_TRUE(RunTicks(40));
    EXPECT_EQ(sleep.Sleeping(), 0);
    EXPECT_GE(p.timer.Ticks(), 2u);
}

// The watch reports a write before its commit shows: each event also brings one more tick of
// every running poller a moment later, so a poller awake on a long interval still carries out
// the command long before its next tick.
TEST_F(PollerSleepTest, AWriteIsCarriedOutSoonAfterItsCommitByAnAwakePoller) {
    Poller p;
    PollerSleep sleep({&p.timer}, nullptr, {60000, 100, 2, 25}); // never quiet long enough to sleep
    ASSERT_TRUE(sleep.Start(hive.string()));
    int rechecks = 0;
    sleep.AlsoRecheck([&rechecks] { ++rechecks; });
    p.timer.SetInterval(60000);
    p.timer.SetEnabled(true);
    ASSERT_TRUE(RunTicks(10));
    ASSERT_TRUE(OtherConnectionSets(hive, "1[4;4]"));
    ASSERT_TRUE(WaitFor([&] { return p.commands.size() == 1; }, 5000));
    EXPECT_EQ(RegReadString(kKey, "Command", HKEY_CURRENT_USER), "0[idle]");
    EXPECT_GE(rechecks, 1);
    EXPECT_FALSE(p.timer.Dormant());
}

// Another process commits a command and at once takes the hive's lock, holds it and rolls
// back, keeping its connection: the poller acts, its reset meets the lock and is owed, and the
// hive then stays quiet. The poller must not sleep on its debt: the reset follows the release.
TEST_F(PollerSleepTest, APollerThatOwesAResetKeepsTickingUntilItIsWritten) {
    Poller p;
    PollerSleep sleep({&p.timer}, nullptr, kQuick);
    ASSERT_TRUE(sleep.Start(hive.string()));
    p.timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return sleep.Sleeping() == 1; }));

    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(hive.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(writer, 5000);
    ASSERT_EQ(sqlite3_exec(writer,
                           "UPDATE vals SET data = '1[4;4]' WHERE lname = 'command';"
                           "BEGIN IMMEDIATE",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(WaitFor([&] { return p.commands.size() == 1; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return p.memory.OwedResets() == 1; }, 5000));
    // Long enough for the quiet period and a sleep check or two.
    ASSERT_TRUE(RunTicks(60));
    EXPECT_EQ(sleep.Sleeping(), 0);
    ASSERT_EQ(sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_TRUE(WaitFor(
        [&] { return RegReadString(kKey, "Command", HKEY_CURRENT_USER) == "0[idle]"; }, 5000));
    EXPECT_EQ(p.memory.OwedResets(), 0u);
    EXPECT_EQ(p.commands.size(), 1u) << "carried out once";
    sqlite3_close_v2(writer);
}
