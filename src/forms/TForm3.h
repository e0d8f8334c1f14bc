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
    ui::Edit* Edit16; // step factor
    ui::Label* Label30;
    ui::Label* Label10;
    ui::Edit* Edit1; // Key Begin
    ui::Label* Label11;
    ui::Edit* Edit2;    // Key End
    ui::Label* Label5;  // lowest key number
    ui::Label* Label26; // highest key number
    ui::Button* move_key;
    ui::Panel* Panel5;
    ui::RadioButton* RadioButton25; // "1" single
    ui::RadioButton* RadioButton26; // "2" multi

    ui::GroupBox* movekey;
    ui::Edit* Edit3; // hidden
    ui::Label* Label12;
    ui::Edit* Edit4; // z
    ui::Edit* Edit5; // x
    ui::Edit* Edit6; // y, read-only

    ui::GroupBox* resizekey;
    ui::Edit* Edit7; // hidden
    ui::Edit* Edit8; // hidden
    ui::Edit* Edit9; // hidden
    ui::Label* Label17;
    ui::Label* Label18;
    ui::Edit* Edit10; // width
    ui::Edit* Edit11; // height
    ui::Edit* Edit12; // depth

    ui::GroupBox* turnkey;
    ui::Edit* Edit13; // roll
    ui::Edit* Edit14; // pitch
    ui::Edit* Edit15; // turn

    ui::GroupBox* cam;
    ui::Label* Label7;              // camera x
    ui::Label* Label8;              // camera y
    ui::Label* Label9;              // camera z
    ui::RadioButton* RadioButton22; // "x1"
    ui::RadioButton* RadioButton23; // "x2"
    ui::RadioButton* RadioButton24; // "x3"
    ui::GroupBox* GroupBox5;
    ui::Button* Button10; // zoom "Set"
    ui::Edit* Edit22;     // zoom scale

    ui::GroupBox* GroupBox2; // groups
    ui::Button* Button6;     // "Hide"
    ui::Button* Button7;     // "Show"
    ui::Edit* Edit17;
    ui::Edit* Edit18;
    ui::CheckBox* CheckBox3; // "Enable Hide/Show group"

    ui::GroupBox* GroupBox4; // keys
    ui::Button* Button8;     // "Hide"
    ui::Button* Button9;     // "Show"
    ui::Edit* Edit20;
    ui::Edit* Edit21;

    ui::Edit* Edit23; // how many new keys
    ui::Label* Label21;
    ui::Button* Button11; // "Create new Quibs"
    ui::Label* Label19;
    ui::Label* Label16;
    ui::Label* Label20;

    // Mode radios: one group on Panel3.
    ui::RadioButton* RadioButton3; // "None"
    ui::RadioButton* RadioButton1;
    ui::RadioButton* RadioButton2;
    ui::RadioButton* RadioButton16;
    ui::RadioButton* RadioButton17;
    ui::RadioButton* RadioButton18;
    ui::RadioButton* RadioButton4;
    ui::RadioButton* RadioButton5;
    ui::RadioButton* RadioButton6;
    ui::RadioButton* RadioButton10;
    ui::RadioButton* RadioButton19;
    ui::RadioButton* RadioButton7;
    ui::RadioButton* RadioButton8;
    ui::RadioButton* RadioButton9;
    ui::RadioButton* RadioButton27;
    ui::RadioButton* RadioButton14;
    ui::RadioButton* RadioButton13;
    ui::RadioButton* RadioButton15;
    ui::RadioButton* RadioButton28;
    ui::RadioButton* RadioButton21; // "Quib Command Editor"

    // Lower part: options, buttons, bars.
    ui::Panel* Panel1;
    ui::CheckBox* CheckBox10; // ShowInTaskbar
    ui::CheckBox* CheckBox9;  // AlwaysOnTop
    ui::CheckBox* CheckBox5;  // Borderless
    ui::CheckBox* CheckBox12; // Follow Pointer
    ui::CheckBox* CheckBox13; // Pin Showmenu
    ui::CheckBox* CheckBox14; // TouchScreen
    ui::CheckBox* CheckBox4;  // Autohide
    ui::CheckBox* CheckBox8;  // Idlemodus
    ui::CheckBox* CheckBox11; // ShowAxis
    ui::CheckBox* CheckBox7;  // Showhint
    ui::CheckBox* CheckBox6;  // Showmenu
    ui::CheckBox* CheckBox15; // TouchDelay, hidden
    ui::Button* Button12;     // "New"
    ui::Button* Button5;      // "Reload"
    ui::Button* Button1;      // "Restart prog"
    ui::Button* Button2;      // "Save and Restart prog"
    ui::Label* Label1;
    ui::ScrollBar* ScrollBar1; // volume
    ui::Label* Label4;
    ui::Label* Label27;
    ui::ScrollBar* ScrollBar2; // transparency
    ui::Label* Label28;

    // The create panel, hidden.
    ui::GroupBox* GroupBox6;
    ui::Button* Button13; // "X"
    ui::Label* Label29;
    ui::Label* Label31; // the key set's name
    ui::Label* Label22;
    ui::Edit* Edit24; // the new name
    ui::Button* Button14;
    ui::Label* Label32;

    // Emptied by other windows; kept hidden.
    ui::Edit* Edit19;

    ui::Timer* Timer1; // 250 ms label refresh
};

} // namespace tolvane
