#pragma once
// The design window's layout. Its controls are the shared state of design mode: other
// windows read and write them by these names.
//
// Handlers are installed on the controls by the subsystems that own them (see TForm1.h).
// The texts are those the window has once created: `Edit1` and `Edit2` hold "1", `Edit20`
// and `Edit21` are empty. Placing the window and ticking its option boxes from the settings
// belong to its owner.
//
// The drag surfaces are `Panel4`, `Panel3`, `Panel1`, `movekey`, `resizekey`, `turnkey`,
// `cam`, `GroupBox2`, `GroupBox4`, `GroupBox5` and `GroupBox6`; their mouse events report the
// pointer in the surface's client coordinates. Controls inside a group box are children of
// its `Client()`.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <vector>

namespace tolvane {

class TForm3 : public ui::Form {
public:
    // `editMenu` is the main window's Cut/Copy/Paste menu (`Form1.PopupMenu2`), given to the
    // edits that carry it; may be null.
    explicit TForm3(ui::PopupMenu* editMenu = nullptr, QWidget* parent = nullptr);

    // `Timer1` runs from creation; the layout builds it stopped (see TForm1).
    std::vector<ui::Timer*> InitialTimers() const { return {Timer1}; }
    void StartInitialTimers() { Timer1->SetEnabled(true); }

    ui::Panel* Panel4; // covers the client area
    ui::Panel* Panel3; // key tools

    // Range and step.
    ui::Edit* Edit16;               // step factor
    ui::Label* Label30;             // "+" between the step and the range
    ui::Label* Label10;             // "key"
    ui::Edit* Edit1;                // Key Begin
    ui::Label* Label11;             // "to"
    ui::Edit* Edit2;                // Key End
    ui::Label* Label5;              // lowest key number
    ui::Label* Label26;             // highest key number
    ui::Button* move_key;           // "Set": applies the checked mode's edits to the range
    ui::Panel* Panel5;              // holds the single/multi radios, a group of their own
    ui::RadioButton* RadioButton25; // "1" single: a click puts the key into Key Begin and End
    ui::RadioButton* RadioButton26; // "2" multi: a click sets only Key Begin

    ui::GroupBox* movekey; // "move key": the picked key's position, a drag surface
    ui::Edit* Edit3;       // hidden
    ui::Label* Label12;    // "x", hidden with Edit3
    ui::Edit* Edit4;       // z
    ui::Edit* Edit5;       // x
    ui::Edit* Edit6;       // y, read-only

    ui::GroupBox* resizekey; // "resize key": the picked key's size, a drag surface
    ui::Edit* Edit7;         // hidden
    ui::Edit* Edit8;         // hidden
    ui::Edit* Edit9;         // hidden
    ui::Label* Label17;      // "z"
    ui::Label* Label18;      // "z"
    ui::Edit* Edit10;        // width
    ui::Edit* Edit11;        // height
    ui::Edit* Edit12;        // depth

    ui::GroupBox* turnkey; // "turn key": the picked key's angles in degrees, a drag surface
    ui::Edit* Edit13;      // roll
    ui::Edit* Edit14;      // pitch
    ui::Edit* Edit15;      // turn

    ui::GroupBox* cam;              // camera position, drag speed and zoom, a drag surface
    ui::Label* Label7;              // camera x
    ui::Label* Label8;              // camera y
    ui::Label* Label9;              // camera z
    ui::RadioButton* RadioButton22; // "x1": slowest camera drag
    ui::RadioButton* RadioButton23; // "x2": the start speed
    ui::RadioButton* RadioButton24; // "x3": fastest camera drag
    ui::GroupBox* GroupBox5;        // the zoom box, no caption
    ui::Button* Button10;           // zoom "Set"
    ui::Edit* Edit22;               // zoom scale

    ui::GroupBox* GroupBox2; // groups
    ui::Button* Button6;     // "Hide"
    ui::Button* Button7;     // "Show"
    ui::Edit* Edit17;        // the groups "Hide" hides
    ui::Edit* Edit18;        // the groups "Show" shows
    ui::CheckBox* CheckBox3; // "Enable Hide/Show group"

    ui::GroupBox* GroupBox4; // keys
    ui::Button* Button8;     // "Hide"
    ui::Button* Button9;     // "Show"
    ui::Edit* Edit20;        // first key "Hide"/"Show" acts on
    ui::Edit* Edit21;        // last key "Hide"/"Show" acts on

