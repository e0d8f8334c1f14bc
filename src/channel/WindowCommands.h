#pragma once
// The window command timer: the main window's 100 ms timer `Timerautohide1`. Each tick, in
// this order:
//    1  "restart" 1: the program restarts (quit hotkey, then restart.ahk); the value stays 1
//       until the main window's close resets it
//    2  outside design and move mode, "Hidewindow" 1 hides the main window and the hint popup
//       and ends the tick (nothing below runs while it stays 1); 0 shows the main window and
//       becomes 3
//    3-8  the window options applied from the settings: no drag mode outside design mode, the
//       menu panel centred, the frame, stay on top, the taskbar timer, the axes
//    9  the pointer: CursorPos, the design window's title, and "Cursor\x", "Cursor\y" for the
//       scripts
//   10  the camera position into the settings (x100) and the design window's labels
//   11  "PosWindow\MainMaxWindow\StartAuto" 1: the expanded box from "left", "top", "width",
//       "height" (position words allowed), applied to the window at once
//   12  "PosWindow\MainMinWindow\StartAuto" 1: the collapsed box, only stored
//   13-14  "HidegroupAuto" / "ShowgroupAuto" 1: the keys of the groups in "Hidegroup" /
//       "Showgroup" (one letter each, case counts) are hidden / shown
//   15  auto-hide and idle mode (AutoHide.h)
//
// A tick that fails (a box text that is neither a number nor a word of its own field, as
// "Left" or a "top" in the left field; a restart that cannot start; a chained handler that
// throws) stops the timer, shows "error, ?" and closes the main window; nothing is reset. Should
// the position-word rules still refuse a box, their message is shown, the program waits 100 s
// and the main window closes, the timer left running.
#include "core/CursorPos.h"
#include "core/ScriptLauncher.h"
#include "core/Settings.h"
#include "platform/registry/RegStore.h"

#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace tolvane {

class AutoHide;
class MainScene;
class PollerSleep;
class WindowActivity;
class TForm1;
class TForm3;
class TForm8;

struct WindowCommandWindows {
    TForm1& form1;
    TForm3& form3;
    TForm8& form8; // the key-hint popup
    MainScene& scene;
};

// What the timer reaches beyond the windows. Empty members get the running program's own at
// installation (see InstallWindowCommands); tests put in their own.
struct WindowCommandLinks {
    // The key set's name: its registry key and the quit hotkey of a restart.
    std::string keySetName;
    // Where restart.ahk lies and what runs it; asked at each restart.
    std::function<ScriptPlace()> scriptPlace;
    // The pointer's position on the screen.
    std::function<QPoint()> cursorPos;
    // The main window's stay-on-top state (asked on every tick; it must ignore a state it
    // already has).
    std::function<void(bool)> setStaysOnTop;
    // The screen that position words use; its work area is read when the expanded box
    // arrives.
    ScreenInfo screen;
};

class WindowCommands {
public:
    // `autoHide` runs as the last step (none: the step is left out).
    WindowCommands(const WindowCommandWindows& windows, WindowCommandLinks links,
                   std::shared_ptr<AutoHide> autoHide);

    // One tick, every step in order; throws at the first failure (a misplaced position word
    // is handled here: its message, the pause, the main window's close). A hive locked by
    // another process ends the tick quietly where it met the lock, and resets it could not
    // write are written first at the next tick (RegRunPollTick). While nothing changed in the
    // hive the registry steps read nothing; the steps that follow the pointer, the camera
    // and the settings run on every tick all the same.
    void Tick();
    // `Timerautohide1`'s handler: one tick under the failure rule above. A tick that would
    // start while another one runs does nothing.
    void Timerautohide1Timer();

    // Lets the timer rest while nothing it follows can have changed: it runs its steps only
    // when `activity` saw input, a pointer warped by another program or a change of the
    // program's windows, or when `sleep` found a commit in the hive, and stops ticking after
    // the first tick that finds nothing new, until one of them comes. While the pointer moves,
    // or the window follows it, it keeps its rhythm. The taskbar timer, which only applies a
    // setting, rests with it. Where the X server cannot report warps, the pointer is also
    // sampled once a second (said once on stderr). Without a working watch of either kind, or
    // once the hive's watch ends, it never rests.
    void RestWhileStill(WindowActivity& activity, PollerSleep& sleep);

private:
    int32_t Read(const std::string& key, const std::string& name) const;
    std::string ReadText(const std::string& key, const std::string& name) const;
    void Write(const std::string& key, const std::string& name, int32_t value) const;
    void Steps();

    void Restart();
    // False when the tick ends here.
    bool HideWindow();
    void ApplyOptions();
    void PublishPointer();
    void PublishCamera();
    // False when a misplaced position word ended the tick.
    bool TakeBox(WindowBox box);
    void Groups(const std::string& trigger, const std::string& lettersName, bool visible);

    WindowCommandWindows w_;
    WindowCommandLinks links_;
    std::shared_ptr<AutoHide> autoHide_;
    std::string key_;
    std::string maxKey_;
    std::string minKey_;
    std::string cursorKey_;
    // The desktop's work area as last read: at installation, then whenever an expanded box
    // arrives. A collapsed box's "bottom" uses it.
    WorkArea workArea_;
    // A restart runs once for each time "restart" turns 1: the value stays 1 until the main
    // window closes, and starting restart.ahk every 100 ms meanwhile would pile up restarts.
    bool restartStarted_ = false;
    // The pointer as last written under "Cursor": unchanged values are not written again.
    bool pointerWritten_ = false;
    QPoint writtenPointer_;
    bool running_ = false;
    RegPollMemory memory_;
    // Resting (RestWhileStill): what came since the last tick that ran the steps.
    void Wake();
    void Rest();
    void StopResting();
    WindowActivity* activity_ = nullptr;
    bool hiveWritten_ = false;
    bool backstopDue_ = true;
    QTimer backstop_;
};

// Installs the timer's handler on `Timerautohide1` (the deferred start enables it). Empty
// links get: the global KeySetName, the start directory's interpreter and work directory as the
// main window holds them, the real pointer, the main window's window-manager states and the
// desktop's screen. The handler keeps the returned object alive.
std::shared_ptr<WindowCommands> InstallWindowCommands(const WindowCommandWindows& windows,
                                                      WindowCommandLinks links,
                                                      std::shared_ptr<AutoHide> autoHide);

} // namespace tolvane
