// The sibling tool's sound request, the start sound and the physics step, on the main window
// built in-process with OpenAL's null driver (it plays in real time and nothing is heard).
#include "support/WaitFor.h"
#include "support/Windows.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

class Sounds : public test::Windows {
protected:
    void Request(const std::string& file, const std::string& sample) {
        RegWriteString(SoundRequestKey, "soundname", file, HKEY_CURRENT_USER);
        RegWriteString(SoundRequestKey, "soundnamekort", sample, HKEY_CURRENT_USER);
        RegWriteInteger(SoundRequestKey, "autosound", 1, HKEY_CURRENT_USER);
    }
    int AutoSound() { return RegReadInteger(SoundRequestKey, "autosound", HKEY_CURRENT_USER); }
    sound::SoundManager& Manager() { return mainScene->GLSMBASS1; }
};

TEST_F(Sounds, ARequestPlaysItsFileOnceAndIsCleared) {
    const std::string file = Tone("b/Beep.wav");
    // An earlier sample of the same name from another folder, which is no sound: playing it
    // instead of the requested file would say so.
    std::filesystem::create_directories(dir / "a");
    sound::testing::WriteText(dir / "a" / "beep.wav", "not a sound");
    ASSERT_TRUE(mainScene->GLSoundLibrary1.Add((dir / "a" / "beep.wav").string()).Ok());
    mainScene->speaker1->SetPositionX(4); // the volume moved the source

    Request(file, "Beep.wav");
    SoundTimer1Timer(*mainScene);
    EXPECT_EQ(Manager().VoicesPlaying(), 1);
    EXPECT_EQ(AutoSound(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_FLOAT_EQ(Manager().EmitterPosition(mainScene->Speaker).x, 4);

    // Nothing pending: nothing more plays.
    SoundTimer1Timer(*mainScene);
    EXPECT_EQ(Manager().VoicesPlaying(), 1);

    // A sample name other than the file's plays the sample of that name, here none.
    Request(file, "other.wav");
    SoundTimer1Timer(*mainScene);
    EXPECT_EQ(Manager().VoicesPlaying(), 1);
    EXPECT_EQ(AutoSound(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Sounds, ARequestThatCannotPlayGivesOneMessageAndIsCleared) {
    sound::testing::WriteText(dir / "junk.wav", "not a sound");
    struct Row {
        std::string file, sample;
    } rows[] = {{(dir / "missing.wav").string(), "missing.wav"},
                {(dir / "junk.wav").string(), "junk.wav"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        messages.clear();
        InstallSoundHandlers(*form1, *mainScene);
        Request(r.file, r.sample);
        form1->SoundTimer1->SetEnabled(true);
        form1->SoundTimer1->SetInterval(20); // several ticks in the time below
        test::RunFor(150);
        form1->SoundTimer1->SetEnabled(false);
        EXPECT_EQ(AutoSound(), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], SoundRequestError(r.file));
        EXPECT_EQ(Manager().VoicesPlaying(), 0);
    }
}

TEST_F(Sounds, ManyRequestsHoldNoMoreThanThirtyTwoSources) {
    const std::string file = Tone("long.wav", 3.0);
    for (int i = 0; i < 200; ++i) {
        Request(file, "long.wav");
        SoundTimer1Timer(*mainScene);
        ASSERT_EQ(AutoSound(), 0);
    }
    EXPECT_LE(Manager().SourcesAllocated(), sound::SoundManager::kMaxVoices);
    EXPECT_EQ(Manager().VoicesPlaying(), sound::SoundManager::kMaxVoices);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Sounds, TheStartSoundPlaysTheIntroSample) {
    ASSERT_TRUE(mainScene->GLSoundLibrary1.Add(Tone("2 sounds/intro.wav")).Ok());
    InstallSoundHandlers(*form1, *mainScene);
    form1->startsound1->click();
    EXPECT_EQ(Manager().VoicesPlaying(), 1);
}

TEST_F(Sounds, TheCadencerStepsThePhysicsAtFourFifthsOfRealTimeWhileASoundPlays) {
    GLCadencer1Progress(*mainScene, 0.05, 1.0);
    EXPECT_FLOAT_EQ(mainScene->physik1.LastStep(), 0.04f);

    // Nothing plays: the cadencer and the sound device rest, and the world does not step.
    ASSERT_TRUE(mainScene->GLSoundLibrary1.Add(Tone("2 sounds/intro.wav", 0.4)).Ok());
    InstallSoundHandlers(*form1, *mainScene);
    test::RunFor(100);
    physics::PhysicsWorld& world = mainScene->physik1;
    EXPECT_FALSE(mainScene->GLCadencer1.Running());
    EXPECT_EQ(world.StepCount(), 1u);
    EXPECT_EQ(Manager().DevicePaused(), Manager().CanPause());

    // While a sound plays, the cadencer's own ticks step the world by 0.8 times their time.
    form1->startsound1->click();
    EXPECT_TRUE(mainScene->GLCadencer1.Running());
    EXPECT_FALSE(Manager().DevicePaused());
    test::RunFor(200);
    EXPECT_GT(world.StepCount(), 1u);
    EXPECT_NEAR(world.TotalTime() - 0.04, 0.8 * mainScene->GLCadencer1.CurrentTime(), 1e-3);

    // Once the sound has ended, both rest again.
    EXPECT_TRUE(test::WaitFor([&] {
        return !mainScene->GLCadencer1.Running() && Manager().VoicesPlaying() == 0 &&
               Manager().DevicePaused() == Manager().CanPause();
    }));
    EXPECT_FALSE(mainScene->GLCadencer1.Running());
    EXPECT_EQ(Manager().VoicesPlaying(), 0);
    EXPECT_EQ(Manager().DevicePaused(), Manager().CanPause());
}

} // namespace
} // namespace tolvane
