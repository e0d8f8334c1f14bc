#pragma once
// The SQLite connection behind the registry store: opened on first use, kept open for the life
// of the process, with its statements prepared once. Internal to the registry layer.
//
// Schema: one row per key with its lower-cased full path (unique), one row per value keyed by
// (key, lower-cased name), with a count every write of it moves. Names keep the case they were
// first written with. A read is one
// prepared SELECT on the lower-cased path and name, in its own implicit transaction, so that
// the next read always sees what another process has committed.
#include <sqlite3.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>

namespace tolvane::registry {

// How long a call waits for another process's lock: long for one-off calls (start-up, the
// tools, a user's click), short inside a poller's tick, which tries again at its next tick
// rather than freeze the window.
inline constexpr int kBusyTimeoutMs = 5000;
inline constexpr int kPollBusyTimeoutMs = 30;

enum class Stmt {
    ReadValue,        // ?1 lower path, ?2 lower name -> type, data, stored name, id, write count
    FindKey,          // ?1 lower path -> id
    InsertKey,        // ?1 parent, ?2 name, ?3 lower path
    UpsertValue,      // ?1 key id, ?2 lower name, ?3 name, ?4 type, ?5 data
    DeleteValue,      // ?1 key id, ?2 lower name
    ListValues,       // ?1 key id -> name, type, data
    ListSubKeys,      // ?1 key id -> name
    DeleteTreeValues, // ?1 lower path
    DeleteTreeKeys,   // ?1 lower path
    DataVersion,      // -> changes whenever another connection commits
    Count
};

class Hive {
public:
    static Hive& Get();

    // Opens the hive if it is not open yet. False (with `error` set when given) when it cannot
    // be opened; the next call tries again. An open hive whose file has been removed or
    // replaced (noticed within a second) is reopened, so that this process does not go on
    // alone with a file no other process can see.
    bool Open(std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Db() const { return db_; }
    const std::string& Path() const { return path_; }

    // The prepared statement, reset and with its bindings cleared. Null when not open. Every
    // call counts as one statement run (see Statistics), except the change probe's.
    sqlite3_stmt* Prepared(Stmt which);
    std::string LastError() const;

    // Transactions. A write outside a batch is BEGIN IMMEDIATE .. COMMIT (so that it waits for
    // the write lock instead of failing on a stale read snapshot); inside a batch it is a
    // savepoint, so a failed write leaves the batch's earlier writes in place.
    bool InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }
    bool Exec(const char* sql, std::string* error = nullptr);

    int batchDepth = 0;

    // Writes committed on this connection: SQLite's data version only moves for other
    // connections' commits, so the pair of both says whether the hive changed.
    uint64_t ownWrites = 0;
    // Counters for tests and benchmarks: statements run, change probes made.
    uint64_t statements = 0;
    uint64_t probes = 0;

    // Inside a poller's tick: how long to wait for another process's lock, and the read
    // transaction the tick's reads share (ended before every write and at the tick's end).
    int pollDepth = 0;
    bool pollReadOpen = false;
    void SetBusyTimeout(int ms);
    void EndPollRead();

private:
    Hive() = default;
    // `makeFolders`: the missing folders above the hive are made (the default hive's place).
    bool OpenAt(const std::string& path, bool makeFolders, std::string* error);
    bool StillTheFile() const;
    bool ForeignTables();
    // The values carry their write counts (column and triggers).
    bool HasWriteCounts();
    bool HasWriteCountColumn();

    sqlite3* db_ = nullptr;
    std::string path_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    std::chrono::steady_clock::time_point nextFileCheck_;
    sqlite3_stmt* stmts_[static_cast<int>(Stmt::Count)] = {};
    // The transaction statements, prepared on first use: a batch runs two for each of its
    // thousands of writes.
    sqlite3_stmt* Control(const char* sql);
    static constexpr const char* kControl[] = {"BEGIN",
                                               "BEGIN IMMEDIATE",
                                               "COMMIT",
                                               "ROLLBACK",
                                               "SAVEPOINT regwrite",
                                               "RELEASE regwrite",
                                               "ROLLBACK TO regwrite"};
    sqlite3_stmt* control_[std::size(kControl)] = {};
};

// Resets a statement when it leaves scope, so that no read transaction outlives one call.
class StmtScope {
public:
    explicit StmtScope(sqlite3_stmt* s) : s_(s) {}
    ~StmtScope() {
        if (s_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }
    StmtScope(const StmtScope&) = delete;
    StmtScope& operator=(const StmtScope&) = delete;
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

} // namespace tolvane::registry
