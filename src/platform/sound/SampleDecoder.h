#pragma once
// Turns a sound file's bytes into mono 16-bit PCM through libsndfile (WAV, OGG, FLAC, MP3 and
// whatever else the installed libsndfile reads). Mono, because only mono sounds are placed in
// space: every sound of the program comes from an emitter at a distance from the listener.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/SoundLibrary.h"

namespace tolvane::sound {

struct DecodedSample {
    int sampleRate = 0;
    std::vector<std::int16_t> mono; // may be empty: a valid file without frames
};

// Longest decoded sound kept, in frames (about 12 minutes at 44.1 kHz); longer ones are cut.
inline constexpr std::size_t kMaxDecodedFrames = 32u * 1024u * 1024u;

// std::nullopt when the bytes are no sound file libsndfile can read; `why`, when given, then
// holds libsndfile's reason.
std::optional<DecodedSample> DecodeMono(const SampleBytes& bytes,
                                        std::size_t maxFrames = kMaxDecodedFrames,
                                        std::string* why = nullptr);

} // namespace tolvane::sound
