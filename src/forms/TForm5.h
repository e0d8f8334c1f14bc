#pragma once
// The move-mode overlay: a borderless, translucent lime window laid over the window box
// being edited. It has no controls; its own mouse events (OnMouseDown, OnMouseMove,
// OnMouseUp, OnDblClick) are installed by the subsystem that owns move mode.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace tolvane {

class TForm5 : public ui::MouseEvents<ui::Form> {
public:
    explicit TForm5(QWidget* parent = nullptr);
};

} // namespace tolvane
