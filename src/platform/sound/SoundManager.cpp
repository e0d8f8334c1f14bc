/*
 * Plays samples through one OpenAL device and context per manager, mapping each sample's bytes to
 * a decoded OpenAL buffer and each sound to a pooled source (a voice). Play finds or decodes the
 * buffer, takes a free voice or the oldest one, resumes a paused device and records when the sound
 * ends. Update takes back ended voices and unused buffers, and pauses the device once nothing
 * plays and quietFrom_ has passed. NextCheckDelay tells the owner when Update next has work.
 * OpenAL calls are preceded by MakeCurrent because the current context is shared by the whole
 * process.
 */
#include "platform/sound/SoundManager.h"

#include "platform/report/Report.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

#include "platform/sound/SampleDecoder.h"

namespace tolvane::sound {

namespace {

// device_ and context_ are stored as void* in the header, and these casts turn them back.
ALCdevice* AsDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* AsContext(void* p) {
    return static_cast<ALCcontext*>(p);
}

void SayNoDeviceOnce() {
    // Shared by every manager in the process. exchange lets only the first failing caller report,
    // even when two threads fail together.
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) {
        ReportOnStderr("tolvane: no audio device could be opened, sounds are off");
    }
}

// Each manager has its own context; the calls below act on whichever one is current.
bool MakeCurrent(void* context) {
    // A null context means no device, and callers then skip all OpenAL work.
    if (!context) {
        return false;
    }
    if (alcGetCurrentContext() != AsContext(context)) {
        alcMakeContextCurrent(AsContext(context));
    }
    return true;
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// OpenAL Soft's wave writer (ALSOFT_DRIVERS=wave, which records to a file) fixes up its file
// header whenever it stops and then goes on writing over that header: pausing it would spoil
// the recording, so it runs as long as it is open.
// The device opened is the default one; its own specifier only says "OpenAL Soft", the
// default's names the driver.
bool WritesAFile(ALCdevice* device) {
    constexpr std::string_view kWaveWriter = "Wave File Writer";
    const ALCchar* own = alcGetString(device, ALC_DEVICE_SPECIFIER);
    const ALCchar* byDefault = alcGetString(nullptr, ALC_DEFAULT_ALL_DEVICES_SPECIFIER);
    // Comparing as string_view compares the text, not the pointers.
    return (own && own == kWaveWriter) || (byDefault && byDefault == kWaveWriter);
}

void SetSourcePosition(ALuint source, Vec3 p) {
    alSource3f(source, AL_POSITION, p.x, p.y, p.z);
}

} // namespace

SoundManager::SoundManager() {
    // nullptr asks for the default device.
    ALCdevice* device = alcOpenDevice(nullptr);
    // No effect slot is ever used: without auxiliary sends the context makes no send buffers
    // for its voices (about 0.8 MB).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
    // On any failure device_ and context_ stay null, which every later MakeCurrent reports as no
    // device.
    if (context && alcMakeContextCurrent(context) == ALC_TRUE) {
        device_ = device;
        context_ = context;
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        ApplyListener();
        // Both the extension and both functions are required; otherwise pauseDevice_ stays null
        // and the device always runs.
        if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE &&
            !WritesAFile(device)) {
            pauseDevice_ = alcGetProcAddress(device, "alcDevicePauseSOFT");
            resumeDevice_ = alcGetProcAddress(device, "alcDeviceResumeSOFT");
            if (!pauseDevice_ || !resumeDevice_) {
                pauseDevice_ = resumeDevice_ = nullptr;
            }
        }
        // quietFrom_ is still the clock's epoch, which is already past, so a pausable device
        // pauses at once.
        Update(); // nothing plays yet: no mixing until the first sound
        return;
    }
    if (context) {
        alcDestroyContext(context);
    }
    if (device) {
        alcCloseDevice(device);
    }
    SayNoDeviceOnce();
}

SoundManager::~SoundManager() {
    if (!MakeCurrent(context_)) {
        return;
    }
    for (Voice& v : voices_) {
        // Each buffer is detached and its source deleted before any buffer is deleted, since
        // OpenAL refuses to delete a buffer a source still uses.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (auto& [key, d] : decoded_) {
        if (d.buffer != 0) {
            alDeleteBuffers(1, &d.buffer);
        }
    }
    // The context stops being current before it is destroyed, and the device closes last.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(context_));
    alcCloseDevice(AsDevice(device_));
}

void SoundManager::ApplyListener() {
    if (!MakeCurrent(context_)) {
        return;
    }
    alListener3f(AL_POSITION, listenerPos_.x, listenerPos_.y, listenerPos_.z);
    // OpenAL takes the "at" vector followed by the "up" vector.
    const ALfloat orientation[6] = {listenerForward_.x, listenerForward_.y, listenerForward_.z,
                                    listenerUp_.x,      listenerUp_.y,      listenerUp_.z};
    alListenerfv(AL_ORIENTATION, orientation);
    // Listener gain scales every source, which makes it the master volume.
    alListenerf(AL_GAIN, masterVolume_);
}

