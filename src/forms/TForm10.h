#pragma once
// The command editor's layout: the key number and its navigation, the picture and sound
// groups, the two property pages, the script area with its snippet buttons, and the script
// memo with the memo tool bar and three clipboards.
//
// Handlers are installed on the controls by the subsystem that owns them (see TForm1.h).
// The window itself is a drag surface (its mouse events), as are `GroupBox1`, `GroupBox2`,
// `Panel3`, `Panel4`, `Panel5` and `Panel6`. Page 2 (`Panel5`, `Panel6`) already lies on
// page 1's place, hidden. Controls inside a group box are children of its `Client()`.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace tolvane {

class TForm10 : public ui::MouseEvents<ui::Form> {
public:
    // `editMenu` is the main window's Cut/Copy/Paste menu (`Form1.PopupMenu2`), `emptyMenu`
    // its empty one (`Form1.PopupMenu3`) for the script and clipboard memos; either may be null.
    explicit TForm10(ui::PopupMenu* editMenu = nullptr, ui::PopupMenu* emptyMenu = nullptr,
                     QWidget* parent = nullptr);

    // Key number and navigation.
    ui::Label* Label1;
    ui::Edit* Edit1;      // the key being edited
    ui::Button* Button6;  // "Set"
    ui::Button* Button7;  // "<"
    ui::Button* Button8;  // ">"
    ui::Button* Button5;  // "Goto"
    ui::Label* Label2;    // the key range
    ui::Button* Button29; // "L"
    // Click mode: one group.
    ui::RadioButton* RadioButton7;  // "1" pick a picture
    ui::RadioButton* RadioButton8;  // "2" pick a sound
    ui::RadioButton* RadioButton9;  // "3" AutoSet
    ui::RadioButton* RadioButton10; // "None", selected

    // Picture group.
    ui::Panel* Panel1;
    ui::GroupBox* GroupBox1;
    ui::Memo* Memo1; // the picture file chosen
    ui::Label* Label17;
    ui::Label* Label22;
    ui::Memo* Memo2;         // hidden: the edited picture path
    ui::CheckBox* CheckBox1; // hidden "AutoSave to Default", ticked
    ui::Button* Button1;     // hidden "Picture"
    ui::Button* Button2;     // hidden "Save to Default dir"

    // Sound group.
    ui::Panel* Panel2;
    ui::GroupBox* GroupBox2;
    ui::Memo* Memo3; // the sound file chosen
    ui::Label* Label23;
    ui::Memo* Memo4;         // hidden: the edited sound path
    ui::CheckBox* CheckBox2; // hidden "AutoSave to Default", ticked
    ui::Button* Button3;     // hidden "Sound"
    ui::Button* Button4;     // hidden "Save to Default dir"

    // Property page 1.
    ui::Panel* Panel4;
    ui::Label* Label10;
    ui::Edit* Edit10; // Keygroup
    ui::Label* Label3;
    ui::Edit* Edit3; // Transparency
    ui::ScrollBar* ScrollBar1;
    ui::Label* Label4;
    ui::Edit* Edit4; // PushScale
    ui::Label* Label5;
    ui::Edit* Edit5; // PushPitch
    ui::Label* Label6;
    ui::Edit* Edit6; // PushTurn
    ui::Label* Label7;
    ui::Edit* Edit7; // RepeatKeyFreq
    ui::Label* Label8;
    ui::Edit* Edit8; // PushHidegroup
    ui::Label* Label9;
    ui::Edit* Edit9;               // PushShowgroup
    ui::Button* Button10;          // "Set"
    ui::Button* Button11;          // ">"
    ui::RadioButton* RadioButton5; // hidden "1": page 1, selected
    ui::RadioButton* RadioButton6; // hidden "2": page 2

    // Property page 2 of planes, cylinders and meshes.
    ui::Panel* Panel5;
    ui::Label* Label11;
    ui::Edit* Edit11; // XTiles
    ui::Label* Label12;
    ui::Edit* Edit12; // YTiles
    ui::Label* Label18;
    ui::Edit* Edit17; // TopRadius
    ui::Label* Label19;
    ui::Edit* Edit18; // BottomRadius
    ui::Label* Label21;
    ui::Edit* Edit20;               // mesh file
    ui::RadioButton* RadioButton11; // "Fill"
    ui::RadioButton* RadioButton12; // "Lines"
    ui::RadioButton* RadioButton13; // "Points"
    ui::Button* Button30;           // "3ds file"
    ui::Button* Button14;           // "Set"
    ui::Button* Button12;           // "<"

    // Property page 2 of disks.
    ui::Panel* Panel6;
    ui::Label* Label13;
    ui::Edit* Edit13; // InnerRadius
    ui::ScrollBar* ScrollBar4;
    ui::Label* Label14;
    ui::Edit* Edit14; // OuterRadius
    ui::ScrollBar* ScrollBar5;
    ui::Label* Label15;
    ui::Edit* Edit15; // StartAngle
    ui::ScrollBar* ScrollBar6;
    ui::Label* Label16;
    ui::Edit* Edit16; // SweepAngle
    ui::ScrollBar* ScrollBar7;
    ui::Button* Button15; // "set"
    ui::Button* Button13; // "<"

    // Script area.
    ui::Panel* Panel3;
    ui::GroupBox* GroupBox3;
    ui::Edit* Edit2;      // the script type line
    ui::Button* Button17; // "Set"
    ui::Button* Button9;  // "Reload Save and Restart prog"
    // Snippet buttons "1" to "9", "d", "r", "u".
    ui::Button* Button18;
    ui::Button* Button19;
    ui::Button* Button20;
    ui::Button* Button21;
    ui::Button* Button22;
    ui::Button* Button23;
    ui::Button* Button24;
    ui::Button* Button25;
    ui::Button* Button26;
    ui::Button* Button27;
    ui::Button* Button16;
    ui::Button* Button31;
    ui::CheckBox* CheckBox4; // multi-picture wizard
    ui::Edit* Edit19;        // hidden "1"
    ui::Label* Label20;      // hidden "Loop"
    ui::Button* Button28;    // always hidden: one wizard step, run by the key click

    // Script memo with its tool bar and clipboards.
    ui::GroupBox* GroupBox4;
    ui::Panel* ToolBar1;
    ui::ToolButton* ToolButton1;  // Copy 1
    ui::ToolButton* ToolButton2;  // Paste 1
    ui::ToolButton* ToolButton3;  // Cut 1
    ui::ToolButton* ToolButton10; // Copy 2
    ui::ToolButton* ToolButton12; // Paste 2
    ui::ToolButton* ToolButton14; // Cut 2
    ui::ToolButton* ToolButton18; // Copy 3
    ui::ToolButton* ToolButton20; // Paste 3
    ui::ToolButton* ToolButton22; // Cut 3
    ui::ToolButton* ToolButton43; // Copy main
    ui::ToolButton* ToolButton41; // Paste main
    ui::ToolButton* ToolButton32; // Cut main
    ui::ToolButton* ToolButton30; // Select all
    ui::ToolButton* ToolButton28; // Show or hide the clipboards
    ui::ToolButton* ToolButton35; // Font size
    ui::Memo* Memo5;              // the key's script
    ui::Memo* Memo6;              // clipboard 1
    ui::Memo* Memo7;              // clipboard 2
    ui::Memo* Memo8;              // clipboard 3
};

} // namespace tolvane
