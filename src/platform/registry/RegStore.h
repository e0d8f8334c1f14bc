#pragma once
// The registry store: per-user hierarchical values shared by the program and the scripts it
// starts. Key paths use "\" between names; key and value names match without regard to case.
//
// The hive is an SQLite file: $TOLVANE_REGISTRY, or $XDG_DATA_HOME/tolvane/registry.sqlite3
// (~/.local/share/... when XDG_DATA_HOME is unset). It is opened by the first call and stays
// open; every call is its own short transaction, so each read sees what other processes have
// committed. A hive that cannot be opened makes reads give their failure fallback ("99999",
// 99999) and writes throw. A child made with fork() must not call the store before exec: it
// would share this process's connection.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvane {

enum class RegRoot { CurrentUser };
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;

enum class RegType { Sz = 1, ExpandSz = 2, Dword = 4 };

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another process held a lock on the hive for longer than a poller's tick waits. Raised only
// inside RegRunPollTick, which ends the tick quietly; elsewhere a call waits longer and a lock
// it cannot get fails like any other error.
class RegistryBusy : public RegistryError {
public:
    using RegistryError::RegistryError;
};

// The four operations every subsystem uses. Reads never throw: a missing or unreadable integer
// reads 99999; a missing key or text value reads ""; a text value of another type reads "99999".
// Writes create every missing key and throw RegistryError on failure.
int32_t RegReadInteger(const std::string& keyPath, const std::string& valueName, RegRoot root);
void RegWriteInteger(const std::string& keyPath, const std::string& valueName, int32_t value,
                     RegRoot root);
std::string RegReadString(const std::string& keyPath, const std::string& valueName, RegRoot root);
void RegWriteString(const std::string& keyPath, const std::string& valueName,
                    const std::string& value, RegRoot root);

// Beyond the four operations: typed values, keys and listings, for the registry tool and the
// interpreter (which read, write, list and delete anything a script names), the picture
// channels (which list a channel's entries at once) and the key release (which tells a stored
// number from a missing one).
struct RegValue {
    std::string name;
    RegType type = RegType::Sz;
    std::string text;   // Sz / ExpandSz
    uint32_t dword = 0; // Dword
};

bool RegKeyExists(const std::string& keyPath, RegRoot root);
// False when the value (or its key) is missing or cannot be read; `out.name` is the name as
// first written.
bool RegQueryValue(const std::string& keyPath, const std::string& valueName, RegValue& out,
                   RegRoot root);
void RegWriteValue(const std::string& keyPath, const RegValue& value, RegRoot root); // throws
bool RegDeleteValue(const std::string& keyPath, const std::string& valueName,
                    RegRoot root); // false: no such value; throws on failure
// The key and all below it; false: no such key; throws on failure (and for the root).
bool RegDeleteKey(const std::string& keyPath, RegRoot root);
void RegCreateKey(const std::string& keyPath, RegRoot root); // with its parents; throws
std::vector<RegValue> RegListValues(const std::string& keyPath, RegRoot root);     // write order
std::vector<std::string> RegListSubKeys(const std::string& keyPath, RegRoot root); // by name

// Groups many writes into one transaction (start-up writes thousands of values). Nests.
// The outermost batch commits when it ends; Commit() does it earlier and raises on failure
// (the destructor can only report a failed commit on stderr).
class RegBatch {
public:
    RegBatch();
    ~RegBatch();
    void Commit();
    RegBatch(const RegBatch&) = delete;
    RegBatch& operator=(const RegBatch&) = delete;
};

// What one poller keeps of the hive between its ticks: the hive's state at its last complete
// tick, the values that tick read, and the resets it still owes. One per poller, living as
// long as the poller.
class RegPollMemory {
public:
    RegPollMemory() = default;
    ~RegPollMemory();
    RegPollMemory(const RegPollMemory&) = delete;
    RegPollMemory& operator=(const RegPollMemory&) = delete;

