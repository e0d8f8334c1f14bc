// A poller's tick against the hive: it costs no statement while nothing changed, sees every
// change made by another connection or by this process, and treats another process's lock as
// a passing state (the tick ends, the next one tries again, a command is acted on once).
#include "support/RegTestSupport.h"
#include "support/SlowSyncVfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace tolvane;
using namespace tolvane::test;

namespace {

const std::string kKey = "software\\qtolvane 1.0\\Poll";
// How long after the watch's last write the store takes a commit of it to have shown.
constexpr useconds_t kCommitShowsUs = 510000;

// Another process's connection to the same hive, as a script or the registry tool holds it.
class OtherConnection {
public:
    explicit OtherConnection(const std::filesystem::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~OtherConnection() { sqlite3_close_v2(db_); }
    bool Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Replaces the data of an existing value, as a script's write does.
    bool Set(const std::string& lname, const std::string& data) {
        return Exec("UPDATE vals SET data = '" + data + "' WHERE lname = '" + lname + "'");
    }
    bool Set(const std::string& lname, int dword) {
        return Exec("UPDATE vals SET data = " + std::to_string(dword) + " WHERE lname = '" + lname +
                    "'");
    }

private:
    sqlite3* db_ = nullptr;
};

// A poller of one trigger and one command text, counting what it carries out.
struct Poller {
    RegPollMemory memory;
    int triggers = 0;
    std::vector<std::string> commands;

    bool Tick() {
        return RegRunPollTick(memory, [this] {
            if (RegReadInteger(kKey, "Auto", HKEY_CURRENT_USER) == 1) {
                ++triggers;
                RegWriteResetInteger(kKey, "Auto", 0, 1);
            }
            const std::string text = RegReadString(kKey, "Command", HKEY_CURRENT_USER);
            if (!text.empty() && text[0] == '1') {
                commands.push_back(text);
                RegWriteResetString(kKey, "Command", "0[idle]", text);
            }
            RegReadString(kKey, "Data", HKEY_CURRENT_USER);
        });
    }
};

// A change made between two ticks, and what the tick after it must carry out.
struct Change {
    const char* what;
    std::function<void(const std::filesystem::path& hive)> change; // none: untouched
    int triggers;
    int commands;
};

// The changes every poll-cost table makes: none, a trigger and a command from another
// connection, and a trigger from this process.
std::vector<Change> CommonChanges() {
    return {
        {"untouched", nullptr, 0, 0},
        {"another connection sets the trigger",
         [](const std::filesystem::path& h) { OtherConnection(h).Set("auto", 1); }, 1, 0},
        {"another connection writes a command",
         [](const std::filesystem::path& h) { OtherConnection(h).Set("command", "1[5;5]"); }, 0, 1},
        {"this process sets the trigger",
         [](const std::filesystem::path&) { RegWriteInteger(kKey, "Auto", 1, HKEY_CURRENT_USER); },
         1, 0},
    };
}

class RegPoll : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        RegWriteInteger(kKey, "Auto", 0, HKEY_CURRENT_USER);
        RegWriteString(kKey, "Command", "0[idle]", HKEY_CURRENT_USER);
        RegWriteString(kKey, "Data", "a", HKEY_CURRENT_USER);
    }
    static uint64_t Statements() { return RegStoreStatistics().statements; }
};

TEST_F(RegPoll, AnUntouchedHiveCostsOneProbePerTickAndEveryChangeIsSeen) {
    std::vector<Change> cases = CommonChanges();
    cases.push_back({"another connection changes an unrelated value",
                     [](const std::filesystem::path& h) { OtherConnection(h).Set("data", "b"); }, 0,
                     0});
    for (const Change& c : cases) {
        SCOPED_TRACE(c.what);
        Poller p;
        ASSERT_TRUE(p.Tick()); // the first tick reads
        const RegStatistics before = RegStoreStatistics();
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(p.Tick());
        EXPECT_EQ(RegStoreStatistics().statements, before.statements);
        EXPECT_EQ(RegStoreStatistics().probes, before.probes + 20);

        if (c.change)
            c.change(hive);
        ASSERT_TRUE(p.Tick());
        EXPECT_EQ(p.triggers, c.triggers);
        EXPECT_EQ(static_cast<int>(p.commands.size()), c.commands);
        // Carried out once: afterwards the values rest and the ticks are idle again.
        ASSERT_TRUE(p.Tick());
        const uint64_t settled = Statements();
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(p.Tick());
        EXPECT_EQ(Statements(), settled);
        EXPECT_EQ(p.triggers, c.triggers);
        EXPECT_EQ(static_cast<int>(p.commands.size()), c.commands);
        EXPECT_EQ(RegReadInteger(kKey, "Auto", HKEY_CURRENT_USER), 0);
        EXPECT_EQ(RegReadString(kKey, "Command", HKEY_CURRENT_USER), "0[idle]");
    }
}

