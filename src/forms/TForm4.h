#pragma once
// The move-mode window. Its layout is still to come; the program creates the window so that
// the windows exist in their order from the start.
#include "platform/ui/Form.h"

namespace tolvane {

class TForm4 : public ui::Form {
public:
    explicit TForm4(QWidget* parent = nullptr) : ui::Form(parent, Qt::Window) {}
};

} // namespace tolvane
