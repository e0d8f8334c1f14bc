#include "platform/physics/PhysicsWorld.h"

namespace tolvane::physics {

PhysicsWorld::PhysicsWorld() {
    statics_.push_back(StaticBox{"Floor", {0.0, 0.0, 0.0}, {10.0, 0.01, 18.0}});
}

void PhysicsWorld::Step(float seconds) {
    recent_[stepCount_ % kKeptSteps] = seconds;
    ++stepCount_;
    totalTime_ += seconds;
    lastStep_ = seconds;
}

void PhysicsWorld::Progress(double elapsedSeconds) {
    Step(static_cast<float>(elapsedSeconds * timeScale_));
}

std::vector<float> PhysicsWorld::RecentSteps() const {
    const std::size_t n =
        stepCount_ < kKeptSteps ? static_cast<std::size_t>(stepCount_) : kKeptSteps;
    std::vector<float> out;
    out.reserve(n);
    for (std::uint64_t i = stepCount_ - n; i < stepCount_; ++i) {
        out.push_back(recent_[i % kKeptSteps]);
    }
    return out;
}

} // namespace tolvane::physics
