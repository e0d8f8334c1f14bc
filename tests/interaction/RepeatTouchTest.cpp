// Holding a key: the repeat rate, the repeat timers driven tick by tick and in real time, a
// release that a modal window swallowed; the pointer sampling and the touch pointer return.
#include "ClickFixture.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using test::KeySpec;

void ExpectScale(const scene::Object* o, float s) {
    EXPECT_NEAR(o->Scale().x(), s, 1e-5f);
    EXPECT_NEAR(o->Scale().y(), s, 1e-5f);
    EXPECT_NEAR(o->Scale().z(), s, 1e-5f);
}

class Repeat : public test::ClickFixture {
protected:
    scene::Object* RepeatingKey(double freq) {
        KeySpec def;
        def.repeatKeyFreq = freq;
        def.pushScale = 10;
        return AddKey(1, def);
    }
    ui::Timer* Begin() { return form1->RepeatKeyBeginTimer1; }
    ui::Timer* Rate() { return form1->RepeatKeyFreqTimer1; }
};

TEST_F(Repeat, APressArmsTheRepeatAtTheKeysRateAndTheReleaseStopsIt) {
    struct Row {
        double freq;
        bool armed;
        int interval;
    } rows[] = {{20, true, 49},   {49, true, 49},   {50, true, 50},          {-5, true, 49},
                {200, true, 200}, {0, false, 1000}, {1e12, true, 2147483647}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.freq);
        Build();
        scene::Object* key = RepeatingKey(r.freq);
        Press(key);
        EXPECT_EQ(Begin()->Enabled(), r.armed);
        EXPECT_FALSE(Rate()->Enabled());
        EXPECT_EQ(Rate()->Interval(), r.interval);
        EXPECT_EQ(Begin()->Interval(), 1000);
        if (!r.armed) {
            Release();
            continue;
        }
        // 1000 ms later the rate timer starts; each of its ticks runs the script once more.
        Begin()->OnTimer();
        EXPECT_TRUE(Rate()->Enabled());
        Begin()->OnTimer(); // later begin ticks change nothing
        Rate()->OnTimer();
        Rate()->OnTimer();
        EXPECT_EQ(launcher->started,
                  (std::vector<std::vector<std::string>>{ScriptOf(1), ScriptOf(1), ScriptOf(1)}));
        EXPECT_EQ(Voices(), 0) << "no sound comes with a repeat";
        ExpectScale(key, 1.1f);
        Release();
        EXPECT_FALSE(Begin()->Enabled());
        EXPECT_FALSE(Rate()->Enabled());
        ExpectScale(key, 1.0f);
    }
}

TEST_F(Repeat, DesignModeAndTouchScreenArmNothingAndRepeatNothing) {
    for (bool design : {true, false}) {
        SCOPED_TRACE(design ? "design mode" : "TouchScreen");
        Build();
        scene::Object* key = RepeatingKey(100);
        (design ? static_cast<ui::CheckBox*>(form1->CheckBox2) : form3->CheckBox14)
            ->SetChecked(true);
        Press(key);
        EXPECT_FALSE(Begin()->Enabled());
        // A rate tick that comes anyway (the box switched while the key is held) runs nothing.
        Rate()->OnTimer();
        EXPECT_EQ(launcher->started.size(), design ? 0u : 1u);
        Release();
    }
}

TEST_F(Repeat, AHeldKeyRepeatsInRealTimeUntilReleased) {
    scene::Object* key = RepeatingKey(49);
    Begin()->SetInterval(100); // the 1000 ms of the begin delay, shortened for the test
    Press(key);
    test::RunFor(60);
    EXPECT_EQ(launcher->started.size(), 1u) << "nothing before the begin delay";
    test::RunFor(400);
    const size_t held = launcher->started.size();
    EXPECT_GE(held, 4u); // press, then about every 49 ms from 150 ms on
    Release();
    test::RunFor(200);
    EXPECT_EQ(launcher->started.size(), held);
    EXPECT_FALSE(Rate()->Enabled());
}

TEST_F(Repeat, AReleaseSwallowedByAModalWindowIsMadeUpFor) {
    scene::Object* key = RepeatingKey(100);
    Press(key);
    Begin()->OnTimer();
    held = false; // the button went up while a message box held the pointer
    Rate()->OnTimer();
    EXPECT_EQ(launcher->started.size(), 1u) << "no repeat with nobody holding the key";
    EXPECT_FALSE(Begin()->Enabled());
    EXPECT_FALSE(Rate()->Enabled());
    ExpectScale(key, 1.0f);
    Release(); // should the release still come, it changes nothing more
    ExpectScale(key, 1.0f);

    // A press that never saw its release: the next press releases it first.
    held = true;
    Press(key);
    Press(key);
    ExpectScale(key, 1.1f);
    Release();
    ExpectScale(key, 1.0f);
}

