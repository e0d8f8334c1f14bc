#pragma once
// The collapsed-window picture's layout: the picture framed by four 8-pixel panels. It shows
// without taking the keyboard focus and stays on top.
//
// Handlers are installed on the controls by the subsystem that owns them (see TForm1.h).
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <vector>

namespace tolvane {

class TForm6 : public ui::Form {
public:
    explicit TForm6(QWidget* parent = nullptr);

    // `Timer1` runs from creation; the layout builds it stopped (see TForm1).
    std::vector<ui::Timer*> InitialTimers() const { return {Timer1}; }
    void StartInitialTimers() { Timer1->SetEnabled(true); }

    ui::Image* Image2; // the collapsed picture, stretched
    ui::Panel* Panel1; // frame: top
    ui::Panel* Panel2; // right
    ui::Panel* Panel3; // bottom
    ui::Panel* Panel4; // left
    ui::Timer* Timer1; // 1000 ms frame refresh
};

} // namespace tolvane
