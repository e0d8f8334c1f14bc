/*
 * Maps registry-style keys and typed values onto the SQLite hive. Reads go through ReadValue:
 * outside a poller's tick each is its own statement, while inside one (g_poll set) results are
 * remembered in the poller's memory and share a read transaction the tick keeps open. Writes run
 * inside a WriteTransaction, create missing keys with CreateKey and add one to hive.ownWrites when
 * they commit, which is how pollers notice this process's own writes. FailDb raises RegistryBusy
 * instead of RegistryError only while a tick runs (pollDepth above zero), so a lock ends the tick
 * rather than failing the store. RegBatch nests through batchDepth and lets only the outermost
 * batch begin and commit.
 */
#include "platform/registry/RegStore.h"

#include "platform/files/AsciiCase.h"
#include "platform/report/Report.h"

#include "platform/registry/RegHive.h"
#include "platform/registry/RegStoreDetail.h"

#include <vector>

namespace tolvane {

namespace regstore {

// The tick now running, or null outside any tick; ReadValue, ForEachRowOfKey and RegWriteReset
// check it to choose between remembering, owing and failing with RegistryBusy.
PollTick* g_poll = nullptr;

namespace {

// Declared ahead because Upsert, which is defined outside this anonymous namespace, calls it.
int64_t CreateKey(Hive& hive, const std::string& keyPath, const std::string& what);

} // namespace

// it runs on every read.
std::string LowerKeyPath(const std::string& keyPath) {
    // A separator is held back until a name follows it, so leading, doubled and trailing ones
    // vanish: "\A\\B\" becomes "a\b", the lowered form of what KeyNames gives.
    std::string out;
    out.reserve(keyPath.size());
    bool pendingSep = false;
    for (char c : keyPath) {
        if (c == '\\') {
            pendingSep = !out.empty();
            continue;
        }
        if (pendingSep)
            out += '\\';
        pendingSep = false;
        out += AsciiLower(c);
    }
    return out;
}

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so `text` must stay alive for
    // as long as the statement uses it.
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* s, int col) {
    const void* p = sqlite3_column_blob(s, col);
    int n = sqlite3_column_bytes(s, col);
    // A NULL or empty column gives an empty string.
    return p && n > 0 ? std::string(static_cast<const char*>(p), n) : std::string();
}

RegValue ValueFromRow(sqlite3_stmt* s, int typeCol, int dataCol) {
    RegValue v;
    // The type is stored as an integer; Dword data is read as int64 and cut to 32 bits, and every
    // other type is taken as raw bytes.
    v.type = static_cast<RegType>(sqlite3_column_int(s, typeCol));
    if (v.type == RegType::Dword)
        v.dword = static_cast<uint32_t>(sqlite3_column_int64(s, dataCol));
    else
        v.text = ColumnBytes(s, dataCol);
    return v;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}
bool IsLockCode(int code) {
    // Extended codes keep the primary code in the low byte, so for example SQLITE_BUSY_SNAPSHOT
    // also counts as a lock.
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

std::string ReadKey(const std::string& lpath, const std::string& lname) {
    // This key indexes both a poller's remembered reads and the tick's stamps, and RegWriteReset
    // builds the same key to find the stamp of the value it resets.
    std::string k;
    k.reserve(lpath.size() + lname.size() + 1);
    k += lpath;
    k += '\0';
    k += lname;
    return k;
}

[[noreturn]] void FailBusy(Hive& hive, const std::string& what) {
    throw RegistryBusy("registry: " + what + ": " + hive.LastError() + " (hive " + hive.Path() +
                       ")");
}

[[noreturn]] void Fail(const std::string& what, const std::string& why) {
    throw RegistryError("registry: " + what + ": " + why);
}

// Inside a poller's tick a lock is no failure of the store but a reason to try again later.
[[noreturn]] void FailDb(Hive& hive, const std::string& what) {
    // A lock code seen outside any tick, and every other error, becomes a plain RegistryError.
    if (hive.pollDepth > 0 && IsLockCode(sqlite3_extended_errcode(hive.Db())))
        FailBusy(hive, what);
    Fail(what, hive.LastError() + " (hive " + hive.Path() + ")");
}

Hive& OpenForWrite(const std::string& what) {
    Hive& hive = Hive::Get();
    std::string error;
    if (!hive.Open(&error))
        Fail(what, error);
    return hive;
}

WriteTransaction::WriteTransaction(Hive& hive, const std::string& what)
    : hive_((hive.EndPollRead(), hive)), nested_(hive.InTransaction()) {
    // Under an outer transaction such as a batch, a savepoint lets a failure undo only this write;
    // otherwise BEGIN IMMEDIATE takes the write lock before anything is read.
    if (!hive_.Exec(nested_ ? "SAVEPOINT regwrite" : "BEGIN IMMEDIATE"))
        FailDb(hive_, what);
}

WriteTransaction::~WriteTransaction() {
    // This runs when an exception leaves a write before Commit; if the hive is no longer in a
    // transaction, there is nothing to roll back.
    if (done_ || !hive_.InTransaction())
        return;
    if (nested_) {
        hive_.Exec("ROLLBACK TO regwrite");
        hive_.Exec("RELEASE regwrite");
    } else {
        hive_.Exec("ROLLBACK");
    }
}

void WriteTransaction::Commit(const std::string& what) {
    if (!hive_.Exec(nested_ ? "RELEASE regwrite" : "COMMIT"))
        FailDb(hive_, what);
    done_ = true;
    // A released savepoint counts as well, although its outer transaction is not committed yet.
    ++hive_.ownWrites;
}

std::string DescribeValue(const std::string& keyPath, const std::string& valueName) {
    return "cannot write value " + Quoted(valueName) + " under key " + Quoted(keyPath);
}
void CheckType(const RegValue& value, const std::string& what) {
    // Only the three types the store knows are written; anything else fails before the hive is
    // opened.
    if (value.type != RegType::Sz && value.type != RegType::ExpandSz &&
        value.type != RegType::Dword)
        Fail(what, "unknown value type " + std::to_string(static_cast<int>(value.type)));
}

void Upsert(Hive& hive, const std::string& keyPath, const RegValue& value,
            const std::string& what) {
    // Missing keys are created in the caller's transaction, so a failure later in the write also
    // undoes them.
    int64_t key = CreateKey(hive, keyPath, what);
    StmtScope s(hive.Prepared(Stmt::UpsertValue));
    const std::string lname = AsciiLower(value.name);
    sqlite3_bind_int64(s.get(), 1, key);
    BindText(s.get(), 2, lname);
    BindText(s.get(), 3, value.name);
    sqlite3_bind_int(s.get(), 4, static_cast<int>(value.type));
    // A Dword is stored as an integer and text as a blob of its bytes, the forms ValueFromRow
    // reads back.
    if (value.type == RegType::Dword)
        sqlite3_bind_int64(s.get(), 5, value.dword);
    else
        sqlite3_bind_blob(s.get(), 5, value.text.data(), static_cast<int>(value.text.size()),
                          SQLITE_STATIC);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        FailDb(hive, what);
}

bool SameValue(const RegValue& a, const RegValue& b) {
    // If either side is a Dword, both type and number must match; two text values compare by bytes
    // alone, so Sz and ExpandSz with the same text are equal.
    if (a.type == RegType::Dword || b.type == RegType::Dword)
        return a.type == b.type && a.dword == b.dword;
    return a.text == b.text;
}

namespace {

// The values reads give back when the hive cannot answer.
constexpr int32_t kIntegerFallback = 99999;
const char* const kStringFallback = "99999";
// The row id of the root key: every top-level key is inserted with it as its parent.
constexpr int64_t kRootKeyId = 1;

// The names of a key path: separated by "\", empty names (leading, trailing or doubled "\")
// left out, so "a\b\" and "a\b" are one key.
std::vector<std::string> KeyNames(const std::string& keyPath) {
    std::vector<std::string> names;
    std::string cur;
    for (char c : keyPath) {
        if (c == '\\') {
            if (!cur.empty())
                names.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        names.push_back(std::move(cur));
    return names;
}

// Failed means the hive could not be opened or a statement failed without a lock ending the tick.
enum class ReadResult { Found, Missing, Failed };
// More than a tick normally reads (a picture list may name 99999 entries): past this, reads
// are not remembered.
constexpr std::size_t kMaxRememberedReads = 4096;

// One value by path and name, in one implicit transaction (inside a poller's tick: in the
// tick's read transaction, or from what its last tick read).
ReadResult ReadValue(const std::string& keyPath, const std::string& valueName, RegValue& out) {
    Hive& hive = Hive::Get();
    if (!hive.Open())
        return ReadResult::Failed;
    const std::string lpath = LowerKeyPath(keyPath);
    const std::string lname = AsciiLower(valueName);
    std::string remembered;
    if (g_poll) {
        auto& reads = RegPollAccess::Reads(*g_poll->memory);
        // A write by this process since the reads were remembered makes them stale, so they are
        // dropped and counting starts again from the current ownWrites.
        if (hive.ownWrites != g_poll->ownAtReads) {
            reads.clear();
            g_poll->ownAtReads = hive.ownWrites;
        }
        remembered = ReadKey(lpath, lname);
        // A remembered miss or value is answered without any statement; its stamp is copied into
        // this tick's stamps so that a reset can still tell which write it acted on.
        if (auto it = reads.find(remembered); it != reads.end()) {
            if (!it->second.found)
                return ReadResult::Missing;
            out = it->second.value;
            g_poll->stamps[remembered] = it->second.stamp;
            return ReadResult::Found;
        }
        // The first read that is not served from memory opens a read transaction that the rest of
        // the tick's reads share; pollReadOpen marks it for EndPollRead.
        if (!hive.InTransaction()) {
            if (!hive.Exec("BEGIN"))
                FailBusy(hive, "cannot read");
            hive.pollReadOpen = true;
        }
    }
    ReadResult result = ReadResult::Failed;
    int code = SQLITE_OK;
    RegPollAccess::Stamp stamp;
    {
        StmtScope s(hive.Prepared(Stmt::ReadValue));
        BindText(s.get(), 1, lpath);
        BindText(s.get(), 2, lname);
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_ROW) {
            out = ValueFromRow(s.get(), 0, 1);
            out.name = ColumnBytes(s.get(), 2);
            stamp = {sqlite3_column_int64(s.get(), 3), sqlite3_column_int64(s.get(), 4)};
            result = ReadResult::Found;
        } else if (rc == SQLITE_DONE) {
            result = ReadResult::Missing;
        } else {
            code = sqlite3_extended_errcode(hive.Db());
        }
    }
    // The read transaction is ended before throwing, so the next tick starts with a fresh
    // snapshot.
    if (result == ReadResult::Failed && g_poll && IsLockCode(code)) {
        hive.EndPollRead();
        FailBusy(hive, "cannot read value " + Quoted(valueName) + " under key " + Quoted(keyPath));
    }
    // Misses are remembered too, so an absent value costs no statement in an idle tick.
    if (g_poll && result != ReadResult::Failed) {
        const bool found = result == ReadResult::Found;
        if (found)
            g_poll->stamps[remembered] = stamp;
        auto& reads = RegPollAccess::Reads(*g_poll->memory);
        // Past the limit, new reads are not remembered while earlier ones stay, so later ticks run
        // statements for those reads.
        if (reads.size() < kMaxRememberedReads)
            reads.emplace(std::move(remembered), RegPollAccess::Read{found, out, stamp});
    }
    return result;
}

// The id of a key, 0 when there is none, -1 on failure.
int64_t FindKey(Hive& hive, const std::string& lpath) {
    StmtScope s(hive.Prepared(Stmt::FindKey));
    BindText(s.get(), 1, lpath);
    int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(s.get(), 0);
    return rc == SQLITE_DONE ? 0 : -1;
}

// The id of the key, created with every missing key above it.
int64_t CreateKey(Hive& hive, const std::string& keyPath, const std::string& what) {
    // The whole lowered path is tried first; only a missing key walks the path.
    int64_t id = FindKey(hive, LowerKeyPath(keyPath));
    if (id > 0)
        return id;
    if (id < 0)
        FailDb(hive, what);
    // Each prefix is looked up in turn from the root and inserted if missing, keeping the caller's
    // case in the name: "A\b" looks up "a" and then "a\b".
    int64_t parent = kRootKeyId;
    std::string lpath;
    for (const std::string& name : KeyNames(keyPath)) {
        if (!lpath.empty())
            lpath += '\\';
        lpath += AsciiLower(name);
        id = FindKey(hive, lpath);
        if (id < 0)
            FailDb(hive, what);
        if (id == 0) {
            StmtScope s(hive.Prepared(Stmt::InsertKey));
            sqlite3_bind_int64(s.get(), 1, parent);
            BindText(s.get(), 2, name);
            BindText(s.get(), 3, lpath);
            if (sqlite3_step(s.get()) != SQLITE_DONE)
                FailDb(hive, what);
            id = sqlite3_last_insert_rowid(hive.Db());
        }
        parent = id;
    }
    return parent;
}
} // namespace
} // namespace regstore

using namespace regstore;

// Unlike LowerKeyPath, this keeps the case of each name.
std::string RegNormalizeKeyPath(const std::string& keyPath) {
    std::string out;
    for (const std::string& name : KeyNames(keyPath))
        out += (out.empty() ? "" : "\\") + name;
    return out;
}

bool RegOpenHive(std::string* error) {
    return Hive::Get().Open(error);
}

int32_t RegReadInteger(const std::string& keyPath, const std::string& valueName, RegRoot) {
    try {
        RegValue v;
        // A text value gives the fallback too; RegistryBusy is thrown again so a tick can end on
        // it, and every other error reads as the fallback.
        if (ReadValue(keyPath, valueName, v) == ReadResult::Found && v.type == RegType::Dword)
            return static_cast<int32_t>(v.dword);
    } catch (const RegistryBusy&) {
        throw;
    } catch (...) {
    }
    return kIntegerFallback;
}

std::string RegReadString(const std::string& keyPath, const std::string& valueName, RegRoot) {
    try {
        RegValue v;
        switch (ReadValue(keyPath, valueName, v)) {
        case ReadResult::Found:
            // A Dword read as text gives "99999", a missing value gives "", and a failed read
            // gives "99999".
            return v.type == RegType::Dword ? kStringFallback : v.text;
        case ReadResult::Missing:
            return {};
        case ReadResult::Failed:
            break;
        }
    } catch (const RegistryBusy&) {
        throw;
    } catch (...) {
    }
    return kStringFallback;
}

void RegWriteInteger(const std::string& keyPath, const std::string& valueName, int32_t value,
                     RegRoot root) {
    RegValue v;
    v.name = valueName;
    v.type = RegType::Dword;
    v.dword = static_cast<uint32_t>(value);
    RegWriteValue(keyPath, v, root);
}

void RegWriteString(const std::string& keyPath, const std::string& valueName,
                    const std::string& value, RegRoot root) {
    RegValue v;
    v.name = valueName;
    v.type = RegType::Sz;
    v.text = value;
    RegWriteValue(keyPath, v, root);
}

// The root is ignored: every root maps to the one hive.
void RegWriteValue(const std::string& keyPath, const RegValue& value, RegRoot) {
    const std::string what = DescribeValue(keyPath, value.name);
    CheckType(value, what);
    Hive& hive = OpenForWrite(what);
    WriteTransaction txn(hive, what);
    Upsert(hive, keyPath, value, what);
    txn.Commit(what);
}

RegStatistics RegStoreStatistics() {
    const Hive& hive = Hive::Get();
    return {hive.statements, hive.probes};
}

void RegCreateKey(const std::string& keyPath, RegRoot) {
    const std::string what = "cannot create key " + Quoted(keyPath);
    Hive& hive = OpenForWrite(what);
    WriteTransaction txn(hive, what);
    // The commit counts as an own write even when the key already existed.
    CreateKey(hive, keyPath, what);
    txn.Commit(what);
}

bool RegKeyExists(const std::string& keyPath, RegRoot) {
    Hive& hive = Hive::Get();
    return hive.Open() && FindKey(hive, LowerKeyPath(keyPath)) > 0;
}

bool RegQueryValue(const std::string& keyPath, const std::string& valueName, RegValue& out,
                   RegRoot) {
    try {
        return ReadValue(keyPath, valueName, out) == ReadResult::Found;
    } catch (const RegistryBusy&) {
        throw;
    } catch (...) {
        return false;
    }
}

bool RegDeleteValue(const std::string& keyPath, const std::string& valueName, RegRoot) {
    const std::string what =
        "cannot delete value " + Quoted(valueName) + " under key " + Quoted(keyPath);
    Hive& hive = OpenForWrite(what);
    WriteTransaction txn(hive, what);
    int64_t key = FindKey(hive, LowerKeyPath(keyPath));
    if (key < 0)
        FailDb(hive, what);
    bool deleted = false;
    if (key > 0) {
        StmtScope s(hive.Prepared(Stmt::DeleteValue));
        const std::string lname = AsciiLower(valueName);
        sqlite3_bind_int64(s.get(), 1, key);
        BindText(s.get(), 2, lname);
        if (sqlite3_step(s.get()) != SQLITE_DONE)
            FailDb(hive, what);
        // A step that matched no row still succeeds, so the change count tells whether a value was
        // deleted.
        deleted = sqlite3_changes(hive.Db()) > 0;
    }
    txn.Commit(what);
    return deleted;
}

bool RegDeleteKey(const std::string& keyPath, RegRoot) {
    const std::string what = "cannot delete key " + Quoted(keyPath);
    const std::string lpath = LowerKeyPath(keyPath);
    // Paths such as "" or "\\" lower to the empty path, which is the root.
    if (lpath.empty())
        Fail(what, "the root key cannot be deleted");
    Hive& hive = OpenForWrite(what);
    WriteTransaction txn(hive, what);
    int64_t key = FindKey(hive, lpath);
    if (key < 0)
        FailDb(hive, what);
    if (key > 0) {
        // Values are deleted before keys; both statements are given the lowered path of the key.
        for (Stmt which : {Stmt::DeleteTreeValues, Stmt::DeleteTreeKeys}) {
            StmtScope s(hive.Prepared(which));
            BindText(s.get(), 1, lpath);
            if (sqlite3_step(s.get()) != SQLITE_DONE)
                FailDb(hive, what);
        }
    }
    txn.Commit(what);
    return key > 0;
}

namespace {

// Runs `row` on each row the listing `list` gives for the key at `keyPath`; nothing when the
// hive cannot be opened or the key does not exist. Key lookup and listing run in one
// transaction, so a concurrent delete cannot split them.
//
// Inside a poller's tick a lock ends the tick (RegistryBusy) like any other read there: a
// listing cut short by a lock would otherwise pass for a key with fewer values.
template <class Row> void ForEachRowOfKey(const std::string& keyPath, Stmt list, Row row) {
    Hive& hive = Hive::Get();
    if (!hive.Open())
        return;
    // An open transaction, such as a tick's read or a batch, is joined; if BEGIN fails, the
    // listing runs without one of its own.
    bool own = !hive.InTransaction() && hive.Exec("BEGIN");
    bool locked = false;
    int64_t key = FindKey(hive, LowerKeyPath(keyPath));
    if (key < 0)
        locked = IsLockCode(sqlite3_extended_errcode(hive.Db()));
    if (key > 0) {
        StmtScope s(hive.Prepared(list));
        sqlite3_bind_int64(s.get(), 1, key);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
            row(s.get());
        if (rc != SQLITE_DONE)
            locked = IsLockCode(sqlite3_extended_errcode(hive.Db()));
    }
    // After a lock the partial work is rolled back instead of committed.
    if (own)
        hive.Exec(locked ? "ROLLBACK" : "COMMIT");
    // Outside a tick a lock only cuts the listing short, and the caller gets the rows collected so
    // far.
    if (locked && g_poll) {
        hive.EndPollRead();
        FailBusy(hive, "cannot list key " + Quoted(keyPath));
    }
}

} // namespace

std::vector<RegValue> RegListValues(const std::string& keyPath, RegRoot) {
    std::vector<RegValue> out;
    ForEachRowOfKey(keyPath, Stmt::ListValues, [&out](sqlite3_stmt* s) {
        RegValue v = ValueFromRow(s, 1, 2);
        v.name = ColumnBytes(s, 0);
        out.push_back(std::move(v));
    });
    return out;
}

std::vector<std::string> RegListSubKeys(const std::string& keyPath, RegRoot) {
    std::vector<std::string> out;
    ForEachRowOfKey(keyPath, Stmt::ListSubKeys,
                    [&out](sqlite3_stmt* s) { out.push_back(ColumnBytes(s, 0)); });
    return out;
}

RegBatch::RegBatch() {
    Hive& hive = Hive::Get();
    hive.EndPollRead();
    // If the hive cannot be opened or locked now, each write inside tries on its own and
    // raises its own error.
    if (++hive.batchDepth == 1 && hive.Open() && !hive.InTransaction())
        hive.Exec("BEGIN IMMEDIATE");
}

RegBatch::~RegBatch() {
    Hive& hive = Hive::Get();
    // Inner batches only unwind; the outermost one counts an own write before committing, whether
    // or not the commit succeeds.
    if (--hive.batchDepth > 0 || !hive.InTransaction())
        return;
    std::string error;
    ++hive.ownWrites;
    if (!hive.Exec("COMMIT", &error)) {
        hive.Exec("ROLLBACK");
        ReportOnStderr("registry: writes of a batch were lost: " + error + " (hive " + hive.Path() +
                       ")");
    }
}

void RegBatch::Commit() {
    Hive& hive = Hive::Get();
    // Only the outermost batch commits early; afterwards InTransaction is false, so its destructor
    // does not commit again.
    if (hive.batchDepth != 1 || !hive.InTransaction())
        return;
    std::string error;
    ++hive.ownWrites;
    if (!hive.Exec("COMMIT", &error)) {
        hive.Exec("ROLLBACK");
        Fail("cannot commit a batch of writes", error + " (hive " + hive.Path() + ")");
    }
}

void RegReopen() {
    // The hive is opened again by the next call, from RegHivePath() as it reads then.
    Hive::Get().Close();
}

} // namespace tolvane
