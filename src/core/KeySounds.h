#pragma once
// How the record reader adds the keys' sounds to the program's sound library: a file that
// cannot be opened is the key's own problem (message, reading goes on); a file that opens but
// cannot be read ends start-up. The files are read on a thread of their own, ahead of the
// records that name them, while the reader builds the keys.
#include <functional>
#include <string>

namespace tolvane {

struct KeyReaderContext;

namespace sound {
class SoundLibrary;
}

// Sets the context's addSound and soundsAhead for `library`, whose path resolver must stay as
// it is while the records are read.
void UseKeySounds(KeyReaderContext& context, sound::SoundLibrary& library);

} // namespace tolvane
