#pragma once
// The physics world of the scene. No key has a body, so the world holds only the static floor
// and nothing in it ever moves; it keeps the gravity it was given and records the steps it is
// asked to take, so that the pace of the scene's clock can be checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::physics {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct StaticBox {
    std::string name;
    Vec3 position; // centre
    Vec3 size;     // full extent along each axis
};

class PhysicsWorld {
public:
    // The world runs slower than real time by this factor.
    static constexpr double kDefaultTimeScale = 0.8;
    // How many of the latest steps are kept; a clock may run all day.
    static constexpr std::size_t kKeptSteps = 64;

    // Gravity (0, -1.5, 0) and the floor: 10 x 0.01 x 18 at the origin.
    PhysicsWorld();

    const Vec3& Gravity() const { return gravity_; }
    const std::vector<StaticBox>& StaticBodies() const { return statics_; }
    std::size_t DynamicBodyCount() const { return 0; }

    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale; }

    // Advances the world by `seconds` of its own time.
    void Step(float seconds);
    // Called with the real time elapsed since the last frame: steps by elapsed x TimeScale(),
    // multiplied in double precision and taken as a single-precision time.
    void Progress(double elapsedSeconds);

    std::uint64_t StepCount() const { return stepCount_; }
    double TotalTime() const { return totalTime_; }
    float LastStep() const { return lastStep_; }
    // The latest steps, oldest first (at most kKeptSteps).
    std::vector<float> RecentSteps() const;

private:
    Vec3 gravity_{0.0, -1.5, 0.0};
    std::vector<StaticBox> statics_;
    double timeScale_ = kDefaultTimeScale;
    std::uint64_t stepCount_ = 0;
    double totalTime_ = 0.0;
    float lastStep_ = 0.0f;
    std::array<float, kKeptSteps> recent_{};
};

} // namespace tolvane::physics
