#pragma once
// What the store (RegStore.cpp), the poller ticks (RegPollTick.cpp) and the resets the ticks
// owe (RegOwedResets.cpp) share. Internal to the registry layer.
#include "platform/files/AsciiCase.h"
#include "platform/registry/RegHive.h"
#include "platform/registry/RegStore.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace tolvane {

// The store's own way into a poller's memory.
struct RegPollAccess {
    using Read = RegPollMemory::Read;
    using OwedReset = RegPollMemory::Owed;
    using Stamp = RegPollMemory::Stamp;
    static auto& Reads(RegPollMemory& m) { return m.reads_; }
    static auto& Owed(RegPollMemory& m) { return m.owed_; }
    static bool& Complete(RegPollMemory& m) { return m.complete_; }
    static int64_t& DataVersion(RegPollMemory& m) { return m.dataVersion_; }
    static uint64_t& OwnWrites(RegPollMemory& m) { return m.ownWrites_; }
    static uint64_t& WatchWrites(RegPollMemory& m) { return m.watchWrites_; }
    static int& QuietProbes(RegPollMemory& m) { return m.quietProbes_; }
    static int64_t& LastProbeMs(RegPollMemory& m) { return m.lastProbeMs_; }
};

namespace regstore {

using registry::Hive;
using registry::Stmt;
using registry::StmtScope;

// The poller tick in progress (innermost, when a message box inside one runs another); null
// outside every tick.
struct PollTick {
    RegPollMemory* memory = nullptr;
    // The connection's own write count the remembered reads go with: a write of this process
    // makes them stale.
    uint64_t ownAtReads = 0;
    // Which write of each value this tick read (by ReadKey): a reset owed for a value is
    // written only while the value has not been written since.
    std::unordered_map<std::string, RegPollAccess::Stamp> stamps;
};
extern PollTick* g_poll;

// The lower-cased normalised path, the form the keys table is indexed by.
std::string LowerKeyPath(const std::string& keyPath);
// The key a tick remembers a value's read by.
std::string ReadKey(const std::string& lpath, const std::string& lname);
std::string Quoted(const std::string& s);
void BindText(sqlite3_stmt* s, int index, const std::string& text);
RegValue ValueFromRow(sqlite3_stmt* s, int typeCol, int dataCol);
bool SameValue(const RegValue& a, const RegValue& b);
bool IsLockCode(int code);

// Errors: RegistryError; inside a tick, a lock is RegistryBusy.
[[noreturn]] void Fail(const std::string& what, const std::string& why);
[[noreturn]] void FailBusy(Hive& hive, const std::string& what);
[[noreturn]] void FailDb(Hive& hive, const std::string& what);

Hive& OpenForWrite(const std::string& what);
std::string DescribeValue(const std::string& keyPath, const std::string& valueName);
void CheckType(const RegValue& value, const std::string& what);
// Inside a write transaction: the value written, its key made when missing.
void Upsert(Hive& hive, const std::string& keyPath, const RegValue& value, const std::string& what);

// Writes the resets `memory` owes, in the order they became owed; throws RegistryBusy (the
// rest still owed) when one meets a lock.
void WriteOwedResets(RegPollMemory& memory);

// One write: its own transaction, or a savepoint inside a batch. Rolled back unless committed.
class WriteTransaction {
public:
    WriteTransaction(Hive& hive, const std::string& what);
    ~WriteTransaction();
    void Commit(const std::string& what);
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

private:
    Hive& hive_;
    bool nested_;
    bool done_ = false;
};

} // namespace regstore
} // namespace tolvane
