#pragma once
// Plays the library's samples through OpenAL Soft: one listener, emitters at positions that the
// caller keeps up to date (it copies them from scene objects), at most kMaxVoices sounds at
// once. Sounds fade with distance from the listener (OpenAL's inverse-distance model with
// reference distance 1: full level up to one unit, a ninth of it at nine units).
//
// When no audio device opens, everything still works and nothing is heard; the first such
// manager of the process says so in one line on stderr. Samples are still decoded, so a
// sample that is no sound fails the same way with or without a device.
//
// Playing never waits for the sound: OpenAL mixes on its own thread. Sources whose sound has
// ended are taken back for the next sound, so however many sounds are played, no more than
// kMaxVoices sources ever exist.
//
// That mixing thread runs all the time while the device runs, silence or not. So the device is
// paused whenever nothing plays (where OpenAL Soft can pause it, and except its wave writer,
// which a pause would spoil) and resumed by Play before the sound starts. Nothing here watches the
// clock: the owner asks NextCheckDelay when to call Update next, and Update pauses the device once
// the last sound has ended. An owner that never calls Update only keeps the device running, as a
// device that cannot pause does.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sound/SoundLibrary.h"

namespace tolvane::sound {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

using EmitterId = std::size_t;

enum class PlayStatus {
    Played,       // started (or, for a sample without frames, nothing to hear)
    Muted,        // decoded fine, but there is no audio device
    NoSuchSample, // no sample of that name or id: nothing is heard
    Undecodable,  // the sample's file holds no sound libsndfile can read
};

class SoundManager {
public:
    static constexpr int kMaxVoices = 32;

    // Opens the default audio device (OpenAL Soft's choice, see ALSOFT_DRIVERS).
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    bool HasDevice() const { return context_ != nullptr; }
    // Whether the device can be paused while nothing plays, and whether it is paused now.
    bool CanPause() const { return pauseDevice_ != nullptr; }
    bool DevicePaused() const { return paused_; }

    // Where the listener is and which way it faces; `up` completes its orientation, so that a
    // sound at forward x up is heard on the right.
    void SetListener(Vec3 position, Vec3 forward = {0, 0, -1}, Vec3 up = {0, 1, 0});
    // Overall level, 0 (silent) to 1 (full); values outside are clamped, NaN is ignored.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

    // An emitter is a point sounds come from. Sounds already playing follow its moves.
    EmitterId CreateEmitter(Vec3 position = {});
    void SetEmitterPosition(EmitterId emitter, Vec3 position);
    Vec3 EmitterPosition(EmitterId emitter) const;

    // Plays the first sample of that name (without regard to case) from the emitter. `loops`
    // above 1 repeats the sound until StopAll; 0 and 1 play it once. When all voices are busy
    // the oldest sound stops to make room.
    PlayStatus Play(const SoundLibrary& library, std::string_view name, EmitterId emitter,
                    int loops = 0);
    PlayStatus Play(const SoundLibrary& library, SampleId id, EmitterId emitter, int loops = 0);
    void StopAll();

    // Takes back the sources whose sound has ended and frees decoded data of samples that
    // were reloaded; pauses the device when nothing has played for a short while (kTail).
    void Update();
    // When Update has something to do next: at the end of the longest sound playing (plus
    // kTail), or, with nothing playing, when the device may be paused; at most kMaxCheck
    // ahead (a looping sound never ends by itself). Nothing when the device is paused or
    // cannot pause and nothing plays: then only the next Play brings more to do.
    std::optional<std::chrono::milliseconds> NextCheckDelay() const;

    // The device runs on this long after the last sound has ended, so that what the output
    // still holds of it is heard before the device stops.
    static constexpr std::chrono::milliseconds kTail{250};
    static constexpr std::chrono::milliseconds kMaxCheck{1000};

    // Sounds currently playing, and sources created so far (never above kMaxVoices).
    int VoicesPlaying();
    int SourcesAllocated() const { return static_cast<int>(voices_.size()); }

private:
    using Clock = std::chrono::steady_clock;
    struct Voice {
        unsigned source = 0;
        bool active = false;
        EmitterId emitter = 0;
        unsigned buffer = 0;
        std::uint64_t startedAt = 0;
        Clock::time_point endsAt{}; // Clock::time_point::max() while it loops
    };
    struct Decoded {
        std::shared_ptr<const SampleBytes> keep; // keeps the key below from being reused
        unsigned buffer = 0;                     // 0 without device or without frames
        bool decodable = false;
        double seconds = 0; // how long the sound lasts
    };

    const Decoded& DecodedFor(const Sample& sample);
    Voice* FreeVoice();
    void ApplyListener();
    void Reclaim();
    void Resume();

    void* device_ = nullptr;  // ALCdevice*
    void* context_ = nullptr; // ALCcontext*
    float masterVolume_ = 1.0f;
    Vec3 listenerPos_{};
    Vec3 listenerForward_{0, 0, -1};
    Vec3 listenerUp_{0, 1, 0};
    std::vector<Vec3> emitters_;
    std::vector<Voice> voices_;
    std::unordered_map<const SampleBytes*, Decoded> decoded_;
    std::uint64_t playCounter_ = 0;
    void* pauseDevice_ = nullptr;  // alcDevicePauseSOFT, when the device has it
    void* resumeDevice_ = nullptr; // alcDeviceResumeSOFT
    bool paused_ = false;
    Clock::time_point quietFrom_{}; // when the device may be paused, if nothing plays
};

} // namespace tolvane::sound
