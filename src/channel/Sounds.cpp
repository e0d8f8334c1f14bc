#include "channel/Sounds.h"

#include "core/CommandValues.h"
#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Event.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>

#include <optional>

namespace tolvane {

void startsound1Click(MainScene& scene) {
    QCoreApplication::processEvents();
    scene.PlayAtSpeaker(scene.GLSoundLibrary1, StartSoundName);
}

std::string SoundRequestError(const std::string& soundName) {
    return "error, cannot play sound file " + EchoedValue(soundName);
}

namespace {

// The request's file when it could not be played.
std::optional<std::string> PlayRequest(MainScene& scene) {
    if (RegReadInteger(SoundRequestKey, regvalue::SoundRequested, HKEY_CURRENT_USER) != 1)
        return std::nullopt;
    QCoreApplication::processEvents();
    const std::string soundName =
        RegReadString(SoundRequestKey, regvalue::SoundFile, HKEY_CURRENT_USER);
    // The previous request's sample goes; the sound manager frees its data once it has ended.
    scene.RequestSamples = sound::SoundLibrary();
    const sound::AddResult added = scene.RequestSamples.Add(soundName);
    const std::string sampleName =
        RegReadString(SoundRequestKey, regvalue::SoundSample, HKEY_CURRENT_USER);

    bool failed = !added.Ok();
    if (!failed) {
        // The request's own file when it names it; otherwise a sample loaded at start-up (or
        // none, and nothing is heard).
        if (sound::SoundLibrary::SameName(scene.RequestSamples.At(added.id).name, sampleName))
            failed = scene.PlayAtSpeaker(scene.RequestSamples, added.id) ==
                     sound::PlayStatus::Undecodable;
        else
            scene.PlayAtSpeaker(scene.GLSoundLibrary1, sampleName);
    }
    RegWriteResetInteger(SoundRequestKey, regvalue::SoundRequested, TriggerIdle, 1);
    if (failed)
        return soundName;
    return std::nullopt;
}

} // namespace

void SoundTimer1Timer(MainScene& scene) {
    static RegPollMemory memory;
    std::optional<std::string> failedName;
    // A request is cleared whenever it is played, so an unchanged hive holds none.
    RegRunPollTick(
        memory, [&] { failedName = PlayRequest(scene); }, RegUnchanged::Skip);
    // Shown after the tick: the message box runs the event loop, and this timer with it.
    if (failedName)
        ShowMessage(ProgramCaption(), SoundRequestError(*failedName));
}

void GLCadencer1Progress(MainScene& scene, double deltaTime, double /*newTime*/) {
    scene.physik1.Progress(deltaTime);
}

void InstallSoundHandlers(TForm1& form, MainScene& scene) {
    form.startsound1->OnClick = [&scene] { startsound1Click(scene); };
    form.SoundTimer1->SetCoalesced();
    form.SoundTimer1->OnTimer = [&scene] { SoundTimer1Timer(scene); };
    // The world holds no moving body, so stepping it is no reason for the cadencer to run: it
    // steps on the frames that the sounds (and anything else that animates) make.
    scene.GLCadencer1.Follow([&scene](double delta, double total) {
        ui::RunGuarded([&] { GLCadencer1Progress(scene, delta, total); });
    });
}

} // namespace tolvane
