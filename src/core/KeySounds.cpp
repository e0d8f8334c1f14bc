/*
 * Connects the record reader to the sound library through two callbacks that share one state.
 * soundsAhead starts a read-ahead over the announced sound lines. addSound takes each sample from
 * that read-ahead while it matches the line asked for, and otherwise adds the line by its path.
 */
#include "core/KeySounds.h"

#include "core/KeyFileReader.h"
#include "platform/sound/SampleReadAhead.h"
#include "platform/sound/SoundLibrary.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace tolvane {

void UseKeySounds(KeyReaderContext& context, sound::SoundLibrary& library) {
    // Held by shared_ptr so that both lambdas, copied into the context, keep the library reference
    // and the read-ahead alive.
    struct Shared {
        sound::SoundLibrary& library;
        std::unique_ptr<sound::SampleReadAhead> ahead;
    };
    auto shared = std::make_shared<Shared>(Shared{library, nullptr});
    context.soundsAhead = [shared](std::vector<std::string> soundLines) {
        shared->ahead = std::make_unique<sound::SampleReadAhead>(shared->library.Resolver(),
                                                                 std::move(soundLines));
    };
    context.addSound = [shared](const std::string& soundLine) {
        std::optional<sound::SampleFile> file;
        if (shared->ahead) {
            file = shared->ahead->Next();
            // The reader asks in the order it announced; should it not, the rest is read here.
            if (!file || file->pathText != soundLine) {
                file.reset();
                shared->ahead.reset();
            }
        }
        const sound::AddResult result =
            file ? shared->library.Add(std::move(*file)) : shared->library.Add(soundLine);
        // Only ReadFailed ends start-up; any other failure just returns false.
        if (result.status == sound::AddStatus::ReadFailed)
            throw std::runtime_error("cannot read the sound file " + soundLine + ": " + result.why);
        return result.Ok();
    };
}

} // namespace tolvane
