// The hive watch: every write that may commit something to the hive is seen, whichever
// connection makes it and however the hive file is swapped, and other files of the folder are
// not; a watch whose folder goes away says it can no longer be trusted.
#include "platform/registry/HiveWatch.h"
#include "support/RegTestSupport.h"

#include <sqlite3.h>

#include <fstream>
#include <functional>

using namespace tolvane;
using namespace tolvane::test;

namespace {

const std::string kKey = "software\\qtolvane 1.0\\Watch";

// Opens a separate SQLite connection to the hive, as another process would. The 5 second busy
// timeout lets it wait out locks held by this process's store. It returns true only when the
// statement gives SQLITE_OK, and it closes the connection either way.
bool OtherConnectionExec(const std::filesystem::path& hive, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(hive.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

} // namespace

class HiveWatchTest : public TempHive {};

TEST_F(HiveWatchTest, SeesEveryWriteToTheHiveAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& dir, const std::filesystem::path& hive)>
            change;
        bool changed;
        bool lost;
    };
    // For each case, changed is what Drain must report after the change, and lost marks a watch
    // that can no longer be trusted.
    const Case cases[] = {
        {"nothing happens", [](auto&, auto&) {}, false, false},
        {"this process writes a value",
         [](auto&, auto&) { RegWriteInteger(kKey, "Auto", 1, HKEY_CURRENT_USER); }, true, false},
        {"another connection writes a value",
         [](auto&, const std::filesystem::path& hive) {
             ASSERT_TRUE(
                 OtherConnectionExec(hive, "UPDATE vals SET data = 7 WHERE lname = 'auto'"));
         },
         true, false},
        {"another connection checkpoints the hive",
         [](auto&, const std::filesystem::path& hive) {
             // A TRUNCATE checkpoint copies the write-ahead log into the hive file and empties the
             // log, so the main file is written without any value changing.
             ASSERT_TRUE(OtherConnectionExec(hive, "PRAGMA wal_checkpoint(TRUNCATE)"));
         },
         true, false},
        {"a new hive is renamed over the old one",
         [](const std::filesystem::path& dir, const std::filesystem::path& hive) {
             std::ofstream(dir / "new.tmp") << "x";
             // The rename puts a new file in place of the hive under the same name. The watch must
             // still report it.
             std::filesystem::rename(dir / "new.tmp", hive);
         },
         true, false},
        {"another file of the folder is written",
         [](const std::filesystem::path& dir, auto&) {
             // This name begins with the hive's own name, so the watch cannot match files by
             // prefix alone.
             std::ofstream(dir / "registry.sqlite3.notes") << "x";
             std::ofstream(dir / "other.txt") << "x";
         },
         false, false},
        {"the folder is removed",
         [](const std::filesystem::path& dir, auto&) {
             RegReopen();
             std::filesystem::remove_all(dir);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works in its own subfolder, so the case that removes its folder leaves the
        // fixture's folder intact.
        const std::filesystem::path sub = dir / "case";
        std::filesystem::create_directories(sub);
        // Points the store at the new hive. The write that follows creates the file before the
        // watch starts.
        UseHive(sub / "registry.sqlite3");
        RegWriteInteger(kKey, "Auto", 0, HKEY_CURRENT_USER);

        registry::HiveWatch watch;
        std::string error;
        ASSERT_TRUE(watch.Start(hive.string(), &error)) << error;
        ASSERT_GE(watch.Fd(), 0);
        EXPECT_FALSE(watch.Drain().changed) << "a new watch has seen nothing yet";

        c.change(sub, hive);
        // inotify queues an event within the write itself: it is there once the write returns.
        const registry::HiveWatch::Seen seen = watch.Drain();
        EXPECT_EQ(seen.changed, c.changed);
        EXPECT_EQ(seen.lost, c.lost);
        // A second Drain right away must find nothing, so one change is not reported twice.
        EXPECT_FALSE(watch.Drain().changed) << "every event is read once";

        RegReopen();
        std::error_code ec;
        // The error code swallows the failure when the case has already removed the folder.
        std::filesystem::remove_all(sub, ec);
    }
}

TEST_F(HiveWatchTest, AHiveInAFolderThatDoesNotExistCannotBeWatched) {
    registry::HiveWatch watch;
    std::string error;
    // Start fails because the folder is missing. The watch then has no descriptor, and Drain
    // reports no change.
    EXPECT_FALSE(watch.Start((dir / "missing" / "registry.sqlite3").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(watch.Fd(), -1);
    EXPECT_FALSE(watch.Drain().changed);
}
