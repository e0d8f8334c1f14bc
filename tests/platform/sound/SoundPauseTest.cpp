// The device rests while nothing plays: OpenAL Soft's null driver mixes in real time on its own
// thread, as a sound card's driver does, so whether that thread exists shows whether the
// device runs, and how long a source plays shows that a sound after a rest is mixed through.
//
// OpenAL Soft reads its configuration once per process: this program selects the null driver
// before the first device opens, and no other test may run in it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/sound/SoundLibrary.h"
#include "platform/sound/SoundManager.h"
#include "support/ToneFile.h"

namespace tolvane::sound {
namespace {

using Clock = std::chrono::steady_clock;

int Threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

class SoundPause : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("ALSOFT_LOGLEVEL", "0", 1);
    }
    void SetUp() override {
        dir = testing::FreshDir("soundpause");
        ASSERT_TRUE(testing::WriteTone(dir / "long.wav", 1.0));
        ASSERT_TRUE(testing::WriteTone(dir / "short.wav", 0.2));
        ASSERT_TRUE(lib.Add((dir / "long.wav").string()).Ok());
        ASSERT_TRUE(lib.Add((dir / "short.wav").string()).Ok());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Calls Update whenever NextCheckDelay asks, as the program's timer does, until the
    // device rests; returns when that was, and counts the checks.
    Clock::time_point CheckUntilPaused(SoundManager& sound, int& checks) {
        checks = 0;
        while (const auto delay = sound.NextCheckDelay()) {
            std::this_thread::sleep_for(*delay);
            sound.Update();
            if (++checks > 200)
                break;
        }
        return Clock::now();
    }

    std::filesystem::path dir;
    SoundLibrary lib;
};

TEST_F(SoundPause, TheDeviceRestsOnlyOnceTheLongestSoundHasEnded) {
    SoundManager sound;
    ASSERT_TRUE(sound.HasDevice());
    ASSERT_TRUE(sound.CanPause()) << "OpenAL Soft without ALC_SOFT_pause_device";
    EXPECT_TRUE(sound.DevicePaused()); // nothing has played yet
    EXPECT_FALSE(sound.NextCheckDelay().has_value());
    const int resting = Threads();
    const EmitterId id = sound.CreateEmitter();

    const Clock::time_point start = Clock::now();
    ASSERT_EQ(sound.Play(lib, "long.wav", id), PlayStatus::Played);
    EXPECT_FALSE(sound.DevicePaused());
    EXPECT_EQ(Threads(), resting + 1); // the mixing thread
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(sound.Play(lib, "short.wav", id), PlayStatus::Played);

    int checks = 0;
    const Clock::time_point paused = CheckUntilPaused(sound, checks);
    EXPECT_TRUE(sound.DevicePaused());
    EXPECT_LE(checks, 5); // no polling
    // Not before the long sound and the output's tail, not much after.
    const double rest = std::chrono::duration<double>(paused - start).count();
    EXPECT_GE(rest, 1.0 + 0.25);
    EXPECT_LT(rest, 1.0 + 0.25 + 0.3);
    EXPECT_EQ(sound.VoicesPlaying(), 0);
    EXPECT_EQ(Threads(), resting);
}

TEST_F(SoundPause, ASoundAfterARestIsMixedToItsEnd) {
    SoundManager sound;
    ASSERT_TRUE(sound.CanPause());
    const EmitterId id = sound.CreateEmitter();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(sound.DevicePaused());

    // The source reaches its end in the sound's own time: not sooner (cut), not never
    // (stuck on a resting device).
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(sound.Play(lib, "short.wav", id), PlayStatus::Played);
    EXPECT_EQ(sound.VoicesPlaying(), 1);
    while (sound.VoicesPlaying() > 0 && SecondsSince(start) < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double played = SecondsSince(start);
    EXPECT_GE(played, 0.2);
    EXPECT_LT(played, 0.2 + 0.15);

    // Stopped on purpose: the device rests at once.
    ASSERT_EQ(sound.Play(lib, "long.wav", id, 2), PlayStatus::Played); // loops until stopped
    EXPECT_EQ(sound.NextCheckDelay(), SoundManager::kMaxCheck);
    sound.StopAll();
    EXPECT_TRUE(sound.DevicePaused());
    EXPECT_FALSE(sound.NextCheckDelay().has_value());
}

} // namespace
} // namespace tolvane::sound
