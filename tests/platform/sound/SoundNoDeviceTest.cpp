// Without an audio device the program runs on silently. OpenAL Soft reads its driver list once
// per process, so this program asks for a driver that does not exist before anything else.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sound/SoundLibrary.h"
#include "platform/sound/SoundManager.h"
#include "support/ToneFile.h"

namespace tolvane::sound {
namespace {

TEST(SoundNoDevice, EverythingWorksSilentlyAndSaysSoOnce) {
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    const auto dir = testing::FreshDir("sound-nodevice");
    ASSERT_TRUE(testing::WriteTone(dir / "beep.wav", 0.05));
    testing::WriteText(dir / "junk.wav", "no sound in here");
    SoundLibrary lib;
    ASSERT_TRUE(lib.Add((dir / "beep.wav").string()).Ok());
    ASSERT_TRUE(lib.Add((dir / "junk.wav").string()).Ok());

    ::testing::internal::CaptureStderr();
    {
        SoundManager first;
        SoundManager second;
        EXPECT_FALSE(first.HasDevice());
        EXPECT_FALSE(second.HasDevice());
        first.SetListener({10, 4, -1}, {0, 0, 1});
        first.SetMasterVolume(0.5f);
        const EmitterId speaker = first.CreateEmitter({4, 4, -1});
        first.SetEmitterPosition(speaker, {7, 4, -1});
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(first.Play(lib, "BEEP.wav", speaker), PlayStatus::Muted);
        }
        // The file's own fault is still told apart from the missing device.
        EXPECT_EQ(first.Play(lib, "junk.wav", speaker), PlayStatus::Undecodable);
        EXPECT_EQ(first.Play(lib, "none.wav", speaker), PlayStatus::NoSuchSample);
        first.StopAll();
        EXPECT_EQ(first.VoicesPlaying(), 0);
        EXPECT_EQ(first.SourcesAllocated(), 0);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no audio device"), std::string::npos) << said;
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tolvane::sound
