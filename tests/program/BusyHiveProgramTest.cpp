// The real program over a busy hive: another process holding the write lock for seconds, and
// several processes writing as fast as the hive lets them. A lock is a passing state: the
// window keeps drawing, commands act, their idle texts follow once the hive is free, and the
// program never ends with an error.
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace tolvane::e2e;

namespace {

// Another process's connection to the hive (a script's), speaking SQL to it directly.
class Writer {
public:
    explicit Writer(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 10000);
        // As a script's own connection has it: a commit that waited for the disk would hold
        // the write lock through every sync, a load no script of ours puts on the hive.
        sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    ~Writer() { sqlite3_close_v2(db_); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    bool Exec(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The text of an existing value of the key set's key, replaced.
    bool Set(const std::string& lpath, const std::string& lname, const std::string& text) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_,
                           "UPDATE vals SET data = ?3 WHERE lname = ?2 AND key_id = "
                           "(SELECT id FROM keys WHERE lpath = ?1)",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, lpath.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, lname.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        const bool ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        return ok;
    }
    std::string Get(const std::string& lpath, const std::string& lname) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_,
                           "SELECT data FROM vals WHERE lname = ?2 AND key_id = "
                           "(SELECT id FROM keys WHERE lpath = ?1)",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, lpath.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, lname.c_str(), -1, SQLITE_TRANSIENT);
        std::string out;
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_bytes(s, 0) > 0)
            out.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                       static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const QColor kRed(255, 0, 0);
const std::string kIdleMove = "0[1;40;0;100;100] //x;y;z";

// The program on a key set with one key of every shape, its pollers seen acting on a first
// command and its keys drawn.
class BusyHiveInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        AddOneKeyOfEveryShape(f.keys);
        f.Write();
        run.emplace(f);
        window = run->WaitForWindow(f.Caption());
        ASSERT_TRUE(window.has_value()) << run->Stderr();
        hive.emplace(f.HivePath());
        hive->WriteString(key, "MoveKey", "1[2;2;-150;0;0]");
        ASSERT_TRUE(run->WaitFor([&] { return hive->String(key, "MoveKey") == kIdleMove; }, 5s));
        // The start-up progress bar covers the view for its ten ticks first; a quick start and
        // a poller that acts at once leave more of that time after the command.
        ASSERT_TRUE(
            run->WaitFor([&] { return ShareOf(CaptureWindow(*window), kRed) > 0.002; }, 30s));
    }

    KeySetFixture f{"Busy Keys"};
    const std::string key = Hive::KeySetKey(f.Name());
    std::optional<ProgramRun> run;
    std::optional<XWindow> window;
    std::optional<Hive> hive;
};

