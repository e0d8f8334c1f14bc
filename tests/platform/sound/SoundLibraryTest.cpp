// The sound library's naming, lookup and failure rules, and playing through the null audio
// device that the test environment selects.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/sound/SampleDecoder.h"
#include "platform/sound/SoundLibrary.h"
#include "platform/sound/SoundManager.h"
#include "support/ToneFile.h"

namespace tolvane::sound {
namespace {

using testing::FreshDir;
using testing::WriteText;
using testing::WriteTone;

TEST(SoundLibrary, NamesAreFileNamesWithoutFolders) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"2 sounds\\intro.wav", "intro.wav"},
        {"2 sounds/intro.wav", "intro.wav"},
        {"C:\\Keys\\2 sounds\\Beep.WAV", "Beep.WAV"},
        {"/home/u/mixed\\dir/click.ogg", "click.ogg"},
        {"plain.mp3", "plain.mp3"},
        {"folder\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundLibrary::SampleName(c.path), c.name) << c.path;
    }
}

class SoundLibraryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Mixed but not heard; set before the first device opens, which reads it once.
        setenv("ALSOFT_DRIVERS", "null", 1);
        dir_ = FreshDir("soundlib");
        std::filesystem::create_directories(dir_ / "2 sounds");
        std::filesystem::create_directories(dir_ / "other");
        ASSERT_TRUE(WriteTone(dir_ / "2 sounds" / "intro.wav", 0.05));
        ASSERT_TRUE(WriteTone(dir_ / "other" / "INTRO.wav", 0.10));
        WriteText(dir_ / "2 sounds" / "garbage.wav", "this is not a sound file at all");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string P(const std::string& rel) const { return dir_.string() + "/" + rel; }

    std::filesystem::path dir_;
};

TEST_F(SoundLibraryFiles, LookupIgnoresCaseAndTheFirstOfEqualNamesWins) {
    SoundLibrary lib;
    const AddResult first = lib.Add(P("2 sounds\\intro.wav")); // "\" as the key file writes it
    const AddResult second = lib.Add(P("other/INTRO.wav"));
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(lib.Count(), 2u);
    EXPECT_EQ(lib.At(first.id).name, "intro.wav");
    EXPECT_EQ(lib.At(second.id).name, "INTRO.wav");
    for (const char* name : {"intro.wav", "Intro.wav", "INTRO.WAV"}) {
        EXPECT_EQ(lib.Find(name), first.id) << name;
    }
    EXPECT_FALSE(lib.Find("intro").has_value());
    EXPECT_FALSE(lib.Find("").has_value());
}

TEST_F(SoundLibraryFiles, OnlyAFileThatCannotBeOpenedFailsToAdd) {
    struct Case {
        std::string path;
        AddStatus status;
    };
    const Case cases[] = {
        {P("2 sounds/intro.wav"), AddStatus::Added},
        {P("2 SOUNDS\\Intro.WAV"), AddStatus::Added},  // folders and name matched without case
        {P("2 sounds/garbage.wav"), AddStatus::Added}, // opens: its failure comes when played
        {P("2 sounds/missing.wav"), AddStatus::CannotOpen},
        {P("2 sounds"), AddStatus::CannotOpen}, // a folder is no file
        {"", AddStatus::CannotOpen},
    };
    SoundLibrary lib;
    for (const Case& c : cases) {
        EXPECT_EQ(lib.Add(c.path).status, c.status) << c.path;
    }
    EXPECT_EQ(lib.Count(), 3u); // failed adds leave no sample behind
}

TEST_F(SoundLibraryFiles, AddOrReloadKeepsOneSampleForOnePathAndPlaysThatFile) {
    SoundLibrary lib;
    ASSERT_TRUE(lib.Add(P("2 sounds/intro.wav")).Ok());
    const AddResult request = lib.AddOrReload(P("other/INTRO.wav"));
    ASSERT_TRUE(request.Ok());
    EXPECT_NE(request.id, 0u); // its own sample, though the name finds the earlier one
    EXPECT_EQ(lib.Find("intro.wav"), 0u);

    ASSERT_TRUE(WriteTone(dir_ / "other" / "INTRO.wav", 0.20)); // the file changes
    const AddResult again = lib.AddOrReload(P("other\\INTRO.wav"));
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.id, request.id);
    EXPECT_EQ(lib.Count(), 2u);
    const auto pcm = DecodeMono(*lib.At(again.id).data);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->mono.size(), 8820u); // the new content: 0.2 s at 44.1 kHz

    EXPECT_EQ(lib.AddOrReload(P("other/gone.wav")).status, AddStatus::CannotOpen);
    EXPECT_EQ(lib.Count(), 2u);
}

