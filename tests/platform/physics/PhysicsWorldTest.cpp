/*
 * Checks the fixed setup of PhysicsWorld and how it steps. A new world holds one static box named
 * Floor under a downward gravity of 1.5 and no dynamic bodies. Progress turns elapsed real seconds
 * into a step, which LastStep, StepCount, TotalTime and RecentSteps then report. RecentSteps keeps
 * only the latest kKeptSteps steps, however many were taken.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"

namespace tolvane::physics {
namespace {

TEST(PhysicsWorld, HoldsOnlyTheStaticFloorUnderGravity) {
    const PhysicsWorld world;
    EXPECT_EQ(world.Gravity().x, 0.0);
    EXPECT_EQ(world.Gravity().y, -1.5);
    EXPECT_EQ(world.Gravity().z, 0.0);
    ASSERT_EQ(world.StaticBodies().size(), 1u);
    const StaticBox& floor = world.StaticBodies()[0];
    EXPECT_EQ(floor.name, "Floor");
    EXPECT_EQ(floor.size.x, 10.0);
    EXPECT_EQ(floor.size.y, 0.01);
    EXPECT_EQ(floor.size.z, 18.0);
    EXPECT_EQ(world.DynamicBodyCount(), 0u);
}

TEST(PhysicsWorld, ProgressStepsAtEightTenthsOfRealTime) {
    struct Case {
        double elapsed;
        float step;
    };
    // Each step is 0.8 times the elapsed time, as a float: 0.05 gives 0.04, 1.0 gives 0.8, and
    // zero still counts as a step.
    const Case cases[] = {
        {0.05, 0.04f},
        {0.0, 0.0f},
        {1.0, 0.8f},
        {1.0 / 60.0, static_cast<float>(0.8 / 60.0)},
    };
    PhysicsWorld world;
    double total = 0.0;
    for (const Case& c : cases) {
        world.Progress(c.elapsed);
        EXPECT_EQ(world.LastStep(), c.step) << c.elapsed;
        total += c.step;
    }
    EXPECT_EQ(world.StepCount(), 4u);
    // A tolerance is used because the test sums float steps into a double, which may round
    // differently from the world's own total.
    EXPECT_NEAR(world.TotalTime(), total, 1e-9);
    EXPECT_EQ(world.RecentSteps(),
              (std::vector<float>{0.04f, 0.0f, 0.8f, static_cast<float>(0.8 / 60.0)}));
}

TEST(PhysicsWorld, KeepsOnlyTheLatestStepsHoweverLongItRuns) {
    PhysicsWorld world;
    for (int i = 1; i <= 10000; ++i) {
        // Step takes the step length directly, so step i has length i and the kept tail is easy to
        // name.
        world.Step(static_cast<float>(i));
    }
    EXPECT_EQ(world.StepCount(), 10000u);
    const std::vector<float> recent = world.RecentSteps();
    ASSERT_EQ(recent.size(), PhysicsWorld::kKeptSteps);
    // The steps run from 1 to 10000, so the oldest kept one is 10001 minus kKeptSteps: with 100
    // kept it would be 9901.
    EXPECT_EQ(recent.front(), static_cast<float>(10001 - PhysicsWorld::kKeptSteps));
    EXPECT_EQ(recent.back(), 10000.0f);
}

} // namespace
} // namespace tolvane::physics
