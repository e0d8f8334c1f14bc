#pragma once
// The move-mode window's layout: two radios choose which window box the overlay edits, three
// labels explain the mouse.
//
// Handlers are installed on the controls by the subsystem that owns them (see TForm1.h).
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace tolvane {

class TForm4 : public ui::Form {
public:
    explicit TForm4(QWidget* parent = nullptr);

    ui::Panel* Panel1;
    ui::RadioButton* RadioButton1; // "1": the expanded box, selected
    ui::RadioButton* RadioButton2; // "2": the collapsed box
    ui::Label* Label1;
    ui::Label* Label2;
    ui::Label* Label3;
};

} // namespace tolvane