TEST_F(SoundLibraryFiles, KeysNamingOneUnchangedFileShareItsBytes) {
    struct Case {
        const char* what;
        std::string first, second;
        bool rewriteBetween;
        bool shared;
        size_t secondFrames; // at 44.1 kHz
    };
    const Case cases[] = {
        {"the same path text twice", P("2 sounds/intro.wav"), P("2 sounds/intro.wav"), false, true,
         2205},
        {"the file changed between the two", P("2 sounds/intro.wav"), P("2 sounds/intro.wav"), true,
         false, 3087},
        {"another path text for the same file", P("2 sounds/intro.wav"), P("2 sounds\\intro.wav"),
         false, false, 2205},
        {"another file", P("2 sounds/intro.wav"), P("other/INTRO.wav"), false, false, 4410},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteTone(dir_ / "2 sounds" / "intro.wav", 0.05));
        SoundLibrary lib;
        ASSERT_TRUE(lib.Add(c.first).Ok());
        if (c.rewriteBetween) {
            ASSERT_TRUE(WriteTone(dir_ / "2 sounds" / "intro.wav", 0.07));
        }
        const AddResult second = lib.Add(c.second);
        ASSERT_TRUE(second.Ok());
        EXPECT_EQ(second.id, 1u);
        EXPECT_EQ(lib.At(0).data.get() == lib.At(1).data.get(), c.shared);
        // Either way each sample holds what its file held when it was added.
        const auto pcm = DecodeMono(*lib.At(1).data);
        ASSERT_TRUE(pcm);
        EXPECT_EQ(pcm->mono.size(), c.secondFrames);
    }
}

// A file read beforehand is added as Add would add it; one said to be unchanged since an
// earlier read is shared only when the library holds that read, and read now otherwise.
TEST_F(SoundLibraryFiles, AFileReadBeforehandIsAddedAsAddWould) {
    const std::string path = P("2 sounds/intro.wav");
    const SampleFile read = SoundLibrary::ReadFile(&SoundLibrary::ResolvePath, path);
    ASSERT_EQ(read.status, AddStatus::Added);
    ASSERT_TRUE(read.data);
    const SampleFile unchanged =
        SoundLibrary::ReadFile(&SoundLibrary::ResolvePath, path, &read.identity);
    EXPECT_EQ(unchanged.status, AddStatus::Added);
    EXPECT_FALSE(unchanged.data);
    FileIdentity other = read.identity;
    other.size += 1;
    EXPECT_TRUE(SoundLibrary::ReadFile(&SoundLibrary::ResolvePath, path, &other).data);

    SoundLibrary lib;
    // Nothing read before in this library: the file is read now.
    const AddResult first = lib.Add(unchanged);
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(lib.At(first.id).data);
    EXPECT_EQ(*lib.At(first.id).data, *read.data);
    // Now it holds that read: the next key shares it.
    const AddResult second = lib.Add(unchanged);
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(lib.At(second.id).data.get(), lib.At(first.id).data.get());
    // A failed read is the same failure.
    EXPECT_EQ(lib.Add(SoundLibrary::ReadFile(&SoundLibrary::ResolvePath, P("gone.wav"))).status,
              AddStatus::CannotOpen);
    EXPECT_EQ(lib.Count(), 2u);
}

// Bytes this process has read from files so far.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string field;
    long long value = 0;
    while (io >> field >> value)
        if (field == "rchar:")
            return value;
    return -1;
}

