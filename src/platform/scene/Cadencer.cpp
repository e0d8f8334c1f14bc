#include "platform/scene/Cadencer.h"

#include <algorithm>

namespace tolvane::scene {

Cadencer::Cadencer(int intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(std::max(intervalMs, 1));
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

Cadencer::~Cadencer() = default;

int Cadencer::Subscribe(Handler handler) {
    handlers_.emplace_back(nextId_, std::move(handler));
    Update();
    return nextId_++;
}

void Cadencer::Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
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
    const bool wanted = enabled_ && !handlers_.empty();
    if (wanted && !timer_.isActive()) {
        clock_.start(); // time while stopped is not handed out
        timer_.start();
    } else if (!wanted && timer_.isActive()) {
        timer_.stop();
    }
}

void Cadencer::Tick() {
    const double delta = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
    clock_.restart();
    total_ += delta;
    // A handler may unsubscribe itself or another one: call a copy.
    const auto handlers = handlers_;
    for (const auto& [id, fn] : handlers)
        fn(delta, total_);
}

} // namespace tolvane::scene