TEST_F(BusyHiveInTheProgram, ALockHeldForSecondsDelaysOnlyTheIdleText) {

    Writer writer(f.HivePath());
    ASSERT_TRUE(writer.Set(Lower(key), "movekey", "1[1;1;0;-100000;0]"));
    ASSERT_TRUE(writer.Exec("BEGIN IMMEDIATE"));
    const auto locked = std::chrono::steady_clock::now();
    // The command acts and the window redraws while the lock is held.
    EXPECT_TRUE(run->WaitFor([&] { return ShareOf(CaptureWindow(*window), kRed) < 0.0005; }, 5s));
    while (std::chrono::steady_clock::now() - locked < 10s) {
        ASSERT_TRUE(run->Running()) << run->Stderr();
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_EQ(writer.Get(Lower(key), "movekey"), "1[1;1;0;-100000;0]");
    ASSERT_TRUE(writer.Exec("COMMIT"));

    EXPECT_TRUE(run->WaitFor([&] { return hive->String(key, "MoveKey") == kIdleMove; }, 5s));
    // Acted once: the key moved back by hand stays where it is.
    hive->WriteString(key, "MoveKey", "1[1;1;-250;0;0]");
    ASSERT_TRUE(run->WaitFor([&] { return hive->String(key, "MoveKey") == kIdleMove; }, 5s));
    EXPECT_TRUE(run->WaitFor([&] { return ShareOf(CaptureWindow(*window), kRed) > 0.002; }, 5s));
    EXPECT_TRUE(run->Running());
    EXPECT_TRUE(f.Messages().empty());
}

// Another process commits a command, takes the hive's lock at once, holds it, rolls back and
// keeps its connection open (a long-lived tool, another key set's program): the program acts
// once, its reset meets the lock and is owed, and the hive then stays quiet. The idle value
// follows the release within a couple of intervals, not whenever an unrelated write comes.
TEST_F(BusyHiveInTheProgram, AResetOwedUnderARolledBackLockFollowsTheRelease) {

    struct Case {
        const char* what;
        const char* lname;
        const char* command; // SQL literal
        const char* idle;    // SQL literal of the idle value
        std::function<bool()> actedOnce;
    };
    const Case cases[] = {
        {"a trigger", "sendkeyauto", "1", "0", nullptr},
        {"a command", "movekey", "'1[1;1;0;-100000;0]'", nullptr,
         [&] { return ShareOf(CaptureWindow(*window), kRed) < 0.0005; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer writer(f.HivePath());
        const std::string where = std::string(" WHERE lname = '") + c.lname +
                                  "' AND key_id = (SELECT id FROM keys WHERE lpath = '" +
                                  Lower(key) + "')";
        ASSERT_TRUE(writer.Exec(
            ("UPDATE vals SET data = " + std::string(c.command) + where + "; BEGIN IMMEDIATE")
                .c_str()));
        if (c.actedOnce) {
            EXPECT_TRUE(run->WaitFor(c.actedOnce, 5s));
        }
        // Held past the pollers' quiet period: they would have gone to sleep on their debt.
        std::this_thread::sleep_for(2s);
        ASSERT_TRUE(writer.Exec("ROLLBACK"));
        auto idle = [&] {
            if (c.idle)
                return hive->Integer(key, "SendkeyAuto") == 0;
            return hive->String(key, "MoveKey") == kIdleMove;
        };
        // Two intervals of the pollers are a fraction of this deadline; before, the value
        // stayed pending for as long as the hive stayed quiet.
        EXPECT_TRUE(run->WaitFor(idle, 3s));
        EXPECT_TRUE(run->Running()) << run->Stderr();
    }
    // The key moved off the window once; moved back by hand, it stays (no second action).
    hive->WriteString(key, "MoveKey", "1[1;1;-250;0;0]");
    ASSERT_TRUE(run->WaitFor([&] { return hive->String(key, "MoveKey") == kIdleMove; }, 5s));
    EXPECT_TRUE(run->WaitFor([&] { return ShareOf(CaptureWindow(*window), kRed) > 0.002; }, 5s));
    EXPECT_TRUE(f.Messages().empty());
}

TEST_F(BusyHiveInTheProgram, FourWritersAtFullSpeedEveryCommandActs) {

    constexpr int kWriters = 4;
    const auto deadline = std::chrono::steady_clock::now() + 8s;
    std::atomic<int> acted[kWriters] = {};
    std::atomic<int> stuck{0};
    std::vector<std::thread> writers;
    const std::string lpath = Lower(key);
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            Writer writer(f.HivePath());
            // Channels 2 to 5, one each; between commands the writer keeps the lock busy.
            const std::string name = "movekey" + std::to_string(w + 2);
            int n = 0;
            while (std::chrono::steady_clock::now() < deadline) {
                const std::string command = "1[1;1;" + std::to_string(n % 100) + ";0;0]";
                if (!writer.Set(lpath, name, command))
                    continue;
                const auto sent = std::chrono::steady_clock::now();
                while (writer.Get(lpath, name) != kIdleMove) {
                    writer.Set(lpath, "sendkey", std::to_string(w) + ":" + std::to_string(n));
                    if (std::chrono::steady_clock::now() - sent > 5s) {
                        ++stuck;
                        return;
                    }
                }
                ++acted[w];
                ++n;
            }
        });
    }
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(stuck.load(), 0);
    for (int w = 0; w < kWriters; ++w)
        EXPECT_GT(acted[w].load(), 5) << "writer " << w;
    EXPECT_TRUE(run->Running()) << run->Stderr();
    EXPECT_TRUE(f.Messages().empty());
}

} // namespace
