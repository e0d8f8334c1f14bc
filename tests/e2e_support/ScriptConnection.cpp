/*
 * Opens a program's SQLite hive directly and reads or replaces single values in it. Each call
 * prepares one Statement, which binds the lower-cased key path and value name to ?1 and ?2 and
 * finalizes on scope exit; kWhere selects the row by those two. Setters report success only when
 * exactly one existing row changed, so they never add a value. A failed open leaves db_ null, and
 * every call then fails.
 */
#include "e2e_support/ScriptConnection.h"

#include "support/SlowSyncVfs.h"

#include <sqlite3.h>

#include <cctype>

namespace tolvane::e2e {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The row of an existing value: its key's lower-cased path and its lower-cased name.
const char* const kWhere = " WHERE lname = ?2 AND key_id = (SELECT id FROM keys WHERE lpath = ?1)";

struct Statement {
    sqlite3_stmt* s = nullptr;
    // SQLITE_TRANSIENT makes SQLite copy lpath and lname, which are destroyed when the constructor
    // returns.
    Statement(sqlite3* db, const std::string& sql, const std::string& key,
              const std::string& name) {
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        const std::string lpath = Lower(key), lname = Lower(name);
        sqlite3_bind_text(s, 1, lpath.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, lname.c_str(), -1, SQLITE_TRANSIENT);
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

} // namespace

ScriptConnection::ScriptConnection(const std::filesystem::path& hive, ScriptCommit commit) {
    const char* vfs = commit == ScriptCommit::SlowSync ? test::SlowSyncVfs() : nullptr;
    // SQLite may return a handle even when the open fails; closing it and nulling db_ makes Open()
    // false.
    if (sqlite3_open_v2(hive.c_str(), &db_, SQLITE_OPEN_READWRITE, vfs) != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return;
    }
    // Waits up to 10 s for a lock held by another connection, such as the program's, before a
    // statement gives up.
    sqlite3_busy_timeout(db_, 10000);
    // SQLite's default, said all the same: a build of it may have another.
    sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
}

ScriptConnection::~ScriptConnection() {
    sqlite3_close_v2(db_);
}

bool ScriptConnection::SetText(const std::string& key, const std::string& name,
                               const std::string& text) {
    if (!db_)
        return false;
    Statement st(db_, std::string("UPDATE vals SET type = 1, data = ?3") + kWhere, key, name);
    sqlite3_bind_blob(st.s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return sqlite3_step(st.s) == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool ScriptConnection::SetInteger(const std::string& key, const std::string& name, int32_t value) {
    if (!db_)
        return false;
    Statement st(db_, std::string("UPDATE vals SET type = 4, data = ?3") + kWhere, key, name);
    // The value is stored as its unsigned 32-bit pattern: -1 becomes 4294967295, and Integer turns
    // it back into -1.
    sqlite3_bind_int64(st.s, 3, static_cast<uint32_t>(value));
    return sqlite3_step(st.s) == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

std::optional<std::string> ScriptConnection::Text(const std::string& key, const std::string& name) {
    if (!db_)
        return std::nullopt;
    Statement st(db_, std::string("SELECT data FROM vals") + kWhere, key, name);
    if (sqlite3_step(st.s) != SQLITE_ROW)
        return std::nullopt;
    const void* p = sqlite3_column_blob(st.s, 0);
    const int n = sqlite3_column_bytes(st.s, 0);
    // A NULL or empty blob gives an empty string, which differs from the nullopt returned for a
    // missing row.
    return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n))
                      : std::string();
}

std::optional<int32_t> ScriptConnection::Integer(const std::string& key, const std::string& name) {
    if (!db_)
        return std::nullopt;
    Statement st(db_, std::string("SELECT data FROM vals") + kWhere, key, name);
    if (sqlite3_step(st.s) != SQLITE_ROW)
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(sqlite3_column_int64(st.s, 0)));
}

} // namespace tolvane::e2e
