#pragma once
// The mix poller: the main window's 25 ms timer `Timermix`. Each tick reads a fixed list of
// values under the key set's key and acts on them, in this order:
//    1  "Folowpointer" 1 / 0        the "F" box follows it (the box's handler writes it back)
//    2  "Cam\CamPosAuto" 1          the camera goes to "CamPosX", "CamPosY", "CamPosZ" / 100,
//                                   one coordinate at a time
//    3  "Cam\ZoomCamScaleAuto" 1    the zoom: "ZoomCamScale" into the design window's edit,
//                                   / 100 as the camera's scene scale, and into the settings
//    4  "SendkeyAuto" 1             "Sendkey" is sent as keystrokes
//    5  "quit" 1                    the scripts' quit hotkey is sent and the main window closes
//                                   (the rest of the tick still runs; "quit" is left as it is,
//                                   the window's close writes 0)
//    6-9  "ShowDesignModus", "ShowMoveModus", "SoundOn", "SoundOff" 1: tick "D", tick "M",
//                                   tick "S", untick "S"
//   10  "AutoHide" 1                auto-hide on (a 0 is not acted on)
//   11-17 "ShowInTaskbar", "AlwaysOnTop", "BorderLess", "ShowMenu", "IdleModus", "ShowAxis",
//                                   "ShowHint" 1 / 0: the setting and its design window box
// Triggers go back to 0 after acting, setting commands to 3 (see CommandChannel.h); the boxes'
// own change handlers do the rest. A script writes the data values before the trigger.
//
// A tick that fails (a camera or zoom text that is no whole number, a chained handler that
// throws) stops `Timermix`, shows "error, ?" and closes the main window; nothing is reset, so
// the failing trigger is still 1 and what the tick did before the failure stays done.
#include "channel/CommandChannel.h"

#include <memory>
#include <string>

namespace tolvane {

class MainScene;
class TForm1;
class TForm3;
namespace ui {
class CheckBox;
class Timer;
} // namespace ui

// The message of a failed mix or window-command tick.
inline constexpr const char* PollerErrorMessage = "error, ?";

// What a failed mix or window-command tick does: `timer` stops, "error, ?" is shown in a modal
// box (the other timers go on meanwhile) and the main window is closed. `reason` (what failed,
// for the script's writer) goes to stderr.
void StopFailedPoller(TForm1& form, ui::Timer& timer, const std::string& reason);

// A registry text that must be a whole number (blanks around, a sign, decimal digits);
// throws CommandError naming `what` when it is not.
int WholeNumberOf(const std::string& text, const char* what);

// Keeps a timer's tick from running inside itself: a message box shown by a chained handler
// runs the event loop, and a tick that started there would act on the same pending values
// again (send the same keys twice, stack message boxes).
class TickGuard {
public:
    explicit TickGuard(bool& running) : running_(running), entered_(!running) { running_ = true; }
    ~TickGuard() {
        if (entered_)
            running_ = false;
    }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;
    // False when a tick of the same timer is already running.
    bool Entered() const { return entered_; }

private:
    bool& running_;
    bool entered_;
};

struct MixWindows {
    TForm1& form1;
    TForm3& form3;
    MainScene& scene;
};

class MixPoller {
public:
    // `keySetKey` is the key set's registry key.
    MixPoller(const MixWindows& windows, const std::string& keySetKey);

    // One tick, every step in order; throws at the first failure. A hive locked by another
    // process ends the tick quietly, and resets it could not write are written first at the
    // next one (RegRunPollTick); while nothing changed in the hive it reads nothing.
    void Tick();
    // `Timermix`'s handler: one tick under the failure rule above. A tick that would start
    // while another one runs does nothing.
    void TimermixTimer();

private:
    int32_t Read(const std::string& key, const std::string& name) const;
    // A trigger's reset after acting on it.
    void ResetTrigger(const std::string& key, const std::string& name) const;
    void Steps();
    std::string ReadText(const std::string& key, const std::string& name) const;
    void MoveCamera();
    void Zoom();
    // A trigger that ticks or unticks one box.
    void TriggerBox(const std::string& name, ui::CheckBox* box, bool checked);

    MixWindows w_;
    std::string key_; // the key set's key
    std::string cam_; // its sub-key "Cam"
    bool running_ = false;
    RegPollMemory memory_;
};

// Installs the poller as `Timermix`'s handler (the deferred start enables the timer). The
// handler keeps the returned object alive.
std::shared_ptr<MixPoller> InstallMixPoller(TForm1& form1, TForm3& form3, MainScene& scene,
                                            const std::string& keySetKey);

} // namespace tolvane
