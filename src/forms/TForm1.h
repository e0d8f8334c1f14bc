#pragma once
// The main window's layout: the key window with its panels, the menu panel, the pop-up menus
// and the timers.
//
// Handlers: every control carries its events (`OnClick`, `OnChange`, `OnTimer`, mouse events,
// see platform/ui/Event.h). The layout leaves them empty; the subsystem that owns a handler
// installs it on the control, e.g. `form.Button9->OnClick = [&form] { Button9Click(form); };`.
// The one piece of behaviour kept here is FormResize, the frame layout.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <QProgressBar>

#include <functional>
#include <string>
#include <vector>

namespace tolvane {

class TForm1 : public ui::Form {
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Lays out the four 8-pixel frame panels around the window and hides them when
    // FrameHidden says so, shows them otherwise. Runs on every resize.
    void FormResize();
    // Whether the frame is hidden: the BorderLess setting. The settings live above the
    // layouts, so start-up installs the reader; until then the frame shows.
    std::function<bool()> FrameHidden;

    // The timers that run from the start; the layout builds them stopped, and the program
    // entry enables them just before the event loop runs.
    std::vector<ui::Timer*> InitialTimers() const;
    void StartInitialTimers();

    // Window state other windows read (start-up writes it).
    std::string ProgramPath;
    std::string KeyFilePath;
    std::vector<std::string> KeyFileLines;
    std::string WorkDir;
    std::string AutoHotkeyPath;

    // Panels in stacking order, lowest first.
    ui::Panel* Panel8;
    ui::Image* Image1; // the idle picture
    ui::Panel* Panel9;
    ui::Image* Image2; // the collapsed-window picture
    // The 3D view: a sky-blue placeholder until SetSceneViewer puts the scene's viewer in.
    QWidget* GLSceneViewer1;
    // Puts `viewer` in the place of the 3D view (same stacking place, client-aligned, the
    // pop-up menu PopupMenu1) and deletes the widget that was there. The window owns it.
    void SetSceneViewer(QWidget* viewer);
    ui::Panel* Panel4;       // frame: top
    ui::Panel* Panel5;       // right
    ui::Panel* Panel6;       // bottom
    ui::Panel* Panel7;       // left
    ui::Panel* Panel1;       // hidden
    ui::Panel* Panel2;       // hidden
    ui::Button* startsound1; // clicked by the deferred start: plays the start sound
    ui::Panel* Panel11;      // covers the window with the start-up progress bar
    QProgressBar* ProgressBar1;

    // The menu panel and its controls.
    ui::Panel* Panel3;
    ui::CheckBox* CheckBox1; // "S" sound on
    ui::CheckBox* CheckBox2; // "D" design mode
    ui::CheckBox* CheckBox3; // "M" move mode
    ui::CheckBox* CheckBox4; // "A" auto-hide
    ui::CheckBox* CheckBox7; // "F" follow the pointer
    ui::Button* Button6;     // "S" suspend
    ui::Button* Button7;     // "tolvane" home page
    ui::Button* Button8;     // "P" pin
    ui::Button* Button9;     // "Q" quit
    ui::Button* Button10;    // "R" restart

    // Pop-up menus: PopupMenu1 on the view and the menu panel; PopupMenu2 the edit menu of
    // the other windows' edits and memos; PopupMenu3 empty, to keep other menus away.
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* MenuItem3; // "Design Modus"
    ui::MenuItem* MenuItem4; // "Move Modus"
    ui::MenuItem* MenuItem8; // "Info on website"
    ui::MenuItem* MenuItem2; // "Quit"
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* MenuItem5; // "Cut"
    ui::MenuItem* MenuItem6; // "Copy"
    ui::MenuItem* MenuItem7; // "Paste"
    ui::PopupMenu* PopupMenu3;

    // Timers, by what each one drives.
    ui::Timer* ShowOBJTimer1;                // the deferred start, once, 200 ms after the loop runs
    ui::Timer* TimerProgressbar1;            // counts the start-up progress bar down
    ui::Timer* Timershowintaskbar1;          // keeps the taskbar button as the setting wants
    ui::Timer* SoundTimer1;                  // the sibling tool's sound request
    ui::Timer* Timermix;                     // camera, zoom, keystrokes, quit and settings commands
    ui::Timer* Timerautohide1;               // window commands, groups, auto-hide and idle
    ui::Timer* Timerhideshowmovesizeturnkey; // key command channel 1
    ui::Timer* Timerhideshowmovesizeturnkey2; // key command channel 2
    ui::Timer* Timerhideshowmovesizeturnkey3; // key command channel 3
    ui::Timer* Timerhideshowmovesizeturnkey4; // key command channel 4
    ui::Timer* Timerhideshowmovesizeturnkey5; // key command channel 5
    ui::Timer* Timerloadpicture;              // picture channel 1
    ui::Timer* Timerloadpicture2;             // picture channel 2
    ui::Timer* Timerloadpicture3;             // picture channel 3
    ui::Timer* Timerloadpicture4;             // picture channel 4
    ui::Timer* Timerloadpicture5;             // picture channel 5
    ui::Timer* PosMousePointerResponsTimer1;  // touch screens: returns the pointer after a click
    ui::Timer* RepeatKeyBeginTimer1;          // the held key's delay before it repeats
    ui::Timer* RepeatKeyFreqTimer1;           // the held key's repeat interval
    ui::Timer* form8VisibleTimer1;            // shows the hint popup once more, 250 ms later
};

} // namespace tolvane
