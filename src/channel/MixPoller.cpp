/*
 * Reads the key set's registry values on each `Timermix` tick and turns them into box changes,
 * camera moves, zoom, keystrokes and setting updates. InstallMixPoller creates the MixPoller and
 * binds `TimermixTimer`, which enters a TickGuard and then runs `Tick`. `Tick` hands `Steps` to
 * RegRunPollTick together with `memory_`, and any exception ends in StopFailedPoller. In `Steps`,
 * a trigger is reset only after its action returns, so a throw leaves that trigger set.
 */
#include "channel/MixPoller.h"

#include "channel/ChannelStop.h"
#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "core/ScriptHotkeys.h"
#include "core/Settings.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "platform/keyboard/SendKeys.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Timer.h"

#include <optional>

namespace tolvane {
namespace {

// Value names as strings, made once: an idle tick allocates nothing of its own.
const std::string kFolowpointer = regvalue::Folowpointer;
const std::string kCamPosAuto = regvalue::CamPosAuto;
const std::string kCamPosX = regvalue::CamPosX;
const std::string kCamPosY = regvalue::CamPosY;
const std::string kCamPosZ = regvalue::CamPosZ;
const std::string kZoomAuto = regvalue::ZoomCamScaleAuto;
const std::string kZoom = regvalue::ZoomCamScale;
const std::string kSendkeyAuto = regvalue::SendkeyAuto;
const std::string kSendkey = regvalue::Sendkey;
const std::string kQuit = regvalue::Quit;
const std::string kShowDesignModus = regvalue::ShowDesignModus;
const std::string kShowMoveModus = regvalue::ShowMoveModus;
const std::string kSoundOn = regvalue::SoundOn;
const std::string kSoundOff = regvalue::SoundOff;
const std::string kAutoHide = regvalue::AutoHide;

// Steps 11 to 17: a setting command, its setting and the design window's box that shows it.
struct SettingStep {
    // Copied from the regvalue constants once at start-up, like the strings above, so the loop in
    // Steps builds no string per tick.
    const std::string name;
    Setting setting;
    // A pointer to a TForm3 member, not a box: Steps resolves it against `w_.form3` on every tick.
    ui::CheckBox* TForm3::*box;
};
const SettingStep kSettingSteps[] = {
    {regvalue::ShowInTaskbar, Setting::ShowInTaskbar, &TForm3::CheckBox10},
    {regvalue::AlwaysOnTop, Setting::AlwaysOnTop, &TForm3::CheckBox9},
    {regvalue::BorderLess, Setting::BorderLess, &TForm3::CheckBox5},
    {regvalue::ShowMenu, Setting::ShowMenu, &TForm3::CheckBox6},
    {regvalue::IdleModus, Setting::IdleModus, &TForm3::CheckBox8},
    {regvalue::ShowAxis, Setting::ShowAxis, &TForm3::CheckBox11},
    {regvalue::ShowHint, Setting::ShowHint, &TForm3::CheckBox7},
};

// Divides as double, then narrows to float: 250 gives 2.5 and -5 gives -0.05.
float hundredth(int v) {
    return static_cast<float>(v / 100.0);
}

} // namespace

// The timer is disabled before the modal box, so this timer fires no tick while the box runs the
// event loop.
void StopFailedPoller(TForm1& form, ui::Timer& timer, const std::string& reason) {
    timer.SetEnabled(false);
    ReportOnStderr(std::string("tolvane: ") + PollerErrorMessage + " " + reason);
    ShowMessage(ProgramCaption(), PollerErrorMessage);
    MarkErrorEnd();
    form.close();
}

// For example, "1.5" or an empty text throws CommandError with the message `what` followed by
// "\"1.5\" is not a whole number".
int WholeNumberOf(const std::string& text, const char* what) {
    if (const std::optional<int> v = ParseCommandWhole(text))
        return *v;
    throw CommandError(std::string(what) + " \"" + text + "\" is not a whole number");
}

// `cam_` is the key set's key with CamSubkey appended; the camera and zoom values are read there.
MixPoller::MixPoller(const MixWindows& windows, const std::string& keySetKey)
    : w_(windows), key_(keySetKey), cam_(keySetKey + CamSubkey) {}

int32_t MixPoller::Read(const std::string& key, const std::string& name) const {
    return RegReadInteger(key, name, HKEY_CURRENT_USER);
}

void MixPoller::ResetTrigger(const std::string& key, const std::string& name) const {
    RegWriteResetInteger(key, name, TriggerIdle, 1);
}

std::string MixPoller::ReadText(const std::string& key, const std::string& name) const {
    return RegReadString(key, name, HKEY_CURRENT_USER);
}

// One coordinate at a time: a bad Y leaves the new X in place.
void MixPoller::MoveCamera() {
    scene::Camera& camera = *w_.scene.GLCamera1;
    // For example, a CamPosX text of "150" places the camera at x = 1.5.
    camera.SetPositionX(hundredth(WholeNumberOf(ReadText(cam_, kCamPosX), regvalue::CamPosX)));
    camera.SetPositionY(hundredth(WholeNumberOf(ReadText(cam_, kCamPosY), regvalue::CamPosY)));
    camera.SetPositionZ(hundredth(WholeNumberOf(ReadText(cam_, kCamPosZ), regvalue::CamPosZ)));
}

// The edit gets the text first, so that the design window shows what the script asked for
// even when it is no number; the setting takes the number back from the edit.
void MixPoller::Zoom() {
    TForm3& d = w_.form3;
    d.Edit22->SetText(ReadText(cam_, kZoom));
    const int zoom = WholeNumberOf(ReadText(cam_, kZoom), regvalue::ZoomCamScale);
    w_.scene.GLCamera1->SetSceneScale(hundredth(zoom));
    // The number is parsed again from the edit's text, so the stored setting is what the design
    // window shows.
    Settings.SetNumber(Setting::ZoomCamScale,
                       WholeNumberOf(d.Edit22->Text(), regvalue::ZoomCamScale));
}

void MixPoller::TriggerBox(const std::string& name, ui::CheckBox* box, bool checked) {
    // An unset trigger returns at once and leaves the box as it is.
    if (!TriggerSet(Read(key_, name)))
        return;
    box->SetChecked(checked);
    ResetTrigger(key_, name);
}

void MixPoller::Tick() {
    RegRunPollTick(memory_, [this] { Steps(); });
}

void MixPoller::Steps() {
    TForm1& f = w_.form1;

    // The registry value is the follow state itself.
    const int32_t follow = Read(key_, kFolowpointer);
    // Any other value, such as 3, leaves the box unchanged, so the box's own handler is not run
    // again.
    if (follow == 1)
        f.CheckBox7->SetChecked(true);
    else if (follow == 0)
        f.CheckBox7->SetChecked(false);

    if (TriggerSet(Read(cam_, kCamPosAuto))) {
        MoveCamera();
        ResetTrigger(cam_, kCamPosAuto);
    }
    if (TriggerSet(Read(cam_, kZoomAuto))) {
        Zoom();
        ResetTrigger(cam_, kZoomAuto);
    }
    if (TriggerSet(Read(key_, kSendkeyAuto))) {
        SendKeys(ReadText(key_, kSendkey), true);
        ResetTrigger(key_, kSendkeyAuto);
    }
    // The window's close handler resets "quit"; the rest of this tick still runs.
    if (TriggerSet(Read(key_, kQuit))) {
        SendQuitHotkey(key_);
        f.close();
    }

    // These can only switch the modes on.
    TriggerBox(kShowDesignModus, f.CheckBox2, true);
    TriggerBox(kShowMoveModus, f.CheckBox3, true);
    TriggerBox(kSoundOn, f.CheckBox1, true);
    TriggerBox(kSoundOff, f.CheckBox1, false);

    // `onlyOn` is true and the off action is empty, so a 0 never switches auto-hide off.
    PollSettingCommand(
        key_, kAutoHide,
        [&f] {
            Settings.SetFlag(Setting::AutoHide, true);
            f.CheckBox4->SetChecked(true);
        },
        [] {}, /*onlyOn=*/true);

    for (const SettingStep& step : kSettingSteps) {
        // Resolves the pointer-to-member against this poller's design window.
        ui::CheckBox* box = w_.form3.*(step.box);
        auto apply = [&step, box](bool on) {
            Settings.SetFlag(step.setting, on);
            box->SetChecked(on);
        };
        PollSettingCommand(
            key_, step.name, [&apply] { apply(true); }, [&apply] { apply(false); });
    }
}

void MixPoller::TimermixTimer() {
    // A tick that starts while another one is running, for example from a message box's event
    // loop, returns at once.
    const TickGuard guard(running_);
    if (!guard.Entered())
        return;
    // TickFailure yields the failure's text when Tick throws and nothing when the tick completes.
    if (const std::optional<std::string> reason = TickFailure([this] { Tick(); }))
        StopFailedPoller(w_.form1, *w_.form1.Timermix, *reason);
}

std::shared_ptr<MixPoller> InstallMixPoller(TForm1& form1, TForm3& form3, MainScene& scene,
                                            const std::string& keySetKey) {
    auto poller = std::make_shared<MixPoller>(MixWindows{form1, form3, scene}, keySetKey);
    form1.Timermix->SetCoalesced();
    // The lambda holds the shared pointer, so the poller lives as long as the timer keeps this
    // handler.
    form1.Timermix->OnTimer = [poller] { poller->TimermixTimer(); };
    return poller;
}

} // namespace tolvane
