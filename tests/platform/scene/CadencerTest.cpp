// The cadencer runs only while enabled with a handler, and hands out elapsed seconds.
#include "platform/scene/Cadencer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using tolvane::scene::Cadencer;

TEST(Cadencer, RunsOnlyWhileEnabledAndSubscribed) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    Cadencer cadencer(5);
    EXPECT_FALSE(cadencer.Running()); // nothing subscribed
    std::vector<std::pair<double, double>> calls;
    const int id = cadencer.Subscribe([&](double d, double t) { calls.emplace_back(d, t); });
    EXPECT_TRUE(cadencer.Running());
    QElapsedTimer clock;
    clock.start();
    // The event loop spins until five calls arrive or five seconds pass, so a stalled cadencer
    // fails the assertion below instead of hanging the test.
    while (calls.size() < 5 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_GE(calls.size(), 5u);
    double sum = 0;
    for (const auto& [delta, total] : calls) {
        EXPECT_GT(delta, 0);
        sum += delta;
        // Each call's second argument must equal the running sum of the deltas handed out so far.
        EXPECT_NEAR(total, sum, 1e-9);
    }
    // Disabling stops it even with a subscriber present; enabling again while that subscriber
    // remains restarts it.
    cadencer.SetEnabled(false);
    EXPECT_FALSE(cadencer.Running());
    cadencer.SetEnabled(true);
    EXPECT_TRUE(cadencer.Running());
    cadencer.Unsubscribe(id);
    EXPECT_FALSE(cadencer.Running());
}

TEST(Cadencer, AFollowerRidesAlongButNeverRunsItAlone) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    Cadencer cadencer(5);
    int followed = 0, driven = 0;
    cadencer.Follow([&](double, double) { ++followed; });
    // A follower alone does not start the cadencer; only the subscription below does.
    EXPECT_FALSE(cadencer.Running());
    const int id = cadencer.Subscribe([&](double, double) { ++driven; });
    EXPECT_TRUE(cadencer.Running());
    QElapsedTimer clock;
    clock.start();
    while (driven < 5 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(driven, 5);
    // The follower is called on each frame the subscriber gets, so the two counts match exactly
    // rather than just both being at least five.
    EXPECT_EQ(followed, driven); // every frame
    cadencer.Unsubscribe(id);
    EXPECT_FALSE(cadencer.Running());
}
