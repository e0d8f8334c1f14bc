/*
 * Decodes a sound file held in memory into 16-bit mono samples. libsndfile reads the bytes through
 * callbacks that share one MemoryFile cursor. DecodeMono then reads frames in chunks, averages
 * each frame's channels and rounds the result to int16, stopping at maxFrames or the end of the
 * data. On failure it returns nothing and, when why is given, writes the reason there.
 */
#include "platform/sound/SampleDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace tolvane::sound {

namespace {

// libsndfile reads the sample from memory through these callbacks.
struct MemoryFile {
    const SampleBytes* bytes;
    // Read cursor: Seek keeps it within [0, size] and Read moves it forward.
    sf_count_t pos = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes->size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR) {
        target = f->pos + offset;
    } else if (whence == SEEK_END) {
        target = size + offset;
    }
    // Seeking past the end returns -1, but landing exactly at size is allowed, and Read then
    // returns 0.
    if (target < 0 || target > size) {
        return -1;
    }
    f->pos = target;
    return f->pos;
}

sf_count_t Read(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes->size());
    // Copies no more than the bytes left; e.g. size 100, pos 90 and count 4096 give n = 10.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - f->pos);
    if (n > 0) {
        std::memcpy(ptr, f->bytes->data() + f->pos, static_cast<std::size_t>(n));
        f->pos += n;
    }
    return n;
}

// The file is opened only for reading, so nothing is ever written.
sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace

std::optional<DecodedSample> DecodeMono(const SampleBytes& bytes, std::size_t maxFrames,
                                        std::string* why) {
    const auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
    MemoryFile memory{&bytes};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) {
        return fail(sf_strerror(nullptr));
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        return fail("it has no channels or no sample rate");
    }
    // Integer sources are scaled to [-1, 1]; float files are too, and get clipped below.
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);

    DecodedSample out;
    out.sampleRate = info.samplerate;
    const auto channels = static_cast<std::size_t>(info.channels);
    constexpr std::size_t kChunkFrames = 4096;
    std::vector<float> chunk(kChunkFrames * channels);
    // Reads at most maxFrames frames; e.g. maxFrames 10000 reads chunks of 4096, 4096, then 1808.
    while (out.mono.size() < maxFrames) {
        const std::size_t want = std::min(kChunkFrames, maxFrames - out.mono.size());
        const sf_count_t got =
            sf_readf_float(file.get(), chunk.data(), static_cast<sf_count_t>(want));
        if (got <= 0) {
            break;
        }
        for (sf_count_t frame = 0; frame < got; ++frame) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < channels; ++c) {
                sum += chunk[static_cast<std::size_t>(frame) * channels + c];
            }
            // A non-finite average becomes silence rather than being passed to lround.
            float v = sum / static_cast<float>(channels);
            if (!std::isfinite(v)) {
                v = 0.0f;
            }
            v = std::clamp(v, -1.0f, 1.0f);
            // Scaling by 32767 maps +1 to 32767 and -1 to -32767, so full scale is symmetric.
            out.mono.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0f)));
        }
    }
    // A file whose header reads but whose data is unreadable is no sound either.
    if (out.mono.empty() && sf_error(file.get()) != SF_ERR_NO_ERROR) {
        return fail(sf_strerror(file.get()));
    }
    // An empty sample with no read error is still returned as a success.
    return out;
}

} // namespace tolvane::sound
