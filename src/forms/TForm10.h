#pragma once
// The command editor. Its layout is still to come; the program creates the window so that
// the windows exist in their order from the start.
#include "platform/ui/Form.h"

namespace tolvane {

class TForm10 : public ui::Form {
public:
    explicit TForm10(QWidget* parent = nullptr) : ui::Form(parent, Qt::Window) {}
};

} // namespace tolvane
