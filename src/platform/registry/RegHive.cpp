#include "platform/registry/RegHive.h"

#include "platform/registry/RegStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace tolvane {

namespace {

const char* NamedHive() {
    const char* env = std::getenv("TOLVANE_REGISTRY");
    return env && *env ? env : nullptr;
}

} // namespace

std::string RegHivePath() {
    if (const char* env = NamedHive())
        return env;
    // XDG: a relative XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/tolvane/registry.sqlite3";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    if (home.empty())
        return {};
    return home + "/.local/share/tolvane/registry.sqlite3";
}

} // namespace tolvane

namespace tolvane::registry {

namespace {

constexpr int kSchemaVersion = 1;

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES keys(id),
    name TEXT NOT NULL,
    lpath TEXT NOT NULL UNIQUE);
CREATE INDEX IF NOT EXISTS keys_parent ON keys(parent);
CREATE TABLE IF NOT EXISTS vals(
    id INTEGER PRIMARY KEY,
    key_id INTEGER NOT NULL REFERENCES keys(id),
    lname TEXT NOT NULL,
    name TEXT NOT NULL,
    type INTEGER NOT NULL CHECK(type IN (1, 2, 4)),
    data BLOB,
    wcount INTEGER NOT NULL DEFAULT 0,
    UNIQUE(key_id, lname));
INSERT OR IGNORE INTO keys(id, parent, name, lpath) VALUES(1, NULL, '', '');
PRAGMA user_version = 1;
)sql";

// Every write of a value moves its write count, whichever process and whichever build writes
// it (and however: through this store or with SQL of its own), so that a poller can tell "not
// written since I read it" from "written again with the same value". The store's own writes
// move the count themselves; the triggers cover every other writer. A new value starts at a
// random count, so a value deleted and made again does not look unwritten. The count column
// came after the first hives: one without it gains it when first opened (older builds still
// read and write such a hive as before).
const char* const kWriteCountColumn =
    "ALTER TABLE vals ADD COLUMN wcount INTEGER NOT NULL DEFAULT 0";
const char* const kWriteCountTriggers = R"sql(
CREATE TRIGGER IF NOT EXISTS vals_rewritten AFTER UPDATE OF type, data ON vals
    WHEN new.wcount = old.wcount
    BEGIN UPDATE vals SET wcount = old.wcount + 1 WHERE id = new.id; END;
CREATE TRIGGER IF NOT EXISTS vals_created AFTER INSERT ON vals
    WHEN new.wcount = 0
    BEGIN UPDATE vals SET wcount = (random() & 281474976710655) + 1 WHERE id = new.id; END;
)sql";

// Indexed by Stmt.
const char* const kStatements[] = {
    // ReadValue
    "SELECT v.type, v.data, v.name, v.id, v.wcount FROM keys k JOIN vals v ON v.key_id = k.id"
    " WHERE k.lpath = ?1 AND v.lname = ?2",
    // FindKey
    "SELECT id FROM keys WHERE lpath = ?1",
    // InsertKey
    "INSERT INTO keys(parent, name, lpath) VALUES(?1, ?2, ?3)",
    // UpsertValue: an existing value keeps the spelling of its name; the write count moves.
    "INSERT INTO vals(key_id, lname, name, type, data, wcount)"
    " VALUES(?1, ?2, ?3, ?4, ?5, (random() & 281474976710655) + 1)"
    " ON CONFLICT(key_id, lname) DO UPDATE SET type = excluded.type, data = excluded.data,"
    " wcount = wcount + 1",
    // DeleteValue
    "DELETE FROM vals WHERE key_id = ?1 AND lname = ?2",
    // ListValues: in the order they were first written.
    "SELECT name, type, data FROM vals WHERE key_id = ?1 ORDER BY id",
    // ListSubKeys
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY lpath",
    // DeleteTreeValues: "\" is 0x5C and "]" 0x5D, so the range holds exactly the descendants.
    "DELETE FROM vals WHERE key_id IN (SELECT id FROM keys WHERE lpath = ?1"
    " OR (lpath >= ?1 || '\\' AND lpath < ?1 || ']'))",
    // DeleteTreeKeys
    "DELETE FROM keys WHERE lpath = ?1 OR (lpath >= ?1 || '\\' AND lpath < ?1 || ']')",
    // DataVersion
    "PRAGMA data_version",
};
static_assert(sizeof(kStatements) / sizeof(kStatements[0]) == static_cast<int>(Stmt::Count));

