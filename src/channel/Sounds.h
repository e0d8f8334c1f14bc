#pragma once
// The main window's sounds and its clock: the start sound, the sound a sibling tool asks for
// through the registry, and the physics step on every frame of the cadencer.
//
// Every sound plays once from the scene's sound source `speaker1` (see MainScene). Sources are
// taken back when their sound has ended, so however many sounds are played the program holds
// at most SoundManager::kMaxVoices of them.
#include "core/RegistryPath.h"

#include <string>

namespace tolvane {

class MainScene;
class TForm1;

// The sibling tool's request under SoundRequestKey: `autosound` 1 asks for the file `soundname`
// to be played as the sample `soundnamekort` (normally the file's name without its folder).

// The sample the start sound plays ("2 sounds\intro.wav" is added at start-up; names match
// without regard to case).
inline constexpr const char* StartSoundName = "Intro.wav";

// Plays the start sound once, after letting pending events run.
void startsound1Click(MainScene& scene);

// Every second: when a request is pending, plays it once and clears `autosound`. The request's
// file is read afresh each time, so a file of the same name as an earlier sample (from another
// folder, or rewritten since) plays as it is now; the request's sample is let go once the next
// request replaces it. A file that cannot be read or holds no sound gives one message and
// clears `autosound`, so the request is not met again, and failed again, every second.
void SoundTimer1Timer(MainScene& scene);

// Steps the physics world by `deltaTime` x its time scale (0.8): the world runs at 0.8 times
// real time, on every frame of the cadencer; the cadencer runs while a sound plays.
void GLCadencer1Progress(MainScene& scene, double deltaTime, double newTime);

// The message for a request whose file cannot be played.
std::string SoundRequestError(const std::string& soundName);

// Installs the three handlers: `startsound1`'s click, `SoundTimer1`'s tick and the cadencer's
// progress.
void InstallSoundHandlers(TForm1& form, MainScene& scene);

} // namespace tolvane