TEST_F(RegPoll, AResetBlockedByALockIsOwedAndTheCommandActsOnce) {
    struct Case {
        const char* what;
        const char* writtenAfterRelease; // a new command written once the lock is gone
        std::vector<std::string> carried;
        std::string after;
    };
    const Case cases[] = {
        {"the owed reset is written first", nullptr, {"1[1;1]"}, "0[idle]"},
        {"a new command that came meanwhile is not overwritten",
         "1[2;2]",
         {"1[1;1]", "1[2;2]"},
         "0[idle]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegWriteString(kKey, "Command", "1[1;1]", HKEY_CURRENT_USER);
        Poller p;
        {
            OtherConnection writer(hive);
            ASSERT_TRUE(writer.Exec("BEGIN IMMEDIATE"));
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(p.Tick()); // acts; its reset meets the lock and is owed
            EXPECT_EQ(p.memory.OwedResets(), 1u);
            for (int i = 0; i < 5; ++i)
                EXPECT_FALSE(p.Tick()); // the owed reset still meets the lock: nothing else
            // Each call waited tens of milliseconds, not the seconds of a one-off call.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
            EXPECT_EQ(p.commands, std::vector<std::string>{"1[1;1]"});
            ASSERT_TRUE(writer.Exec("COMMIT"));
            if (c.writtenAfterRelease) {
                ASSERT_TRUE(writer.Set("command", c.writtenAfterRelease));
            }
        }
        EXPECT_TRUE(p.Tick());
        EXPECT_TRUE(p.Tick());
        EXPECT_EQ(p.memory.OwedResets(), 0u);
        EXPECT_EQ(p.commands, c.carried);
        EXPECT_EQ(RegReadString(kKey, "Command", HKEY_CURRENT_USER), c.after);
    }
}

// A value written again while its reset was owed is a new command, also when it holds what
// the poller acted on: the owed reset gives way and the next tick acts once more.
TEST_F(RegPoll, AValueWrittenAgainWhileItsResetIsOwedActsAgain) {
    struct Case {
        const char* what;
        std::function<void()> pend;                  // the command before the lock
        std::function<bool(OtherConnection&)> again; // written once the lock is gone
        int triggers;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"a trigger set to 1 again",
         [] { RegWriteInteger(kKey, "Auto", 1, HKEY_CURRENT_USER); },
         [](OtherConnection& w) { return w.Set("auto", 1); },
         2,
         {}},
        {"the same command text again",
         [] { RegWriteString(kKey, "Command", "1[1;1]", HKEY_CURRENT_USER); },
         [](OtherConnection& w) { return w.Set("command", "1[1;1]"); },
         0,
         {"1[1;1]", "1[1;1]"}},
        {"nothing written again: acted once",
         [] { RegWriteString(kKey, "Command", "1[1;1]", HKEY_CURRENT_USER); },
         nullptr,
         0,
         {"1[1;1]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.pend();
        Poller p;
        {
            OtherConnection writer(hive);
            ASSERT_TRUE(writer.Exec("BEGIN IMMEDIATE"));
            EXPECT_TRUE(p.Tick());
            EXPECT_EQ(p.memory.OwedResets(), 1u);
            EXPECT_EQ(RegOwedResetsPending(), 1u);
            ASSERT_TRUE(writer.Exec("ROLLBACK"));
            if (c.again) {
                ASSERT_TRUE(c.again(writer));
            }
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(p.Tick());
        EXPECT_EQ(p.memory.OwedResets(), 0u);
        EXPECT_EQ(RegOwedResetsPending(), 0u);
        EXPECT_EQ(p.triggers, c.triggers);
        EXPECT_EQ(p.commands, c.commands);
        EXPECT_EQ(RegReadInteger(kKey, "Auto", HKEY_CURRENT_USER), 0);
        EXPECT_EQ(RegReadString(kKey, "Command", HKEY_CURRENT_USER), "0[idle]");
    }
}

// With the hive watch trusted, a still hive costs not even the probe (but once a second), and a
// write made before a tick is still carried out by that very tick: the watch is read at its
// start.
TEST_F(RegPoll, WithATrustedWatchAStillHiveCostsNoProbeAndAWriteActsAtTheNextTick) {
    std::vector<Change> cases = CommonChanges();
    const Change more[] = {
        {"another connection checkpoints the hive",
         [](const std::filesystem::path& h) {
             OtherConnection(h).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
         },
         0, 0},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    RegTrustHiveWatch(true);
    for (const Change& c : cases) {
        SCOPED_TRACE(c.what);
        Poller p;
        ASSERT_TRUE(p.Tick()); // a first read
        // Then the probes that earn the watch trust, the last of them when a commit of the
        // last write the watch saw has shown, however its writer syncs.
        usleep(kCommitShowsUs);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(p.Tick());
        const RegStatistics before = RegStoreStatistics();
        // Well within the second after which the hive is probed all the same.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(p.Tick());
        if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
            EXPECT_EQ(RegStoreStatistics().statements, before.statements);
            EXPECT_EQ(RegStoreStatistics().probes, before.probes);
        }

        if (c.change)
            c.change(hive);
        ASSERT_TRUE(p.Tick());
        EXPECT_EQ(p.triggers, c.triggers);
        EXPECT_EQ(static_cast<int>(p.commands.size()), c.commands);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(p.Tick());
        EXPECT_EQ(p.triggers, c.triggers) << "carried out once";
        EXPECT_EQ(static_cast<int>(p.commands.size()), c.commands);
        EXPECT_EQ(RegReadInteger(kKey, "Auto", HKEY_CURRENT_USER), 0);
        EXPECT_EQ(RegReadString(kKey, "Command", HKEY_CURRENT_USER), "0[idle]");
    }
    RegTrustHiveWatch(false);
}

// A writer that syncs its commits on a slow disk: its commit shows 200 ms after the file
// events of its write, with no event of its own. The ticks in between find nothing; the tick
// after it must still probe, though two quiet probes have passed since the last event.
TEST_F(RegPoll, ATrustedWatchIsNotTrustedAloneUntilACommitOfItsLastWriteHasShown) {
    RegTrustHiveWatch(true);
    Poller p;
    ASSERT_TRUE(p.Tick());
    usleep(kCommitShowsUs);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(p.Tick());
    sqlite3* writer = OpenSlowSyncWriter(hive.c_str());
    ASSERT_NE(writer, nullptr);
    std::thread write([writer] {
        sqlite3_exec(writer, "UPDATE vals SET data = '1[slow]' WHERE lname = 'command'", nullptr,
                     nullptr, nullptr);
    });
    // While the writer waits for its sync: its write's events are read, the commit not shown.
    usleep(50000);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(p.Tick());
    write.join();
    ASSERT_TRUE(p.Tick());
    EXPECT_EQ(p.commands, std::vector<std::string>{"1[slow]"});
    sqlite3_close_v2(writer);
    RegTrustHiveWatch(false);
}

TEST_F(RegPoll, ATrustedWatchStillProbesOnceASecond) {
    RegTrustHiveWatch(true);
    Poller p;
    ASSERT_TRUE(p.Tick());
    usleep(kCommitShowsUs);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(p.Tick());
    const uint64_t probes = RegStoreStatistics().probes;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        ASSERT_TRUE(p.Tick());
        if (RegStoreStatistics().probes > probes)
            break;
        usleep(5000);
    }
    EXPECT_GT(RegStoreStatistics().probes, probes);
    RegTrustHiveWatch(false);
}

} // namespace
