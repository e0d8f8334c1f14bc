#pragma once
// The text editor's layout: the key-file memo, three memo clipboards over its top and the
// tool bar with the fifteen clipboard, selection, show/hide and font actions.
//
// Handlers are installed on the controls by the subsystem that owns them (see TForm1.h).
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace tolvane {

class TForm7 : public ui::Form {
public:
    // `editMenu` is the main window's Cut/Copy/Paste menu (`Form1.PopupMenu2`), given to
    // `Memo1`; may be null.
    explicit TForm7(ui::PopupMenu* editMenu = nullptr, QWidget* parent = nullptr);

    ui::Panel* ToolBar1;
    ui::ToolButton* ToolButton2;  // Copy 1
    ui::ToolButton* ToolButton4;  // Paste 1
    ui::ToolButton* ToolButton6;  // Cut 1
    ui::ToolButton* ToolButton10; // Copy 2
    ui::ToolButton* ToolButton12; // Paste 2
    ui::ToolButton* ToolButton14; // Cut 2
    ui::ToolButton* ToolButton18; // Copy 3
    ui::ToolButton* ToolButton20; // Paste 3
    ui::ToolButton* ToolButton22; // Cut 3
    ui::ToolButton* ToolButton28; // Copy main
    ui::ToolButton* ToolButton30; // Paste main
    ui::ToolButton* ToolButton32; // Cut main
    ui::ToolButton* ToolButton36; // Select all
    ui::ToolButton* ToolButton38; // Show or hide the clipboards
    ui::ToolButton* ToolButton41; // Font size

    ui::Memo* Memo1; // the key-file text
    ui::Memo* Memo2; // hidden
    ui::Memo* Memo3; // clipboard 1
    ui::Memo* Memo4; // clipboard 2
    ui::Memo* Memo5; // clipboard 3
};

} // namespace tolvane
