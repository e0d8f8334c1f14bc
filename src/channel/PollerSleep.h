#pragma once
// Lets the registry pollers sleep while nothing is written to the hive. Most of what the
// program does while it sits still is its pollers asking the hive, dozens of times a second,
// whether a script wrote a command; every such tick wakes the whole program. A poller whose
// tick can only act on something written to the hive (a pending command is reset after it is
// carried out, so an unchanged hive holds none) has nothing to do while nothing is written, so
// it may stop ticking then, as long as it ticks again as soon as a write arrives.
//
// What it watches: every write to the hive file or its companions, by any process (this one
// included), seen through the folder's inotify watch (HiveWatch). A write wakes every sleeping
// poller, which ticks at once and then keeps its interval. A commit shows only after its file
// events: in WAL mode the writer publishes it through the shared-memory index, which raises no
// event, and a writer that syncs its commits (SQLite's default) publishes it after its sync,
// which a busy disk draws out to hundreds of milliseconds. So after each event the hive's
// change counter is asked again, every few milliseconds at first and then every 10 ms (a
// command then acts a few milliseconds after its commit shows, well within the pollers' own
// intervals), until at least half a second has passed since the last event; each
// change it finds makes every running poller, and whoever asked with AlsoRecheck (the window
// command timer, which rests on its own), tick at once: the tick that follows the commit
// sees it, whenever it shows. While writes keep coming these extra ticks come at most once a
// minimum gap, so that the pollers do not crowd the writers out of the hive.
//
// A poller goes back to sleep once the hive has been quiet for a while and it has ticked
// twice since the last write, and never while a reset is owed (RegOwedResetsPending): the
// value still looks pending to the script that wrote it, and only the owing poller's next
// ticks write the reset once the lock is gone. Once every poller sleeps, so does this: nothing
// of it runs until the next event. Where the watch cannot be set up, or ends (its folder
// removed, its queue overflowed), no poller sleeps any more: they poll as if this did not
// exist, and the program says so once on stderr.
#include "platform/registry/HiveWatch.h"
#include "platform/registry/RegStore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace tolvane {

namespace ui {
class Timer;
}

struct PollerSleepTiming {
    int quietMs = 500;      // since the last write, before a poller may sleep
    int checkMs = 1000;     // how often sleep is decided while a poller is awake
    int recheckMs = 2;      // from a file event of the hive to the first ask of its counter
    int minGapMs = 25;      // between two extra ticks, while writes keep coming
    int paceMs = 10;        // the longest step between two asks of the counter
    int recheckForMs = 500; // how long after the last file event the counter is asked
};

class PollerSleep : public QObject {
public:
    using Timing = PollerSleepTiming;
    PollerSleep(std::vector<ui::Timer*> pollers, QObject* parent = nullptr, Timing timing = {});
    ~PollerSleep() override;

    // Starts watching the hive at `hivePath`. False (with the reason, also said on stderr)
    // when it cannot: the pollers then never sleep.
    bool Start(const std::string& hivePath, std::string* error = nullptr);
    bool Watching() const { return notifier_ != nullptr; }
    // How many pollers sleep now.
    int Sleeping() const;
    // `recheck` runs with the extra ticks after a commit shows (for a timer that rests on its
    // own but wants to see a command at once).
    void AlsoRecheck(std::function<void()> recheck);
    // `ended` runs when a running watch ends: from then on no write is reported.
    void AlsoWhenWatchEnds(std::function<void()> ended);

private:
    struct Poller {
        // Guarded: the window that owns the pollers may end them before this.
        QPointer<ui::Timer> timer;
        unsigned long long ticksAtWrite;
    };
    void HiveWritten();
    void Recheck();
    void TickAll();
    void Check();
    void WakeAll();
    void Stop();
    void WatchFailed(const std::string& why);

    std::vector<Poller> pollers_;
    Timing timing_;
    registry::HiveWatch watch_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer check_;
    QTimer recheck_;
    QElapsedTimer lastTicks_;  // since the last extra ticks
    QElapsedTimer sinceEvent_; // since the last file event
    int step_ = 0;             // the current step between two asks
    bool ticksOwed_ = false;   // a change was found, its extra ticks wait for the minimum gap
    std::vector<std::function<void()>> alsoRecheck_;
    std::vector<std::function<void()>> whenWatchEnds_;
    QElapsedTimer sinceWrite_;
    RegPollMemory counter_;        // what the sleep check last saw of the hive's change counter
    RegPollMemory recheckCounter_; // what the last ask after an event saw of it
    bool failureSaid_ = false;
};

} // namespace tolvane