void SoundManager::SetListener(Vec3 position, Vec3 forward, Vec3 up) {
    // One non-finite value discards the whole call and keeps the previous listener.
    if (!Finite(position) || !Finite(forward) || !Finite(up)) {
        return;
    }
    listenerPos_ = position;
    listenerForward_ = forward;
    listenerUp_ = up;
    ApplyListener();
}

void SoundManager::SetMasterVolume(float volume) {
    if (std::isnan(volume)) {
        return;
    }
    // For example, 1.5 becomes 1 and -0.2 becomes 0.
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyListener();
}

EmitterId SoundManager::CreateEmitter(Vec3 position) {
    // Ids are indices and are never removed or reused. A non-finite position is stored as the
    // origin.
    emitters_.push_back(Finite(position) ? position : Vec3{});
    return emitters_.size() - 1;
}

void SoundManager::SetEmitterPosition(EmitterId emitter, Vec3 position) {
    // The position is stored even without a device, so a later Play starts there.
    if (emitter >= emitters_.size() || !Finite(position)) {
        return;
    }
    emitters_[emitter] = position;
    if (!MakeCurrent(context_)) {
        return;
    }
    for (const Voice& v : voices_) {
        // Inactive voices keep their last emitter, so they must be skipped.
        if (v.active && v.emitter == emitter) {
            SetSourcePosition(v.source, position);
        }
    }
}

Vec3 SoundManager::EmitterPosition(EmitterId emitter) const {
    // An unknown emitter sounds from the origin.
    return emitter < emitters_.size() ? emitters_[emitter] : Vec3{};
}

const SoundManager::Decoded& SoundManager::DecodedFor(const Sample& sample) {
    // Keyed by the bytes' address, so samples sharing bytes share one buffer. keep holds the bytes
    // so that address cannot be reused while the entry lives.
    const auto found = decoded_.find(sample.data.get());
    if (found != decoded_.end()) {
        return found->second;
    }
    Decoded d;
    d.keep = sample.data;
    // Decoding goes ahead even without a context, so an undecodable file fails the same way either
    // way.
    MakeCurrent(context_);
    const auto pcm = sample.data ? DecodeMono(*sample.data) : std::nullopt;
    d.decodable = pcm.has_value();
    // For example, 88200 frames at 44100 Hz gives 2.0 s. A rate of 0 leaves 0.
    if (pcm && pcm->sampleRate > 0) {
        d.seconds = double(pcm->mono.size()) / double(pcm->sampleRate);
    }
    if (pcm && context_ && !pcm->mono.empty()) {
        // Clears any earlier error so the check below covers only these two calls.
        alGetError();
        alGenBuffers(1, &d.buffer);
        alBufferData(d.buffer, AL_FORMAT_MONO16, pcm->mono.data(),
                     static_cast<ALsizei>(pcm->mono.size() * sizeof(std::int16_t)),
                     pcm->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            // A rate or size OpenAL refuses: as unplayable as a file that is no sound.
            alDeleteBuffers(1, &d.buffer);
            d.buffer = 0;
            d.decodable = false;
        }
    }
    // Failures are cached too, so the same bytes are decoded only once.
    return decoded_.emplace(sample.data.get(), std::move(d)).first->second;
}

PlayStatus SoundManager::Play(const SoundLibrary& library, std::string_view name, EmitterId emitter,
                              int loops) {
    const auto id = library.Find(name);
    if (!id) {
        return PlayStatus::NoSuchSample;
    }
    return Play(library, *id, emitter, loops);
}

PlayStatus SoundManager::Play(const SoundLibrary& library, SampleId id, EmitterId emitter,
                              int loops) {
    if (id >= library.Count()) {
        return PlayStatus::NoSuchSample;
    }
    const Decoded& d = DecodedFor(library.At(id));
    // Checked before the device, so Undecodable is reported even without one.
    if (!d.decodable) {
        return PlayStatus::Undecodable;
    }
    if (!MakeCurrent(context_)) {
        return PlayStatus::Muted;
    }
    // With a context, a decodable entry without a buffer can only be one without frames.
    if (d.buffer == 0) {
        return PlayStatus::Played; // a file without frames: nothing to hear
    }
    // Ended sounds are taken back first, so they free a voice instead of the oldest sound being
    // cut.
    Reclaim();
    Voice* voice = FreeVoice();
    if (!voice) {
        return PlayStatus::Muted; // OpenAL gave no source at all
    }
    // Resuming before alSourcePlay keeps the sound from starting into a paused device.
    Resume();
    const Clock::time_point now = Clock::now();
    // For example, a 2.0 s sound started at t ends at t+2 s and pushes quietFrom_ to at least
    // t+2.25 s. A looping sound never moves quietFrom_.
    voice->endsAt = loops > 1 ? Clock::time_point::max()
                              : now + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(d.seconds));
    if (loops <= 1) {
        quietFrom_ = std::max(quietFrom_, voice->endsAt + kTail);
    }
    voice->active = true;
    voice->emitter = emitter;
    voice->buffer = d.buffer;
    // A counter rather than a time: strictly increasing, so the oldest voice is never a tie.
    voice->startedAt = ++playCounter_;
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(d.buffer));
    // Positions are in world space, not relative to the listener.
    alSourcei(voice->source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcei(voice->source, AL_LOOPING, loops > 1 ? AL_TRUE : AL_FALSE);
    alSourcef(voice->source, AL_GAIN, 1.0f);
    SetSourcePosition(voice->source, EmitterPosition(emitter));
    alSourcePlay(voice->source);
    return PlayStatus::Played;
}

