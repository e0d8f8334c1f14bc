#include "channel/PollerSleep.h"

#include "platform/report/Report.h"
#include "platform/ui/Timer.h"

#include <QSocketNotifier>

#include <algorithm>

namespace tolvane {

PollerSleep::PollerSleep(std::vector<ui::Timer*> pollers, QObject* parent, Timing timing)
    : QObject(parent), timing_(timing) {
    for (ui::Timer* t : pollers) {
        pollers_.push_back({t, t->Ticks()});
        // A poller enabled (or woken by its owner) while every other one sleeps must be put
        // to sleep in its turn, so the check runs again; it ticks twice before it may.
        const size_t index = pollers_.size() - 1;
        t->OnRunning = [this, index] {
            if (!Watching())
                return;
            pollers_[index].ticksAtWrite = pollers_[index].timer->Ticks();
            if (!check_.isActive())
                check_.start();
        };
    }
    check_.setTimerType(Qt::CoarseTimer);
    check_.setInterval(timing_.checkMs);
    connect(&check_, &QTimer::timeout, this, [this] { Check(); });
    recheck_.setSingleShot(true);
    recheck_.setTimerType(Qt::PreciseTimer);
    connect(&recheck_, &QTimer::timeout, this, [this] { Recheck(); });
}

PollerSleep::~PollerSleep() {
    for (Poller& p : pollers_)
        if (p.timer)
            p.timer->OnRunning = nullptr;
}

bool PollerSleep::Start(const std::string& hivePath, std::string* error) {
    Stop();
    std::string why;
    if (!watch_.Start(hivePath, &why)) {
        WatchFailed(why);
        if (error)
            *error = why;
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(watch_.Fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { HiveWritten(); });
    sinceWrite_.start();
    check_.start();
    return true;
}

int PollerSleep::Sleeping() const {
    int n = 0;
    for (const Poller& p : pollers_)
        n += p.timer->Dormant() ? 1 : 0;
    return n;
}

void PollerSleep::WatchFailed(const std::string& why) {
    if (failureSaid_)
        return;
    failureSaid_ = true;
    ReportOnStderr("tolvane: cannot watch the registry hive for writes (" + why +
                   "): its pollers ask it at every tick");
}

void PollerSleep::HiveWritten() {
    const registry::HiveWatch::Seen seen = watch_.Drain();
    if (seen.lost) {
        Stop();
        WatchFailed("the watch ended: its folder went, or the system dropped events");
        for (const auto& ended : whenWatchEnds_)
            ended();
        return;
    }
    if (!seen.changed)
        return;
    WakeAll();
    // The commit of this event, or of one still to come, may show at any moment from now:
    // the asks start again at their shortest step.
    sinceEvent_.start();
    step_ = timing_.recheckMs;
    if (!recheck_.isActive() || recheck_.remainingTime() > step_)
        recheck_.start(step_);
}

void PollerSleep::AlsoRecheck(std::function<void()> recheck) {
    alsoRecheck_.push_back(std::move(recheck));
}

void PollerSleep::AlsoWhenWatchEnds(std::function<void()> ended) {
    whenWatchEnds_.push_back(std::move(ended));
}

void PollerSleep::Recheck() {
    const RegHiveChange change = RegAskHiveChange(recheckCounter_);
    if (change.byOthers || change.byThisProcess || RegOwedResetsPending() > 0)
        ticksOwed_ = true;
    const qint64 sinceTicks = lastTicks_.isValid() ? lastTicks_.elapsed() : timing_.minGapMs;
    if (ticksOwed_ && sinceTicks >= timing_.minGapMs) {
        ticksOwed_ = false;
        TickAll();
    }
    // A change found says nothing of a later commit whose event came with this one's: the
    // asks go on until the hive has had no event for a while, each a step longer than the
    // last, up to the pace.
    int next = 0;
    if (ticksOwed_)
        next = static_cast<int>(timing_.minGapMs - sinceTicks);
    else if (sinceEvent_.isValid() && sinceEvent_.elapsed() < timing_.recheckForMs) {
        step_ = std::min(std::max(step_ * 2, timing_.recheckMs), timing_.paceMs);
        next = step_;
    } else
        return;
    recheck_.start(std::max(next, 1));
}

void PollerSleep::TickAll() {
    lastTicks_.start();
    for (Poller& p : pollers_)
        p.timer->TickNow();
    for (const auto& recheck : alsoRecheck_)
        recheck();
}

void PollerSleep::WakeAll() {
    sinceWrite_.start();
    for (Poller& p : pollers_) {
        p.timer->SetDormant(false);
        p.ticksAtWrite = p.timer->Ticks();
    }
    if (!check_.isActive())
        check_.start();
}

void PollerSleep::Check() {
    // A change the watch did not report (or whose commit showed after the asks that followed
    // it) counts as a write seen now, for the pollers and for whoever rests beside them.
    // (The first ask after the start always counts as one.)
    const RegHiveChange change = RegAskHiveChange(counter_);
    if (change.byOthers || change.byThisProcess) {
        WakeAll();
        for (const auto& recheck : alsoRecheck_)
            recheck();
        return;
    }
    // A poller that owes a reset must tick until it is written; which of them owes is not
    // known here, so none sleeps meanwhile.
    if (RegOwedResetsPending() > 0) {
        for (Poller& p : pollers_)
            p.timer->SetDormant(false);
        return;
    }
    if (sinceWrite_.elapsed() < timing_.quietMs)
        return;
    bool allAsleep = true;
    for (Poller& p : pollers_) {
        // A disabled poller is left alone: enabling it must start it as always.
        if (p.timer->Enabled() && p.timer->Ticks() >= p.ticksAtWrite + 2)
            p.timer->SetDormant(true);
        allAsleep = allAsleep && (p.timer->Dormant() || !p.timer->Enabled());
    }
    // Nothing left to decide until a write, or a poller that runs again, starts it anew.
    if (allAsleep)
        check_.stop();
}

void PollerSleep::Stop() {
    check_.stop();
    recheck_.stop();
    notifier_.reset();
    for (Poller& p : pollers_)
        p.timer->SetDormant(false);
}

} // namespace tolvane