    ui::Edit* Edit23;     // how many new keys
    ui::Label* Label21;   // "x"
    ui::Button* Button11; // "Create new Quibs"
    ui::Label* Label19;   // copy of Key Begin, refreshed by Timer1
    ui::Label* Label16;   // "to"
    ui::Label* Label20;   // copy of Key End, refreshed by Timer1

    // Mode radios: one group on Panel3. The checked one decides what a drag in the 3D view
    // and the range "Set" do; "None" is kept checked outside design mode.
    ui::RadioButton* RadioButton3;  // "None": drags and "Set" do nothing
    ui::RadioButton* RadioButton1;  // "x z": move the range in x and z
    ui::RadioButton* RadioButton2;  // "x y": move the range in x and y
    ui::RadioButton* RadioButton16; // "x": move the range in x
    ui::RadioButton* RadioButton17; // "y": move the range in y
    ui::RadioButton* RadioButton18; // "z": move the range in z
    ui::RadioButton* RadioButton4;  // "Width": size the range in x
    ui::RadioButton* RadioButton5;  // "Height": size the range in y
    ui::RadioButton* RadioButton6;  // "Depth": size the range in z
    ui::RadioButton* RadioButton10; // "width/height/depth": size the range in all three
    ui::RadioButton*
        RadioButton19; // "always first reset the angles": a click or "Set" zeroes the angles
    ui::RadioButton* RadioButton7;  // "Roll Angle": turn the range about its roll axis
    ui::RadioButton* RadioButton8;  // "Pitch Angle": turn the range about its pitch axis
    ui::RadioButton* RadioButton9;  // "Turn Angle": turn the range about its turn axis
    ui::RadioButton* RadioButton27; // "Move Cam x": a drag moves the camera in x
    ui::RadioButton* RadioButton14; // "Move Cam y": a drag moves the camera in y
    ui::RadioButton* RadioButton13; // "Move Cam z": a drag moves the camera in z
    ui::RadioButton* RadioButton15; // "Move Cam xyz": a drag orbits the camera round its target
    ui::RadioButton* RadioButton28; // "Zoom Scale": a drag zooms the camera
    ui::RadioButton* RadioButton21; // "Quib Command Editor": a click opens the key's editor

    // Lower part: options, buttons, bars.
    ui::Panel* Panel1;         // the window option boxes, a drag surface
    ui::CheckBox* CheckBox10;  // ShowInTaskbar
    ui::CheckBox* CheckBox9;   // AlwaysOnTop
    ui::CheckBox* CheckBox5;   // Borderless
    ui::CheckBox* CheckBox12;  // Follow Pointer
    ui::CheckBox* CheckBox13;  // Pin Showmenu
    ui::CheckBox* CheckBox14;  // TouchScreen
    ui::CheckBox* CheckBox4;   // Autohide
    ui::CheckBox* CheckBox8;   // Idlemodus
    ui::CheckBox* CheckBox11;  // ShowAxis
    ui::CheckBox* CheckBox7;   // Showhint
    ui::CheckBox* CheckBox6;   // Showmenu
    ui::CheckBox* CheckBox15;  // TouchDelay, hidden
    ui::Button* Button12;      // "New"
    ui::Button* Button5;       // "Reload"
    ui::Button* Button1;       // "Restart prog"
    ui::Button* Button2;       // "Save and Restart prog"
    ui::Label* Label1;         // "-  Volume +"
    ui::ScrollBar* ScrollBar1; // volume
    ui::Label* Label4;         // the volume number
    ui::Label* Label27;        // "Transparency"
    ui::ScrollBar* ScrollBar2; // transparency
    ui::Label* Label28;        // the transparency number

    // The create panel, hidden.
    ui::GroupBox* GroupBox6; // "Create a New Tolvane 1.0", covers the window when shown
    ui::Button* Button13;    // "X"
    ui::Label* Label29;      // "Old Name is :"
    ui::Label* Label31;      // the key set's name
    ui::Label* Label22;      // "Put Here the New Name "
    ui::Edit* Edit24;        // the new name
    ui::Button* Button14;    // "Create New": clones the key set under the new name
    ui::Label* Label32;      // what a clone holds, seven lines

    // Emptied by other windows; kept hidden.
    ui::Edit* Edit19; // holds nothing a user sees

    ui::Timer* Timer1; // 250 ms label refresh
};

} // namespace tolvane
