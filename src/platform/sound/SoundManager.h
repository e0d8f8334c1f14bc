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
#include <cstddef>
#include <cstdint>
#include <memory>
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
    // were reloaded. Play does this itself; calling it from a timer only frees memory sooner.
    void Update();

    // Sounds currently playing, and sources created so far (never above kMaxVoices).
    int VoicesPlaying();
    int SourcesAllocated() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        unsigned source = 0;
        bool active = false;
        EmitterId emitter = 0;
        unsigned buffer = 0;
        std::uint64_t startedAt = 0;
    };
    struct Decoded {
        std::shared_ptr<const SampleBytes> keep; // keeps the key below from being reused
        unsigned buffer = 0;                     // 0 without device or without frames
        bool decodable = false;
    };

    const Decoded& DecodedFor(const Sample& sample);
    Voice* FreeVoice();
    void ApplyListener();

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
};

} // namespace tolvane::sound