TEST_F(SoundLibraryFiles, KeysNamingOneUnchangedFileReadItOnce) {
    ASSERT_TRUE(WriteTone(dir_ / "2 sounds" / "long.wav", 5.0)); // about 440 kB
    const auto size =
        static_cast<long long>(std::filesystem::file_size(dir_ / "2 sounds" / "long.wav"));
    SoundLibrary lib;
    const long long before = BytesRead();
    ASSERT_GE(before, 0);
    for (int key = 0; key < 20; ++key)
        ASSERT_TRUE(lib.Add(P("2 sounds/long.wav")).Ok());
    EXPECT_LT(BytesRead() - before, 2 * size);
    EXPECT_EQ(lib.At(0).data.get(), lib.At(19).data.get());
}

TEST_F(SoundLibraryFiles, DecodesTheFormatsLibsndfileWrites) {
    struct Case {
        const char* file;
        int format;
    };
    const Case cases[] = {
        {"t.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"t.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"t.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"t.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    for (const Case& c : cases) {
        if (!WriteTone(dir_ / c.file, 0.5, 440.0, c.format, 2)) {
            ADD_FAILURE() << "libsndfile cannot write " << c.file;
            continue;
        }
        SoundLibrary lib;
        const AddResult added = lib.Add(P(c.file));
        ASSERT_TRUE(added.Ok()) << c.file;
        const auto pcm = DecodeMono(*lib.At(added.id).data);
        ASSERT_TRUE(pcm) << c.file;
        EXPECT_EQ(pcm->sampleRate, 44100) << c.file;
        // Lossy encoders pad or trim a little; the tone is there and near full length.
        EXPECT_GT(pcm->mono.size(), 20000u) << c.file;
        int peak = 0;
        for (std::int16_t s : pcm->mono) {
            peak = std::max(peak, std::abs(int(s)));
        }
        EXPECT_GT(peak, 8000) << c.file; // stereo 0.5 sine mixed down stays about 16383
    }
}

// The null device is enough to see what playing does with samples and sources.
TEST_F(SoundLibraryFiles, PlayingReportsEachKindOfSample) {
    SoundLibrary lib;
    ASSERT_TRUE(lib.Add(P("2 sounds/intro.wav")).Ok());
    ASSERT_TRUE(lib.Add(P("2 sounds/garbage.wav")).Ok());
    SoundManager sound;
    ASSERT_TRUE(sound.HasDevice());
    const EmitterId speaker = sound.CreateEmitter({10, 4, -1});
    struct Case {
        const char* name;
        PlayStatus status;
    };
    const Case cases[] = {
        {"Intro.wav", PlayStatus::Played},         {"garbage.wav", PlayStatus::Undecodable},
        {"garbage.wav", PlayStatus::Undecodable}, // and again: the result is kept
        {"nothing.wav", PlayStatus::NoSuchSample}, {"", PlayStatus::NoSuchSample},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sound.Play(lib, c.name, speaker), c.status) << c.name;
    }
    EXPECT_EQ(sound.Play(lib, SampleId{99}, speaker), PlayStatus::NoSuchSample);
}

TEST_F(SoundLibraryFiles, SourcesStayBoundedAndFinishedOnesAreFreed) {
    ASSERT_TRUE(WriteTone(dir_ / "long.wav", 2.0));
    SoundLibrary lib;
    ASSERT_TRUE(lib.Add(P("long.wav")).Ok());
    ASSERT_TRUE(lib.Add(P("2 sounds/intro.wav")).Ok());
    SoundManager sound;
    ASSERT_TRUE(sound.HasDevice());
    const EmitterId speaker = sound.CreateEmitter();

    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(sound.Play(lib, "long.wav", speaker), PlayStatus::Played) << i;
        ASSERT_LE(sound.SourcesAllocated(), SoundManager::kMaxVoices);
    }
    EXPECT_EQ(sound.VoicesPlaying(), SoundManager::kMaxVoices); // the newest 32 play on

    sound.StopAll();
    EXPECT_EQ(sound.VoicesPlaying(), 0);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(sound.Play(lib, "intro.wav", speaker), PlayStatus::Played);
    }
    // A 50 ms sound is over well within a second; its source goes back to the pool.
    for (int wait = 0; wait < 100 && sound.VoicesPlaying() > 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(sound.VoicesPlaying(), 0);
    EXPECT_LE(sound.SourcesAllocated(), SoundManager::kMaxVoices);
}

} // namespace
} // namespace tolvane::sound
