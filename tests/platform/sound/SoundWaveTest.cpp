// Plays through OpenAL Soft's wave writer, which mixes in real time into a .wav file, and looks
// at what was written: the proof that a sound is heard, from the side it comes from, and fainter
// the farther away it is.
//
// OpenAL Soft reads its configuration once per process, before the first device opens, so
// this program selects the wave writer in SetUpTestSuite and no other test may run in it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/sound/SoundLibrary.h"
#include "platform/sound/SoundManager.h"
#include "support/ToneFile.h"

namespace tolvane::sound {
namespace {

struct Levels {
    double left = 0.0;  // RMS of the left channel
    double right = 0.0; // RMS of the right channel
    double Loudest() const { return std::max(left, right); }
};

class SoundWave : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new std::filesystem::path(testing::FreshDir("soundwave"));
        const auto conf = *dir_ / "alsoft.conf";
        testing::WriteText(conf, "[general]\n"
                                 "drivers = wave\n"
                                 "channels = stereo\n"
                                 "sample-type = int16\n"
                                 "frequency = 44100\n"
                                 "hrtf = false\n"
                                 "stereo-mode = speakers\n"
                                 "stereo-encoding = panpot\n"
                                 "[wave]\n"
                                 "file = " +
                                     (*dir_ / "out.wav").string() + "\n");
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1); // the environment's choice beats the file's
        setenv("ALSOFT_LOGLEVEL", "0", 1);
        ASSERT_TRUE(testing::WriteTone(*dir_ / "tone.wav", 0.3));
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*dir_);
        delete dir_;
    }

    // Plays the tone once with the listener and emitter placed as given, and measures the
    // written file once the device is closed.
    static Levels Record(Vec3 listener, Vec3 emitter) {
        {
            SoundLibrary lib;
            EXPECT_TRUE(lib.Add((*dir_ / "tone.wav").string()).Ok());
            SoundManager sound;
            EXPECT_TRUE(sound.HasDevice());
            sound.SetListener(listener);
            const EmitterId id = sound.CreateEmitter(emitter);
            EXPECT_EQ(sound.Play(lib, "TONE.WAV", id), PlayStatus::Played);
            for (int wait = 0; wait < 100 && sound.VoicesPlaying() > 0; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // mixed ahead: flush
        }
        SF_INFO info{};
        SNDFILE* in = sf_open((*dir_ / "out.wav").c_str(), SFM_READ, &info);
        EXPECT_NE(in, nullptr);
        if (!in) {
            return {};
        }
        EXPECT_EQ(info.channels, 2);
        std::vector<double> frames(static_cast<std::size_t>(info.frames) * 2);
        const sf_count_t got = sf_readf_double(in, frames.data(), info.frames);
        sf_close(in);
        Levels l;
        for (sf_count_t i = 0; i < got; ++i) {
            l.left +=
                frames[static_cast<std::size_t>(2 * i)] * frames[static_cast<std::size_t>(2 * i)];
            l.right += frames[static_cast<std::size_t>(2 * i + 1)] *
                       frames[static_cast<std::size_t>(2 * i + 1)];
        }
        if (got > 0) {
            l.left = std::sqrt(l.left / double(got));
            l.right = std::sqrt(l.right / double(got));
        }
        return l;
    }

    // Calls Update whenever NextCheckDelay asks, as the program's timer does, until it asks
    // no more; returns how many checks that took.
    static int CheckUntilIdle(SoundManager& sound) {
        int checks = 0;
        while (const auto delay = sound.NextCheckDelay()) {
            std::this_thread::sleep_for(*delay);
            sound.Update();
            if (++checks > 200) {
                break;
            }
        }
        return checks;
    }

    // The stretches of sound in the written file, in frames from first to last audible frame;
    // stretches less than 0.1 s apart count as one.
    static std::vector<sf_count_t> Stretches() {
        SF_INFO info{};
        SNDFILE* in = sf_open((*dir_ / "out.wav").c_str(), SFM_READ, &info);
        EXPECT_NE(in, nullptr);
        if (!in) {
            return {};
        }
        std::vector<double> frames(static_cast<std::size_t>(info.frames) * 2);
        const sf_count_t got = sf_readf_double(in, frames.data(), info.frames);
        sf_close(in);
        std::vector<sf_count_t> stretches;
        sf_count_t first = -1, last = -1;
        for (sf_count_t i = 0; i < got; ++i) {
            const double l = frames[static_cast<std::size_t>(2 * i)];
            const double r = frames[static_cast<std::size_t>(2 * i + 1)];
            if (std::max(std::abs(l), std::abs(r)) < 0.02) {
                continue;
            }
            if (first >= 0 && i - last > info.samplerate / 10) {
                stretches.push_back(last - first + 1);
                first = -1;
            }
            if (first < 0) {
                first = i;
            }
            last = i;
        }
        if (first >= 0) {
            stretches.push_back(last - first + 1);
        }
        return stretches;
    }

    static std::filesystem::path* dir_;
};
std::filesystem::path* SoundWave::dir_ = nullptr;

