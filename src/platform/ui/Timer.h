#pragma once
// A timer with the classic semantics the program's pollers rely on:
// - the interval starts at 1000 ms;
// - enabling a running timer does not restart it (a poller that re-enables itself keeps its
//   rhythm);
// - setting the interval it already has does not restart it; a new interval restarts it
//   when it is enabled;
// - an interval of 0 (or less) keeps an enabled timer from ticking.
// Unlike the classic component it starts disabled: a window's layout never starts a timer
// while it is being built; the program enables the ones meant to run from the start.
#include "platform/ui/Event.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tolvane::ui {

class Timer : public QObject {
public:
    explicit Timer(QObject* parent = nullptr, int interval = 1000);

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Lets the platform move each tick by up to 5 % of the interval so that timers of related
    // intervals wake the program together: a dozen pollers then cost a few wake-ups a period
    // instead of one each. Takes effect at the next start.
    void SetCoalesced();

    // A sleeping timer stays enabled, keeps its interval and does not tick: its owner puts it
    // to sleep only while a tick could find nothing to do. Waking ticks at once (as soon as
    // the loop runs) and then keeps the interval from there. Enabling a disabled timer wakes
    // it too, so that a timer switched on always runs.
    void SetDormant(bool dormant);
    bool Dormant() const { return dormant_; }
    // Ticks now when the timer runs (enabled, awake, its window shown, interval above 0), and
    // counts its interval from here: a look the owner knows is due sooner than the rhythm's.
    void TickNow();
    // For a timer that only keeps a window's own look in step: it does not tick while
    // `window` is hidden (nothing of it can be seen), and ticks at once when the window is
    // shown. Enabled, interval and rhythm otherwise as always.
    void SleepWhileHidden(QWidget* window);

    // Ticks run so far.
    unsigned long long Ticks() const { return ticks_; }

    // Runs on every tick, guarded.
    Event<> OnTimer;
    // Runs when the timer is enabled or woken: an owner that lets it sleep, and rests while
    // it sleeps, learns that it ticks again.
    Event<> OnRunning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restart();
    bool ownerHidden() const;
    void wake();
    void tick();

    QTimer timer_;
    int interval_;
    bool enabled_ = false;
    bool dormant_ = false;
    QPointer<QWidget> owner_;
    unsigned long long ticks_ = 0;
};

} // namespace tolvane::ui
