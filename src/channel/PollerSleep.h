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
// poller, which ticks at once and then keeps its interval. The watch reports a write's first
// file event before its commit shows, so every event also asks each running poller for one
// more tick a few milliseconds later (events close together share it): the tick that follows
// the commit sees it, instead of the next interval's. A poller goes back to sleep once the hive
// has been quiet for a while and it has ticked twice since the last write (the first tick may
// come before the writer's commit shows; the second comes a whole interval later), and never
// while a reset is owed (RegOwedResetsPending): the value still looks pending to the script
// that wrote it, and only the owing poller's next ticks write the reset once the lock is gone.
// As a backstop for anything the watch could miss, the hive's change counter is also asked
// once a check (about a second), and any change wakes the pollers as a write does. Where the
// watch cannot be set up, or ends (its folder removed, its queue overflowed), no poller sleeps
// any more: they poll as if this did not exist.
#include "platform/registry/HiveWatch.h"
#include "platform/registry/RegStore.h"

#include <QElapsedTimer>
#include <QObject>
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
    int quietMs = 500;  // since the last write, before a poller may sleep
    int checkMs = 1000; // how often sleep is decided and the hive's counter asked
    int recheckMs = 2;  // from a file event of the hive to the extra tick of every poller
    int minGapMs = 25;  // between two extra ticks, while writes keep coming
};

class PollerSleep : public QObject {
public:
    using Timing = PollerSleepTiming;
    PollerSleep(std::vector<ui::Timer*> pollers, QObject* parent = nullptr, Timing timing = {});
    ~PollerSleep() override;

    // Starts watching the hive at `hivePath`. False (with the reason) when it cannot: the
    // pollers then never sleep.
    bool Start(const std::string& hivePath, std::string* error = nullptr);
    bool Watching() const { return notifier_ != nullptr; }
    // How many pollers sleep now.
    int Sleeping() const;
    // `recheck` runs with the extra ticks after a write (for a timer that never sleeps but
    // wants to see a command at once).
    void AlsoRecheck(std::function<void()> recheck);

private:
    struct Poller {
        ui::Timer* timer;
        unsigned long long ticksAtWrite;
    };
    void HiveWritten();
    void Recheck();
    void Check();
    void WakeAll();
    void Stop();

    std::vector<Poller> pollers_;
    Timing timing_;
    registry::HiveWatch watch_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer check_;
    QTimer recheck_;
    QElapsedTimer lastRecheck_;
    std::vector<std::function<void()>> alsoRecheck_;
    QElapsedTimer sinceWrite_;
    RegPollMemory counter_;
    RegPollMemory recheckCounter_; // what the last extra tick saw of the hive's change counter
};

} // namespace tolvane
