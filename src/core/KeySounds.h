#pragma once
// How the record reader adds a key's sound to the program's sound library: a file that cannot
// be opened is the key's own problem (message, reading goes on); a file that opens but cannot
// be read ends start-up.
#include <functional>
#include <string>

namespace tolvane {

namespace sound {
class SoundLibrary;
}

// For KeyReaderContext::addSound.
std::function<bool(const std::string& soundLine)> KeySoundAdder(sound::SoundLibrary& library);

} // namespace tolvane