    // Resets written in vain because of a lock, to be written at the next tick.
    std::size_t OwedResets() const { return owed_.size(); }

private:
    friend struct RegPollAccess;
    // Which write of a value was read: its row and its write count (every write moves it).
    struct Stamp {
        int64_t row = 0;
        int64_t count = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Read {
        bool found = false;
        RegValue value;
        Stamp stamp;
    };
    struct Owed {
        std::string keyPath;
        RegValue reset;
        RegValue actedOn;
        bool stamped = false; // the tick read the value, so `stamp` says which write it acted on
        Stamp stamp;
    };
    bool complete_ = false;
    int64_t dataVersion_ = 0;
    uint64_t ownWrites_ = 0;
    // With a trusted hive watch (RegTrustHiveWatch): the watch's count of writes at the last
    // probes, how many probes in a row found nothing since, and when the hive was last probed.
    uint64_t watchWrites_ = 0;
    int quietProbes_ = 0;
    int64_t lastProbeMs_ = 0;
    std::unordered_map<std::string, Read> reads_;
    std::vector<Owed> owed_;
};

// Runs one tick of a poller against the hive. Pollers look at dozens of values many times a
// second while nothing changes, so:
// - The resets the poller owes (see RegWriteReset) are written first; while one still meets a
//   lock the tick does nothing else.
// - The hive is asked once whether anything was committed since the poller's last complete
//   tick (by another process or by this one); if not, every read the tick makes that the last
//   tick made too is answered from memory: an idle tick runs no statement.
// - Otherwise the reads share one read transaction, ended before each write, so a later read
//   sees the tick's own writes.
// - Every call waits at most tens of milliseconds for another process's lock; a read or a
//   write that meets one ends the tick (false) and the next tick tries again. A lock is a
//   passing state of a busy hive, not an error.
// Any other exception of `tick` passes through.
//
// `whenUnchanged` Skip: a poller whose tick acts only on values it resets after acting (every
// pending command leaves the hive changed) finds nothing to do in an unchanged hive, so its
// tick is not run at all.
enum class RegUnchanged { ReadFromMemory, Skip };
bool RegRunPollTick(RegPollMemory& memory, const std::function<void()>& tick,
                    RegUnchanged whenUnchanged = RegUnchanged::ReadFromMemory);

// Lets a tick skip asking the hive's change counter while an inotify watch on the hive's files
// (HiveWatch, read at the start of every tick, so a write made before the tick is always
// counted) has seen no write since the poller's last two probes, which both found the hive
// unchanged, the last of them at least 500 ms after the watch's last write: a commit shows
// after its file events (a writer that syncs publishes it only after its sync), and by then
// it has. A commit any probe finds makes every poller probe again. Whatever the watch says,
// the counter is asked at least once a second. Off until the program turns it on; a watch
// that cannot be set up or ends is not trusted.
void RegTrustHiveWatch(bool on);

// What the hive's change counter says since the last ask with the same memory.
struct RegHiveChange {
    bool byOthers = false;      // another connection committed (the first ask counts as one)
    bool byThisProcess = false; // this process wrote
};
// Asks the hive's change counter now, never a watch: for one who looks after a file event
// until its commit shows. Runs no tick and owes nothing; a hive that cannot be asked now
// reads as unchanged.
RegHiveChange RegAskHiveChange(RegPollMemory& memory);

// The write with which a poller marks a command done: `reset` (a command's idle text, a
// trigger's 0, a setting command's 3) replaces `actedOn`, the value it acted on. Inside a
// tick, a reset that meets a lock is owed: the tick goes on, and the poller's next ticks write
// it before anything else until it is written, so the command is not carried out twice. An
// owed reset is dropped once the value has been written again since the tick read it (a new
// command arrived, also one with the same text or a trigger's same 1): that tick reads it.
// Outside a tick it is a plain write.
void RegWriteReset(const std::string& keyPath, const RegValue& reset, const RegValue& actedOn);
void RegWriteResetInteger(const std::string& keyPath, const std::string& valueName, int32_t reset,
                          int32_t actedOn);
void RegWriteResetString(const std::string& keyPath, const std::string& valueName,
                         const std::string& reset, const std::string& actedOn);
// Resets owed now by all pollers of this process together: while one is owed, the pollers
// must keep ticking (a quiet hive does not mean there is nothing to do).
std::size_t RegOwedResetsPending();

// What this process has asked of the hive so far (tests and benchmarks count with it):
// statements run, and the cheap change probes of the pollers.
struct RegStatistics {
    uint64_t statements = 0;
    uint64_t probes = 0;
};
RegStatistics RegStoreStatistics();

// The hive file in use: TOLVANE_REGISTRY or the XDG default.
std::string RegHivePath();
// Opens the hive now (it is otherwise opened by the first call). False with the reason.
bool RegOpenHive(std::string* error);
// A key path with its empty names dropped: "\a\\b\" becomes "a\b".
std::string RegNormalizeKeyPath(const std::string& keyPath);
// Closes the open hive so that the next call opens RegHivePath() afresh (tests that change
// TOLVANE_REGISTRY call it).
void RegReopen();

} // namespace tolvane
