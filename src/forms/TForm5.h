#pragma once
// The window-box overlay of move mode. Its layout is still to come; the program creates the window
// so that the windows exist in their order from the start.
#include "platform/ui/Form.h"

namespace tolvane {

class TForm5 : public ui::Form {
public:
    explicit TForm5(QWidget* parent = nullptr) : ui::Form(parent, Qt::Window) {}
};

} // namespace tolvane
