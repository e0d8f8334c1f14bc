#include "channel/PollerSleep.h"

#include "platform/ui/Timer.h"

#include <QSocketNotifier>

#include <algorithm>

namespace tolvane {

PollerSleep::PollerSleep(std::vector<ui::Timer*> pollers, QObject* parent, Timing timing)
    : QObject(parent), timing_(timing) {
    for (ui::Timer* t : pollers)
        pollers_.push_back({t, t->Ticks()});
    check_.setTimerType(Qt::CoarseTimer);
    check_.setInterval(timing_.checkMs);
    connect(&check_, &QTimer::timeout, this, [this] { Check(); });
    recheck_.setSingleShot(true);
    recheck_.setTimerType(Qt::PreciseTimer);
    recheck_.setInterval(timing_.recheckMs);
    connect(&recheck_, &QTimer::timeout, this, [this] { Recheck(); });
}

PollerSleep::~PollerSleep() = default;

bool PollerSleep::Start(const std::string& hivePath, std::string* error) {
    Stop();
    if (!watch_.Start(hivePath, error))
        return false;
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

void PollerSleep::HiveWritten() {
    const registry::HiveWatch::Seen seen = watch_.Drain();
    if (seen.lost) {
        Stop();
        return;
    }
    if (!seen.changed)
        return;
    WakeAll();
    // A later event of the same write finds this one pending: a stream of writes cannot put
    // the extra tick off.
    // Under a stream of writes the extra ticks come at most once a minimum gap, so that the
    // pollers do not tick faster than their own rhythm and crowd the writers out of the hive.
    if (!recheck_.isActive()) {
        const qint64 since = lastRecheck_.isValid() ? lastRecheck_.elapsed() : timing_.minGapMs;
        recheck_.start(std::max<qint64>(timing_.recheckMs, timing_.minGapMs - since));
    }
}

void PollerSleep::AlsoRecheck(std::function<void()> recheck) {
    alsoRecheck_.push_back(std::move(recheck));
}

void PollerSleep::Recheck() {
    // A write's first file events come before its commit shows. An extra tick that would find
    // nothing committed yet is not spent (nor does it put the next one off by the minimum
    // gap): the event of the commit itself asks again, so the tick that acts follows it.
    bool committed = false;
    RegRunPollTick(
        recheckCounter_, [&committed] { committed = true; }, RegUnchanged::Skip);
    if (!committed && RegOwedResetsPending() == 0)
        return;
    lastRecheck_.start();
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
}

void PollerSleep::Check() {
    // The backstop: a change the watch did not report counts as a write seen now. (The first
    // ask after start always counts as one.)
    bool changed = false;
    RegRunPollTick(
        counter_, [&changed] { changed = true; }, RegUnchanged::Skip);
    if (changed) {
        WakeAll();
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
    for (Poller& p : pollers_) {
        // A disabled poller is left alone: enabling it must start it as always.
        if (p.timer->Enabled() && p.timer->Ticks() >= p.ticksAtWrite + 2)
            p.timer->SetDormant(true);
    }
}

void PollerSleep::Stop() {
    check_.stop();
    recheck_.stop();
    notifier_.reset();
    for (Poller& p : pollers_)
        p.timer->SetDormant(false);
}

} // namespace tolvane
