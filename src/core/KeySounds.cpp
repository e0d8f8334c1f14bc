#include "core/KeySounds.h"

#include "platform/sound/SoundLibrary.h"

#include <stdexcept>

namespace tolvane {

std::function<bool(const std::string& soundLine)> KeySoundAdder(sound::SoundLibrary& library) {
    return [&library](const std::string& soundLine) {
        sound::AddResult result = library.Add(soundLine);
        if (result.status == sound::AddStatus::ReadFailed)
            throw std::runtime_error("cannot read the sound file " + soundLine);
        return result.Ok();
    };
}

} // namespace tolvane