TEST_F(Repeat, NoScriptRepeatsOnceTheButtonIsUp) {
    sound::testing::WriteText(dir / "junk.wav", "not a sound");
    enum class Then { ReleaseNoKey, ReleaseOnKeyWithoutRepeat, BoxSwallowedRelease };
    struct Row {
        const char* what;
        Then then;
    } rows[] = {
        {"a release with no key picked", Then::ReleaseNoKey},
        {"a release on a key with RepeatKeyFreq 0", Then::ReleaseOnKeyWithoutRepeat},
        {"a modal box during the press swallowed the release", Then::BoxSwallowedRelease},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Build();
        KeySpec def;
        def.repeatKeyFreq = 100;
        def.sound = "junk.wav"; // its message box opens during the press
        scene::Object* first = AddKey(1, def);
        def.sound.clear();
        def.x = 2;
        scene::Object* other = AddKey(2, def);
        KeySpec still;
        still.x = -2;
        scene::Object* quiet = AddKey(3, still);
        Press(first);
        EXPECT_EQ(messages, std::vector<std::string>{"error, no sound file find"});
        Begin()->OnTimer();
        switch (r.then) {
        case Then::ReleaseNoKey:
            ctx->state.PressedKey = nullptr; // the pointer crossed empty space
            held = false;
            Release();
            break;
        case Then::ReleaseOnKeyWithoutRepeat:
            ctx->state.PressedKey = quiet;
            ctx->state.PressedKeyNumber = "3";
            held = false;
            Release();
            break;
        case Then::BoxSwallowedRelease:
            held = false;                    // the button went up under the box
            ctx->state.PressedKey = nullptr; // after OK the pointer crosses empty space
            Begin()->OnTimer();
            break;
        }
        // The pointer comes to rest on another repeating key, with nobody holding anything.
        ctx->state.PressedKey = other;
        ctx->state.PressedKeyNumber = "2";
        for (int tick = 0; tick < 3; ++tick) {
            Begin()->OnTimer();
            Rate()->OnTimer();
        }
        EXPECT_EQ(launcher->started, (std::vector<std::vector<std::string>>{ScriptOf(1)}));
        EXPECT_FALSE(Begin()->Enabled());
        EXPECT_FALSE(Rate()->Enabled());
    }
}

class Touch : public test::ClickFixture {
protected:
    int32_t Stored(const char* name) {
        return RegReadInteger(test::kPointerKey, name, HKEY_CURRENT_USER);
    }
    void Tick() { form1->PosMousePointerResponsTimer1->OnTimer(); }
};

TEST_F(Touch, SamplingStoresThePointerOfThePreviousTick) {
    ui::Timer* timer = form1->PosMousePointerResponsTimer1;
    // Neither the return nor TouchScreen is on: nothing is sampled or written.
    cursor = {7, 8};
    Tick();
    EXPECT_FALSE(RegKeyExists(test::kPointerKey, HKEY_CURRENT_USER));

    Settings[Setting::PosMousePointerRespons] = Cell("250");
    timer->SetInterval(250);
    Tick();
    EXPECT_EQ(Stored("x"), 0);
    EXPECT_EQ(Stored("y"), 0);
    EXPECT_EQ(Stored("interval"), 250);
    cursor = {300, 400};
    Tick();
    EXPECT_EQ(Stored("x"), 7);
    EXPECT_EQ(Stored("y"), 8);

    // TouchScreen alone samples too.
    Settings[Setting::PosMousePointerRespons] = Cell("0");
    form3->CheckBox14->SetChecked(true);
    Tick();
    EXPECT_EQ(Stored("x"), 300);
    EXPECT_EQ(Stored("y"), 400);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Touch, APressReturnsThePointerWhenTouchDelayAsksForIt) {
    struct Row {
        const char* what;
        bool touchDelay;
        const char* respons;
        bool touchScreen, sampling, stored;
        bool moved;
    } rows[] = {
        {"return set", true, "250", false, false, true, true},
        {"TouchScreen with sampling", true, "0", true, true, true, true},
        {"TouchScreen without sampling", true, "0", true, false, true, false},
        {"TouchDelay off", false, "250", true, true, true, false},
        {"nothing sampled yet", true, "250", false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Build();
        KeySpec def;
        scene::Object* key = AddKey(1, def);
        Settings[Setting::PosMousePointerRespons] = Cell(r.respons);
        form3->CheckBox15->SetChecked(r.touchDelay);
        form3->CheckBox14->SetChecked(r.touchScreen);
        form1->PosMousePointerResponsTimer1->SetEnabled(r.sampling);
        if (r.stored) {
            RegWriteInteger(test::kPointerKey, "x", 640, HKEY_CURRENT_USER);
            RegWriteInteger(test::kPointerKey, "y", 480, HKEY_CURRENT_USER);
        }
        // On a key and on empty space alike; the press still picks where it was pressed.
        Press(key);
        EXPECT_EQ(ctx->state.PressedKey, key);
        Release();
        Press(QPoint(3, 3));
        Release(QPoint(3, 3));
        const std::vector<QPoint> expected =
            r.moved ? std::vector<QPoint>{{640, 480}, {640, 480}} : std::vector<QPoint>{};
        EXPECT_EQ(movedTo, expected);
        EXPECT_EQ(launcher->started.size(), 1u) << "TouchScreen does not stop the script";
        form1->PosMousePointerResponsTimer1->SetEnabled(false);
        movedTo.clear();
        RegDeleteKey(test::kPointerKey, HKEY_CURRENT_USER);
    }
}

TEST_F(Touch, AFailedWriteIsReportedOnceUntilAWriteSucceeds) {
    Settings[Setting::PosMousePointerRespons] = Cell("250");
    // A hive below a plain file cannot be opened: every write fails.
    sound::testing::WriteText(dir / "plain", "");
    UseHive(dir / "plain" / "registry.sqlite3");
    Tick();
    Tick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("error, cannot write PosMousePointerRespons: ", 0), 0u);
    UseHive(dir / "registry.sqlite3");
    Tick();
    EXPECT_EQ(Stored("interval"), 1000);
    UseHive(dir / "plain" / "registry.sqlite3");
    Tick();
    EXPECT_EQ(messages.size(), 2u);
}

} // namespace
} // namespace tolvane