SoundManager::Voice* SoundManager::FreeVoice() {
    for (Voice& v : voices_) {
        if (!v.active) {
            return &v;
        }
    }
    // Grows up to kMaxVoices. If OpenAL cannot make another source, an existing voice is taken
    // instead.
    if (voices_.size() < static_cast<std::size_t>(kMaxVoices)) {
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            voices_.push_back(Voice{source});
            return &voices_.back();
        }
    }
    if (voices_.empty()) {
        return nullptr;
    }
    // All busy: the sound that has played longest makes room for the new one.
    Voice& oldest =
        *std::min_element(voices_.begin(), voices_.end(),
                          [](const Voice& a, const Voice& b) { return a.startedAt < b.startedAt; });
    // Play marks it active again right after.
    alSourceStop(oldest.source);
    alSourcei(oldest.source, AL_BUFFER, 0);
    oldest.active = false;
    return &oldest;
}

void SoundManager::StopAll() {
    if (!MakeCurrent(context_)) {
        return;
    }
    for (Voice& v : voices_) {
        alSourceStop(v.source);
    }
    // Lets the Update below pause at once, since its Reclaim sees the stopped sources as inactive.
    quietFrom_ = Clock::now(); // cut short on purpose: no tail to wait for
    Update();
}

void SoundManager::Resume() {
    // paused_ is only set where both functions were found, so resumeDevice_ is set here.
    if (paused_) {
        reinterpret_cast<LPALCDEVICERESUMESOFT>(resumeDevice_)(AsDevice(device_));
        paused_ = false;
    }
}

void SoundManager::Update() {
    Reclaim();
    // Nothing to do: the device cannot pause, is already paused, or is still within its tail.
    if (!pauseDevice_ || paused_ || Clock::now() < quietFrom_) {
        return;
    }
    // Looping voices stay active and keep the device running.
    if (std::none_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; })) {
        reinterpret_cast<LPALCDEVICEPAUSESOFT>(pauseDevice_)(AsDevice(device_));
        paused_ = true;
    }
}

std::optional<std::chrono::milliseconds> SoundManager::NextCheckDelay() const {
    using std::chrono::milliseconds;
    if (!context_) {
        return std::nullopt;
    }
    const Clock::time_point now = Clock::now();
    const auto until = [now](Clock::time_point t) {
        if (t <= now) {
            return milliseconds{0};
        }
        // For example, 1.85 s ahead is capped to 1000 ms.
        if (t - now >= kMaxCheck) {
            return kMaxCheck;
        }
        // Rounded up: a check that comes early finds the sound still playing.
        return std::chrono::ceil<milliseconds>(t - now);
    };
    bool playing = false;
    Clock::time_point latest = now;
    for (const Voice& v : voices_) {
        if (v.active) {
            playing = true;
            latest = std::max(latest, v.endsAt);
        }
    }
    if (playing) {
        // A looping sound never ends, so the owner checks again after kMaxCheck.
        if (latest == Clock::time_point::max()) {
            return kMaxCheck;
        }
        // Mixing runs a little behind the clock: a sound found still playing is looked at
        // again shortly.
        return std::max(until(latest + kTail), milliseconds{10});
    }
    // Nothing plays but the device still runs: at quietFrom_, Update can pause it.
    if (pauseDevice_ && !paused_) {
        return until(quietFrom_);
    }
    return std::nullopt;
}

void SoundManager::Reclaim() {
    // Without a context, voices are left alone, but unused entries are still dropped.
    if (MakeCurrent(context_)) {
        for (Voice& v : voices_) {
            if (!v.active) {
                continue;
            }
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // Any state other than playing or paused counts as ended, AL_INITIAL included.
            if (state != AL_PLAYING && state != AL_PAUSED) {
                alSourcei(v.source, AL_BUFFER, 0);
                v.active = false;
            }
        }
    }
    // Decoded data of a sample that was reloaded: only this map still holds its bytes.
    for (auto it = decoded_.begin(); it != decoded_.end();) {
        const Decoded& d = it->second;
        // Only keep holds the bytes, so no library sample uses them any more.
        const bool stale = d.keep.use_count() == 1;
        // A buffer still attached to an active voice must wait until that sound ends.
        const bool inUse = std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
            return v.active && d.buffer != 0 && v.buffer == d.buffer;
        });
        if (stale && !inUse) {
            if (d.buffer != 0) {
                alDeleteBuffers(1, &d.buffer);
            }
            it = decoded_.erase(it);
        } else {
            ++it;
        }
    }
}

int SoundManager::VoicesPlaying() {
    // Updating first lets ended sounds drop out of the count and may pause the device.
    Update();
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

} // namespace tolvane::sound
