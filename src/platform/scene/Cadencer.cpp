/*
 * Drives the cadencer's QTimer: subscribers and followers share one handler list, Update starts or
 * stops the timer after each change, and every timeout passes all handlers the seconds since the
 * previous tick and the running total.
 */
#include "platform/scene/Cadencer.h"

#include <algorithm>

namespace tolvane::scene {

Cadencer::Cadencer(int intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    // A zero or negative interval is raised to 1 ms.
    timer_.setInterval(std::max(intervalMs, 1));
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

Cadencer::~Cadencer() = default;

int Cadencer::Subscribe(Handler handler) {
    return Add(std::move(handler), true);
}

int Cadencer::Follow(Handler handler) {
    return Add(std::move(handler), false);
}

int Cadencer::Add(Handler handler, bool drives) {
    // Ids start at 1 and only increase, so each stays unique for this cadencer's lifetime.
    handlers_.push_back({nextId_, std::move(handler), drives});
    Update();
    return nextId_++;
}

void Cadencer::Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const Entry& h) { return h.id == id; });
    Update();
}

void Cadencer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Update();
}

void Cadencer::SetInterval(int ms) {
    timer_.setInterval(std::max(ms, 1));
}

void Cadencer::Update() {
    const bool wanted = enabled_ && std::any_of(handlers_.begin(), handlers_.end(),
                                                [](const Entry& h) { return h.drives; });
    if (wanted && !timer_.isActive()) {
        clock_.start(); // time while stopped is not handed out
        timer_.start();
    } else if (!wanted && timer_.isActive()) {
        timer_.stop();
    }
}

void Cadencer::Tick() {
    // With a 16 ms interval, delta is about 0.016; the first tick after a restart measures from
    // that start.
    const double delta = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
    clock_.restart();
    total_ += delta;
    // A handler may unsubscribe itself or another one: call a copy.
    const auto handlers = handlers_;
    for (const Entry& h : handlers)
        h.fn(delta, total_);
}

} // namespace tolvane::scene
