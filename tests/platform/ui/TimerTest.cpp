#include "platform/ui/Timer.h"
#include "platform/ui/Messages.h"
#include "support/QtApp.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tolvane;
using tolvane::test::RunFor;

namespace {

// Calls `poke` every 100 ms while the loop runs.
struct Poker {
    QTimer timer;
    explicit Poker(std::function<void()> poke) {
        QObject::connect(&timer, &QTimer::timeout, poke);
        timer.start(100);
    }
};

} // namespace

TEST(Timer, StartsStoppedWithOneSecond) {
    test::App();
    ui::Timer t;
    EXPECT_EQ(t.Interval(), 1000);
    EXPECT_FALSE(t.Enabled());
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    t.SetInterval(50);
    RunFor(200);
    EXPECT_EQ(ticks, 0) << "a timer ticks only once enabled";
    t.SetInterval(0);
    t.SetEnabled(true);
    RunFor(200);
    EXPECT_EQ(ticks, 0) << "an enabled timer with interval 0 does not tick";
    EXPECT_TRUE(t.Enabled());
}

TEST(Timer, KeepsItsRhythmWhenEnabledOrGivenTheSameIntervalAgain) {
    // A 200 ms timer poked every 100 ms would never tick if a poke restarted it.
    struct Case {
        const char* what;
        std::function<void(ui::Timer&)> poke;
    } cases[] = {
        {"enabled again", [](ui::Timer& t) { t.SetEnabled(true); }},
        {"same interval again", [](ui::Timer& t) { t.SetInterval(200); }},
    };
    for (const auto& c : cases) {
        test::App();
        ui::Timer t(nullptr, 200);
        int ticks = 0;
        t.OnTimer = [&] { ++ticks; };
        t.SetEnabled(true);
        Poker poker([&] { c.poke(t); });
        RunFor(1100);
        EXPECT_GE(ticks, 3) << c.what;
    }
}

TEST(Timer, NewIntervalRestartsAndDisableStops) {
    test::App();
    ui::Timer t(nullptr, 300);
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    t.SetEnabled(true);
    RunFor(200);
    t.SetInterval(400); // restarts: next tick 400 ms from now, not at 300 ms
    RunFor(250);
    EXPECT_EQ(ticks, 0);
    RunFor(400);
    EXPECT_GE(ticks, 1);
    t.SetEnabled(false);
    const int stopped = ticks;
    RunFor(500);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, ErrorInHandlerBecomesOneMessageAndTheTimerGoesOn) {
    test::App();
    std::vector<std::string> messages;
    SetMessageHook([&](const std::string& caption, const std::string& text) {
        messages.push_back(caption + "|" + text);
    });
    ui::Timer t(nullptr, 50);
    int ticks = 0;
    t.OnTimer = [&] {
        if (++ticks == 1)
            throw std::runtime_error("error, ?");
    };
    t.SetEnabled(true);
    RunFor(400);
    SetMessageHook({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ProgramCaption() + "|error, ?");
    EXPECT_GE(ticks, 3);
}

TEST(Timer, ASleepingTimerStaysEnabledWithoutTickingAndTicksAtOnceWhenWoken) {
    // Each case puts an enabled, ticking timer to sleep, does `then`, and shows whether it
    // ticks again. The interval is long, so a tick within the deadline comes from waking, not
    // from the interval.
    struct Case {
        const char* what;
        std::function<void(ui::Timer&)> then;
        bool ticks;
    };
    const Case cases[] = {
        {"left asleep", [](ui::Timer&) {}, false},
        {"given a new interval while asleep", [](ui::Timer& t) { t.SetInterval(20000); }, false},
        {"enabled again while asleep", [](ui::Timer& t) { t.SetEnabled(true); }, false},
        {"woken", [](ui::Timer& t) { t.SetDormant(false); }, true},
        {"disabled and enabled while asleep",
         [](ui::Timer& t) {
             t.SetEnabled(false);
             t.SetEnabled(true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::App();
        ui::Timer t(nullptr, 10);
        int ticks = 0;
        t.OnTimer = [&] { ++ticks; };
        t.SetEnabled(true);
        ASSERT_TRUE(test::WaitFor([&] { return ticks >= 1; }, 5000));
        t.SetInterval(10000);
        t.SetDormant(true);
        EXPECT_TRUE(t.Enabled());
        EXPECT_TRUE(t.Dormant());
        // A short interval again: awake, it would tick many times while the yardstick runs.
        t.SetInterval(10);
        const int asleep = ticks;
        const unsigned long long counted = t.Ticks();
        c.then(t);
        if (c.ticks) {
            EXPECT_TRUE(test::WaitFor([&] { return ticks > asleep; }, 5000));
            EXPECT_FALSE(t.Dormant());
            EXPECT_EQ(t.Ticks(), counted + static_cast<unsigned long long>(ticks - asleep));
        } else {
            // Ten ticks of a 10 ms yardstick timer, however late the loaded machine runs them.
            QTimer yardstick;
            int yard = 0;
            QObject::connect(&yardstick, &QTimer::timeout, [&] { ++yard; });
            yardstick.start(10);
            ASSERT_TRUE(test::WaitFor([&] { return yard >= 10; }, 5000));
            EXPECT_EQ(ticks, asleep);
            EXPECT_TRUE(t.Dormant());
        }
    }
}

TEST(Timer, ATimerOfAHiddenWindowSleepsUntilTheWindowIsShown) {
    // Ten ticks of a 10 ms yardstick: time enough for a 10 ms timer to tick, under any load.
    auto yardstick = [] {
        QTimer y;
        int n = 0;
        QObject::connect(&y, &QTimer::timeout, [&] { ++n; });
        y.start(10);
        return test::WaitFor([&] { return n >= 10; }, 5000);
    };
    struct Case {
        const char* what;
        std::function<void(QWidget&, ui::Timer&)> then;
        bool ticks;
    };
    const Case cases[] = {
        {"the window stays hidden", [](QWidget&, ui::Timer&) {}, false},
        {"the timer is enabled again while the window is hidden",
         [](QWidget&, ui::Timer& t) {
             t.SetEnabled(false);
             t.SetEnabled(true);
         },
         false},
        {"the window is shown", [](QWidget& w, ui::Timer&) { w.show(); }, true},
        {"the window is shown and hidden again",
         [](QWidget& w, ui::Timer&) {
             w.show();
             w.hide();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::App();
        QWidget window;
        // Ten seconds: a tick within the deadline is the showing's, not the interval's.
        ui::Timer t(&window, 10000);
        int ticks = 0;
        t.OnTimer = [&] { ++ticks; };
        t.SleepWhileHidden(&window);
        t.SetEnabled(true);
        c.then(window, t);
        if (c.ticks) {
            EXPECT_TRUE(test::WaitFor([&] { return ticks >= 1; }, 5000));
        } else {
            t.SetInterval(10);
            ASSERT_TRUE(yardstick());
            EXPECT_EQ(ticks, 0);
        }
        EXPECT_TRUE(t.Enabled());
    }
}
