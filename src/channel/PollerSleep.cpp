#include "channel/PollerSleep.h"

#include "platform/ui/Timer.h"

#include <QSocketNotifier>

namespace tolvane {

PollerSleep::PollerSleep(std::vector<ui::Timer*> pollers, QObject* parent, Timing timing)
    : QObject(parent), timing_(timing) {
    for (ui::Timer* t : pollers)
        pollers_.push_back({t, t->Ticks()});
    check_.setTimerType(Qt::CoarseTimer);
    check_.setInterval(timing_.checkMs);
    connect(&check_, &QTimer::timeout, this, [this] { Check(); });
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
    if (seen.changed)
        WakeAll();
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
    notifier_.reset();
    for (Poller& p : pollers_)
        p.timer->SetDormant(false);
}

} // namespace tolvane