std::string DbError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Creates the missing folders above the hive, each readable by its owner only.
bool MakeParentDirs(const fs::path& file, std::string* error) {
    fs::path parent = file.parent_path();
    if (parent.empty())
        return true;
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = parent; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.root_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!fs::create_directory(*it, ec) && ec) {
            if (error)
                *error = "cannot create folder " + it->string() + ": " + ec.message();
            return false;
        }
        fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    return true;
}

// Takes group and other bits off an existing file of the hive (the hive, its -wal and -shm):
// one made by an older build, restored from a backup or copied with a loose umask must not
// stay readable by others. Bits are only taken away: a hive the user made read-only stays so.
// Only a regular file of this user is touched; anything else is left for SQLite to judge.
void KeepPrivate(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0)
        (void)::fchmod(fd, st.st_mode & 0600);
    ::close(fd);
}

// What the existing `file` is when it is no regular file (links followed), or nullopt: SQLite
// would open a device as a hive (and make a journal beside it, /dev/null-journal) or wait on a
// pipe.
std::optional<std::string> NotARegularFile(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISCHR(st.st_mode))
        return "a character device";
    if (S_ISBLK(st.st_mode))
        return "a block device";
    if (S_ISFIFO(st.st_mode))
        return "a pipe";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return "no regular file";
}

// A hive the user named: its folder must be there already. Making it would turn a typo (a
// wrong top folder, a missing mount) into a new, empty hive that no other program shares.
bool HasParentDir(const fs::path& file, std::string* error) {
    const fs::path parent = file.parent_path();
    std::error_code ec;
    if (parent.empty() || fs::is_directory(parent, ec))
        return true;
    if (error)
        *error = "its folder " + parent.string() +
                 (fs::exists(parent, ec) ? " is not a folder" : " does not exist") +
                 " (TOLVANE_REGISTRY names the hive; only the default hive's folder is made)";
    return false;
}

// Creates an empty hive file readable and writable by its owner only, or closes an existing
// one to others; one that is no regular file is refused. SQLite gives its -wal and -shm files
// the same permissions as the hive.
bool MakeHiveFile(const fs::path& file, std::string* error) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) {
        if (std::optional<std::string> kind = NotARegularFile(file)) {
            if (error)
                *error = file.string() + " is " + *kind + ", not a regular file";
            return false;
        }
        for (const char* suffix : {"", "-wal", "-shm"})
            KeepPrivate(file.string() + suffix);
        return true;
    }
    if (error)
        *error = "cannot create " + file.string() + ": " + std::strerror(errno);
    return false;
}

} // namespace

Hive& Hive::Get() {
    static Hive hive;
    return hive;
}

bool Hive::Open(std::string* error) {
    if (db_) {
        auto now = std::chrono::steady_clock::now();
        if (now < nextFileCheck_ || InTransaction())
            return true;
        nextFileCheck_ = now + std::chrono::seconds(1);
        if (StillTheFile())
            return true;
        // Closing would delete the -wal file by its name, which may by now belong to the new
        // hive that replaced ours: keep it.
        int persist = 1;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        Close();
    }
    std::string path = RegHivePath();
    if (path.empty()) {
        if (error)
            *error = "no registry hive: neither TOLVANE_REGISTRY nor HOME is set";
        return false;
    }
    std::string why;
    if (!OpenAt(path, NamedHive() == nullptr, &why)) {
        Close();
        if (error)
            *error = "cannot open the registry hive " + path + ": " + why;
        return false;
    }
    path_ = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }
    nextFileCheck_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    return true;
}

