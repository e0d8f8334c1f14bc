#include "platform/ui/Timer.h"

namespace tolvane::ui {

Timer::Timer(QObject* parent, int interval) : QObject(parent), interval_(interval) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void Timer::tick() {
    ++ticks_;
    OnTimer.Dispatch();
}

void Timer::SetDormant(bool dormant) {
    if (dormant == dormant_)
        return;
    dormant_ = dormant;
    if (dormant_) {
        timer_.stop();
        return;
    }
    if (!enabled_)
        return;
    restart();
    // Queued: the waker may be in the middle of its own work.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (enabled_ && !dormant_ && interval_ > 0)
                tick();
        },
        Qt::QueuedConnection);
}

void Timer::SetCoalesced() {
    timer_.setTimerType(Qt::CoarseTimer);
}

void Timer::SetInterval(int ms) {
    if (ms == interval_)
        return;
    interval_ = ms;
    if (enabled_)
        restart();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_) {
        dormant_ = false;
        restart();
    } else
        timer_.stop();
}

void Timer::restart() {
    timer_.stop();
    if (interval_ > 0 && !dormant_)
        timer_.start(interval_);
}

} // namespace tolvane::ui
