#include "platform/registry/HiveWatch.h"
#include "platform/registry/RegHive.h"
#include "platform/registry/RegStore.h"
#include "platform/registry/RegStoreDetail.h"

#include <chrono>
#include <memory>
#include <optional>

namespace tolvane {

using namespace regstore;

namespace {

// The watch the ticks may trust (RegTrustHiveWatch), on the hive file in use.
struct TrustedWatch {
    bool wanted = false;
    std::unique_ptr<registry::HiveWatch> watch;
    std::string path;        // the hive it watches
    std::string failedPath;  // a hive whose watch could not be set up: not tried again
    uint64_t writes = 0;     // writes noticed so far (a new watch counts as one)
    int64_t lastWriteMs = 0; // when the watch last noticed one
    // The hive's change counter as last probed by any poller: a probe that finds it moved has
    // seen a commit every other poller must look at too.
    std::optional<int64_t> lastVersion;
};
TrustedWatch g_watch;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads what the watch has noticed. False when there is no watch to trust.
bool ReadTrustedWatch(const Hive& hive) {
    if (!g_watch.wanted || !hive.IsOpen())
        return false;
    if (!g_watch.watch || g_watch.path != hive.Path()) {
        g_watch.watch.reset();
        g_watch.lastVersion.reset();
        ++g_watch.writes; // what happened before the watch began is unknown
        if (g_watch.failedPath == hive.Path())
            return false;
        auto watch = std::make_unique<registry::HiveWatch>();
        if (!watch->Start(hive.Path())) {
            g_watch.failedPath = hive.Path();
            return false;
        }
        g_watch.watch = std::move(watch);
        g_watch.path = hive.Path();
    }
    const registry::HiveWatch::Seen seen = g_watch.watch->Drain();
    if (seen.changed) {
        ++g_watch.writes;
        g_watch.lastWriteMs = NowMs();
    }
    if (seen.lost) {
        g_watch.watch.reset();
        g_watch.failedPath = g_watch.path;
        return false;
    }
    return true;
}

// Probes in a row that must find the hive unchanged before the watch is trusted alone, and how
// long it is trusted alone at most.
constexpr int kQuietProbesToTrust = 2;
constexpr int64_t kTrustWatchAloneMs = 1000;
// A commit shows after its last file event: in WAL mode a writer publishes it through the
// shared-memory index, which raises no event, and a writer that syncs its commits (SQLite's
// default) does so only after its sync, which a busy disk draws out to hundreds of
// milliseconds. Only probes made this long after the watch's last event have seen its commit.
constexpr int64_t kCommitShowsWithinMs = 500;

std::optional<int64_t> ProbeDataVersion(Hive& hive) {
    StmtScope s(hive.Prepared(Stmt::DataVersion));
    if (!s.get() || sqlite3_step(s.get()) != SQLITE_ROW)
        return std::nullopt;
    const int64_t version = sqlite3_column_int64(s.get(), 0);
    // A commit one poller's probe found counts as a write the watch noticed for every poller:
    // none of them trusts the watch until it has probed the hive itself.
    if (g_watch.lastVersion && *g_watch.lastVersion != version)
        ++g_watch.writes;
    g_watch.lastVersion = version;
    return version;
}

// Sets up and takes down what a tick runs under, whatever way it ends.
class PollScope {
public:
    explicit PollScope(RegPollMemory& memory) : hive_(Hive::Get()), outer_(g_poll) {
        tick_.memory = &memory;
        // An outer tick's snapshot (a message box of its runs this one) would hide what
        // happened since.
        hive_.EndPollRead();
        if (hive_.pollDepth++ == 0)
            hive_.SetBusyTimeout(registry::kPollBusyTimeoutMs);
        g_poll = &tick_;
    }
    ~PollScope() {
        hive_.EndPollRead();
        g_poll = outer_;
        if (--hive_.pollDepth == 0)
            hive_.SetBusyTimeout(registry::kBusyTimeoutMs);
    }
    PollTick& Tick() { return tick_; }
    PollScope(const PollScope&) = delete;
    PollScope& operator=(const PollScope&) = delete;

private:
    Hive& hive_;
    PollTick* outer_;
    PollTick tick_;
};

} // namespace

bool RegRunPollTick(RegPollMemory& memory, const std::function<void()>& tick,
                    RegUnchanged whenUnchanged) {
    Hive& hive = Hive::Get();
    PollScope scope(memory);
    auto& complete = RegPollAccess::Complete(memory);
    auto& reads = RegPollAccess::Reads(memory);
    auto& owed = RegPollAccess::Owed(memory);
    const bool wasComplete = complete;
    complete = false;
    try {
        WriteOwedResets(memory);
        std::optional<int64_t> version;
        const bool open = hive.Open();
        const bool watched = open && ReadTrustedWatch(hive);
        const int64_t now = watched ? NowMs() : 0;
        const bool trustWatch =
            watched && wasComplete && RegPollAccess::QuietProbes(memory) >= kQuietProbesToTrust &&
            RegPollAccess::WatchWrites(memory) == g_watch.writes &&
            hive.ownWrites == RegPollAccess::OwnWrites(memory) &&
            RegPollAccess::LastProbeMs(memory) - g_watch.lastWriteMs >= kCommitShowsWithinMs &&
            now - RegPollAccess::LastProbeMs(memory) < kTrustWatchAloneMs;
        if (trustWatch) {
            version = RegPollAccess::DataVersion(memory);
        } else if (open) {
            version = ProbeDataVersion(hive);
            RegPollAccess::LastProbeMs(memory) = now;
        }
        const bool unchanged = wasComplete && version &&
                               *version == RegPollAccess::DataVersion(memory) &&
                               hive.ownWrites == RegPollAccess::OwnWrites(memory);
        if (!trustWatch) {
            if (watched && unchanged && RegPollAccess::WatchWrites(memory) == g_watch.writes) {
                ++RegPollAccess::QuietProbes(memory);
            } else {
                RegPollAccess::QuietProbes(memory) = 0;
                RegPollAccess::WatchWrites(memory) = g_watch.writes;
            }
        }
        if (unchanged && whenUnchanged == RegUnchanged::Skip) {
            complete = true;
            return true;
        }
        if (!unchanged)
            reads.clear();
        scope.Tick().ownAtReads = hive.ownWrites;
        tick();
        // Reads made before the tick's own last write are no picture of the hive any more.
        if (hive.ownWrites != scope.Tick().ownAtReads)
            reads.clear();
        complete = version.has_value() && owed.empty();
        if (complete) {
            RegPollAccess::DataVersion(memory) = *version;
            RegPollAccess::OwnWrites(memory) = hive.ownWrites;
        }
        return true;
    } catch (const RegistryBusy&) {
        reads.clear();
        return false;
    } catch (...) {
        reads.clear();
        throw;
    }
}

RegHiveChange RegAskHiveChange(RegPollMemory& memory) {
    RegHiveChange change;
    Hive& hive = Hive::Get();
    PollScope scope(memory);
    try {
        if (!hive.Open())
            return change;
        const std::optional<int64_t> version = ProbeDataVersion(hive);
        if (!version)
            return change;
        bool& complete = RegPollAccess::Complete(memory);
        change.byOthers = !complete || *version != RegPollAccess::DataVersion(memory);
        change.byThisProcess = complete && hive.ownWrites != RegPollAccess::OwnWrites(memory);
        RegPollAccess::DataVersion(memory) = *version;
        RegPollAccess::OwnWrites(memory) = hive.ownWrites;
        complete = true;
    } catch (const RegistryError&) {
        // A hive that cannot be asked now is asked again at the next look; its pollers meet
        // the same error on their own ticks, where it is handled.
    }
    return change;
}

void RegTrustHiveWatch(bool on) {
    g_watch.wanted = on;
    if (!on) {
        g_watch.watch.reset();
        g_watch.path.clear();
        g_watch.failedPath.clear();
        ++g_watch.writes;
    }
}

} // namespace tolvane