bool Hive::ForeignTables() {
    sqlite3_stmt* s = nullptr;
    bool foreign =
        sqlite3_prepare_v2(db_,
                           "SELECT count(*) FROM sqlite_master WHERE name NOT IN ('keys', "
                           "'keys_parent', 'vals', 'vals_rewritten', 'vals_created') AND "
                           "name NOT LIKE 'sqlite_%'",
                           -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
    sqlite3_finalize(s);
    return foreign;
}

namespace {

int CountOf(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    const int n =
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW
            ? sqlite3_column_int(s, 0)
            : -1;
    sqlite3_finalize(s);
    return n;
}

} // namespace

bool Hive::HasWriteCountColumn() {
    return CountOf(db_, "SELECT count(*) FROM pragma_table_info('vals') WHERE name = 'wcount'") ==
           1;
}

bool Hive::HasWriteCounts() {
    return HasWriteCountColumn() &&
           CountOf(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN "
                        "('vals_rewritten', 'vals_created')") == 2;
}

bool Hive::StillTheFile() const {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
}

bool Hive::OpenAt(const std::string& path, bool makeFolders, std::string* error) {
    if (!(makeFolders ? MakeParentDirs(path, error) : HasParentDir(path, error)) ||
        !MakeHiveFile(path, error))
        return false;
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *error = DbError(db_);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, pollDepth > 0 ? kPollBusyTimeoutMs : kBusyTimeoutMs);

    // Several processes may open a new hive at the same moment; switching it to WAL and
    // creating the schema then meet a lock that the busy handler does not always wait for.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        std::string why;
        // Look before changing anything: a file that is not our hive stays untouched.
        int version = -1;
        sqlite3_stmt* s = nullptr;
        bool ok = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
                  sqlite3_step(s) == SQLITE_ROW;
        if (ok)
            version = sqlite3_column_int(s, 0);
        else
            why = DbError(db_);
        sqlite3_finalize(s);
        if (ok && version > kSchemaVersion) {
            *error =
                "the hive was made by a newer version (format " + std::to_string(version) + ")";
            return false;
        }
        if (ok && version < kSchemaVersion && ForeignTables()) {
            *error = "an SQLite database that is not a registry hive";
            return false;
        }
        ok = ok && Exec("PRAGMA journal_mode = WAL", &why) &&
             Exec("PRAGMA synchronous = NORMAL", &why);
        if (ok && (version < kSchemaVersion || !HasWriteCounts())) {
            ok = Exec("BEGIN IMMEDIATE", &why);
            if (ok) {
                ok = Exec(kSchema, &why) &&
                     (HasWriteCountColumn() || Exec(kWriteCountColumn, &why)) &&
                     Exec(kWriteCountTriggers, &why);
                ok = ok ? Exec("COMMIT", &why) : (Exec("ROLLBACK"), false);
            }
        }
        if (ok)
            break;
        int code = sqlite3_extended_errcode(db_) & 0xff;
        if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) ||
            std::chrono::steady_clock::now() > deadline) {
            *error = why;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    for (int i = 0; i < static_cast<int>(Stmt::Count); ++i) {
        if (sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i],
                               nullptr) != SQLITE_OK) {
            *error = DbError(db_);
            return false;
        }
    }
    return true;
}

void Hive::Close() {
    for (auto& s : stmts_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    if (db_) {
        if (!sqlite3_get_autocommit(db_) && !Exec("COMMIT"))
            Exec("ROLLBACK");
        for (auto& s : control_) {
            sqlite3_finalize(s);
            s = nullptr;
        }
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    pollReadOpen = false;
    path_.clear();
}

sqlite3_stmt* Hive::Prepared(Stmt which) {
    if (which == Stmt::DataVersion)
        ++probes;
    else
        ++statements;
    return stmts_[static_cast<int>(which)];
}

void Hive::SetBusyTimeout(int ms) {
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

void Hive::EndPollRead() {
    if (!pollReadOpen)
        return;
    pollReadOpen = false;
    if (db_ && !sqlite3_get_autocommit(db_) && !Exec("COMMIT"))
        Exec("ROLLBACK");
}

std::string Hive::LastError() const {
    return DbError(db_);
}

sqlite3_stmt* Hive::Control(const char* sql) {
    for (size_t i = 0; i < std::size(kControl); ++i) {
        if (std::strcmp(sql, kControl[i]) != 0)
            continue;
        if (!control_[i] && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT,
                                               &control_[i], nullptr) != SQLITE_OK)
            control_[i] = nullptr;
        return control_[i];
    }
    return nullptr;
}

bool Hive::Exec(const char* sql, std::string* error) {
    ++statements;
    if (sqlite3_stmt* s = db_ ? Control(sql) : nullptr) {
        const int rc = sqlite3_step(s);
        const std::string why = rc == SQLITE_DONE ? std::string() : DbError(db_);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE)
            return true;
        if (error)
            *error = why;
        return false;
    }
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    if (error)
        *error = msg ? msg : DbError(db_);
    sqlite3_free(msg);
    return false;
}

} // namespace tolvane::registry
