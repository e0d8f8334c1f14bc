/*
 * Wraps a QTimer that runs only while the timer is enabled, awake and its owner window, if any, is
 * not hidden. restart() is the single place that starts the QTimer, and it checks sleep and
 * visibility but not enabled, which its callers check. wake() and TickNow() also force an
 * immediate tick. The owner's show and hide events, seen through an event filter, wake and stop
 * it.
 */
#include "platform/ui/Timer.h"

#include <QEvent>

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
    wake();
    if (enabled_)
        OnRunning.Dispatch();
}

void Timer::wake() {
    if (!enabled_ || dormant_ || ownerHidden())
        return;
    restart();
    // Queued: the waker may be in the middle of its own work.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again when the queued call runs, because the timer may have been disabled,
            // put to sleep or hidden in between.
            if (enabled_ && !dormant_ && !ownerHidden() && interval_ > 0)
                tick();
        },
        Qt::QueuedConnection);
}

void Timer::TickNow() {
    if (!enabled_ || dormant_ || ownerHidden() || interval_ <= 0)
        return;
    restart();
    tick();
}

void Timer::SleepWhileHidden(QWidget* window) {
    owner_ = window;
    window->installEventFilter(this);
    // A window not shown yet stops the timer at once; its later Show event wakes it through
    // eventFilter.
    if (ownerHidden())
        timer_.stop();
}

bool Timer::ownerHidden() const {
    return owner_ != nullptr && !owner_->isVisible();
}

bool Timer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_) {
        if (event->type() == QEvent::Show)
            wake();
        else if (event->type() == QEvent::Hide)
            timer_.stop();
    }
    return QObject::eventFilter(watched, event);
}

void Timer::SetCoalesced() {
    timer_.setTimerType(Qt::CoarseTimer);
}

void Timer::SetInterval(int ms) {
    if (ms == interval_)
        return;
    interval_ = ms;
    // A disabled timer only stores the new interval; enabling it later starts with that value.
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
        OnRunning.Dispatch();
    } else
        timer_.stop();
}

void Timer::restart() {
    timer_.stop();
    if (interval_ > 0 && !dormant_ && !ownerHidden())
        timer_.start(interval_);
}

} // namespace tolvane::ui