TEST_F(SoundWave, ASoundIsHeardFromTheSideItComesFrom) {
    // The listener faces -Z with +Y up (OpenAL's default), so +X is on its right.
    struct Case {
        const char* where;
        Vec3 emitter;
        bool louderRight;
    };
    const Case cases[] = {
        {"right", {2, 0, 0}, true},
        {"left", {-2, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const Levels l = Record({0, 0, 0}, c.emitter);
        EXPECT_GT(l.Loudest(), 0.01) << c.where << ": silence was written";
        if (c.louderRight) {
            EXPECT_GT(l.right, 2 * l.left) << c.where;
        } else {
            EXPECT_GT(l.left, 2 * l.right) << c.where;
        }
    }
}

TEST_F(SoundWave, TheNearerTheEmitterTheLouder) {
    // The program's arrangement: listener at (10, 4, -1), the sound source at X = Volume.
    const Levels v10 = Record({10, 4, -1}, {10, 4, -1});
    const Levels v5 = Record({10, 4, -1}, {5, 4, -1});
    const Levels v1 = Record({10, 4, -1}, {1, 4, -1});
    EXPECT_GT(v10.Loudest(), 0.01);
    EXPECT_GT(v10.Loudest(), 1.5 * v5.Loudest());
    EXPECT_GT(v5.Loudest(), 1.5 * v1.Loudest());
    EXPECT_GT(v1.Loudest(), 0.001); // quiet, not silent
}

TEST_F(SoundWave, OverlappingSoundsAndASoundAfterIdleAreWrittenWhole) {
    // A long sound, then a short one over it that ends first: the checks must not take the
    // long one for ended. Then, after a quiet while, the short one alone.
    ASSERT_TRUE(testing::WriteTone(*dir_ / "long.wav", 1.0, 440.0));
    ASSERT_TRUE(testing::WriteTone(*dir_ / "short.wav", 0.2, 660.0));
    {
        SoundLibrary lib;
        ASSERT_TRUE(lib.Add((*dir_ / "long.wav").string()).Ok());
        ASSERT_TRUE(lib.Add((*dir_ / "short.wav").string()).Ok());
        SoundManager sound;
        ASSERT_TRUE(sound.HasDevice());
        EXPECT_FALSE(sound.CanPause()); // a pause would spoil the file it writes
        const EmitterId id = sound.CreateEmitter();

        EXPECT_EQ(sound.Play(lib, "long.wav", id), PlayStatus::Played);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(sound.Play(lib, "short.wav", id), PlayStatus::Played);
        // No polling: a check after the long sound, and a few more if mixing lags.
        EXPECT_LE(CheckUntilIdle(sound), 5);
        EXPECT_EQ(sound.VoicesPlaying(), 0);

        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(sound.Play(lib, "short.wav", id), PlayStatus::Played);
        EXPECT_LE(CheckUntilIdle(sound), 5);
    }
    // Two stretches of sound, each as long as it should be (to within a few milliseconds).
    const std::vector<sf_count_t> stretches = Stretches();
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_NEAR(double(stretches[0]), 1.0 * 44100, 200);
    EXPECT_NEAR(double(stretches[1]), 0.2 * 44100, 200);
}

} // namespace
} // namespace tolvane::sound
