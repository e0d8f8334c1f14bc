#include "platform/registry/RegHive.h"
#include "platform/registry/RegStore.h"
#include "platform/registry/RegStoreDetail.h"

namespace tolvane {

using namespace regstore;

namespace {

// Resets owed by every poller of the process: a poller asleep while it owes one would leave
// its command looking pending for as long as the hive stays quiet.
std::size_t g_owedResets = 0;

// `reset` replaces the value when it was not written since the tick read it (the same write
// stamp; without a stamp: while it still holds `actedOn`), in one write transaction.
void ReplaceIfUnwritten(const RegPollAccess::OwedReset& owed) {
    const std::string what = DescribeValue(owed.keyPath, owed.reset.name);
    CheckType(owed.reset, what);
    Hive& hive = OpenForWrite(what);
    WriteTransaction txn(hive, what);
    bool unwritten = false;
    {
        StmtScope s(hive.Prepared(Stmt::ReadValue));
        const std::string lpath = LowerKeyPath(owed.keyPath);
        const std::string lname = AsciiLower(owed.reset.name);
        BindText(s.get(), 1, lpath);
        BindText(s.get(), 2, lname);
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_ROW) {
            const RegPollAccess::Stamp now{sqlite3_column_int64(s.get(), 3),
                                           sqlite3_column_int64(s.get(), 4)};
            unwritten = owed.stamped ? now == owed.stamp
                                     : SameValue(ValueFromRow(s.get(), 0, 1), owed.actedOn);
        } else if (rc != SQLITE_DONE) {
            FailDb(hive, what);
        }
    }
    if (unwritten)
        Upsert(hive, owed.keyPath, owed.reset, what);
    txn.Commit(what);
}

} // namespace

namespace regstore {

void WriteOwedResets(RegPollMemory& memory) {
    auto& owed = RegPollAccess::Owed(memory);
    while (!owed.empty()) {
        ReplaceIfUnwritten(owed.front());
        owed.erase(owed.begin());
        --g_owedResets;
    }
}

} // namespace regstore

RegPollMemory::~RegPollMemory() {
    g_owedResets -= owed_.size();
}

std::size_t RegOwedResetsPending() {
    return g_owedResets;
}

void RegWriteReset(const std::string& keyPath, const RegValue& reset, const RegValue& actedOn) {
    if (!g_poll) {
        RegWriteValue(keyPath, reset, HKEY_CURRENT_USER);
        return;
    }
    try {
        RegWriteValue(keyPath, reset, HKEY_CURRENT_USER);
    } catch (const RegistryBusy&) {
        RegPollAccess::OwedReset owed;
        owed.keyPath = keyPath;
        owed.reset = reset;
        owed.actedOn = actedOn;
        const auto& stamps = g_poll->stamps;
        if (auto it = stamps.find(ReadKey(LowerKeyPath(keyPath), AsciiLower(reset.name)));
            it != stamps.end()) {
            owed.stamped = true;
            owed.stamp = it->second;
        }
        RegPollAccess::Owed(*g_poll->memory).push_back(std::move(owed));
        ++g_owedResets;
    }
}

void RegWriteResetInteger(const std::string& keyPath, const std::string& valueName, int32_t reset,
                          int32_t actedOn) {
    RegValue r, a;
    r.name = a.name = valueName;
    r.type = a.type = RegType::Dword;
    r.dword = static_cast<uint32_t>(reset);
    a.dword = static_cast<uint32_t>(actedOn);
    RegWriteReset(keyPath, r, a);
}

void RegWriteResetString(const std::string& keyPath, const std::string& valueName,
                         const std::string& reset, const std::string& actedOn) {
    RegValue r, a;
    r.name = a.name = valueName;
    r.text = reset;
    a.text = actedOn;
    RegWriteReset(keyPath, r, a);
}

} // namespace tolvane
