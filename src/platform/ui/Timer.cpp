#include "platform/ui/Timer.h"

namespace tolvane::ui {

Timer::Timer(QObject* parent, int interval) : QObject(parent), interval_(interval) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { OnTimer.Dispatch(); });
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
    if (enabled_)
        restart();
    else
        timer_.stop();
}

void Timer::restart() {
    timer_.stop();
    if (interval_ > 0)
        timer_.start(interval_);
}

} // namespace tolvane::ui
