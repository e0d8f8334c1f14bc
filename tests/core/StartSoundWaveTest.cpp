// The start sound as a user hears it: the deferred start runs on the program's windows with
// OpenAL Soft's wave writer as the audio device, and the written file is measured once the
// main window (and with it the device) is gone.
//
// OpenAL Soft reads its configuration once per process, before the first device opens, so
// this program selects the wave writer in SetUpTestSuite and no other test may run in it.
#include "support/Windows.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace tolvane {
namespace {

constexpr double kToneSeconds = 0.3;

class StartSoundWave : public test::Windows {
protected:
    static void SetUpTestSuite() {
        dir_ = new std::filesystem::path(sound::testing::FreshDir("startsoundwave"));
        const auto conf = *dir_ / "alsoft.conf";
        sound::testing::WriteText(conf, "[general]\ndrivers = wave\nchannels = stereo\n"
                                        "sample-type = int16\nfrequency = 44100\n"
                                        "hrtf = false\n[wave]\nfile = " +
                                            (*dir_ / "out.wav").string() + "\n");
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_LOGLEVEL", "0", 1);
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*dir_);
        delete dir_;
    }

    // Seconds of the written file in which something is heard (10 ms blocks above a floor).
    static double HeardSeconds() {
        SF_INFO info{};
        SNDFILE* in = sf_open((*dir_ / "out.wav").c_str(), SFM_READ, &info);
        EXPECT_NE(in, nullptr);
        if (!in)
            return -1;
        std::vector<double> frames(static_cast<std::size_t>(info.frames * info.channels));
        const sf_count_t got = sf_readf_double(in, frames.data(), info.frames);
        sf_close(in);
        const sf_count_t block = info.samplerate / 100;
        int heard = 0;
        for (sf_count_t b = 0; b + block <= got; b += block) {
            double sum = 0;
            for (sf_count_t i = b * info.channels; i < (b + block) * info.channels; ++i)
                sum += frames[static_cast<std::size_t>(i)] * frames[static_cast<std::size_t>(i)];
            if (std::sqrt(sum / double(block * info.channels)) > 0.002)
                ++heard;
        }
        return heard / 100.0;
    }

    static std::filesystem::path* dir_;
};
std::filesystem::path* StartSoundWave::dir_ = nullptr;

TEST_F(StartSoundWave, IsHeardOnceWhenTheVolumeIsOnAndNotAtAllWhenOff) {
    struct Row {
        const char* volume;
        bool heard;
    } rows[] = {{"4", true}, {"0", false}, {"10", true}};
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.volume);
        Fresh("case" + std::to_string(++n) + ".sqlite3");
        const auto intro = *dir_ / "2 sounds" / "intro.wav";
        std::filesystem::create_directories(intro.parent_path());
        ASSERT_TRUE(sound::testing::WriteTone(intro, kToneSeconds));
        ASSERT_TRUE(mainScene->GLSoundLibrary1.Add(intro.string()).Ok());
        ASSERT_TRUE(mainScene->GLSMBASS1.HasDevice());
        Settings[Setting::Volume] = Cell(r.volume);

        InstallSoundHandlers(*form1, *mainScene);
        InstallDeferredStart(Both());
        form1->ShowOBJTimer1->OnTimer.Dispatch();
        form1->ShowOBJTimer1->OnTimer.Dispatch(); // a second tick changes nothing
        test::RunFor(50);
        for (int wait = 0; wait < 100 && mainScene->GLSMBASS1.VoicesPlaying() > 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // mixed ahead: flush
        Drop();                                                      // closes the device

        const double heard = HeardSeconds();
        if (r.heard) {
            EXPECT_GT(heard, kToneSeconds - 0.05);
            EXPECT_LT(heard, kToneSeconds + 0.05) << "heard more than once";
        } else {
            EXPECT_EQ(heard, 0);
        }
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(StartSoundWave, ASiblingRequestIsHeardOnce) {
    const auto file = *dir_ / "sibling" / "ping.wav";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(sound::testing::WriteTone(file, kToneSeconds));
    mainScene->speaker1->SetPositionX(4);
    RegWriteString(SoundRequestKey, "soundname", file.string(), HKEY_CURRENT_USER);
    RegWriteString(SoundRequestKey, "soundnamekort", "ping.wav", HKEY_CURRENT_USER);
    RegWriteInteger(SoundRequestKey, "autosound", 1, HKEY_CURRENT_USER);

    InstallSoundHandlers(*form1, *mainScene);
    form1->SoundTimer1->SetInterval(30); // several ticks while it plays
    form1->SoundTimer1->SetEnabled(true);
    test::RunFor(kToneSeconds * 1000 + 200);
    form1->SoundTimer1->SetEnabled(false);
    EXPECT_EQ(RegReadInteger(SoundRequestKey, "autosound", HKEY_CURRENT_USER), 0);
    for (int wait = 0; wait < 100 && mainScene->GLSMBASS1.VoicesPlaying() > 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Drop();

    const double heard = HeardSeconds();
    EXPECT_GT(heard, kToneSeconds - 0.05);
    EXPECT_LT(heard, kToneSeconds + 0.05) << "heard more than once";
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tolvane
