#pragma once
// The frame of 8-pixel panels that the main window and the collapsed-window picture draw along
// their edges while BorderLess is off: one rule for where the four panels lie, whoever lays
// them out (a resize, the Borderless option, the collapsed picture).
#include "platform/ui/Controls.h"

namespace tolvane {

inline constexpr int FramePanelWidth = 8;

// Lays `top`, `right`, `bottom` and `left` along the edges of a `width` x `height` client
// area; the top and bottom panels span the width, the side panels the height.
inline void PlaceFramePanels(ui::Panel* top, ui::Panel* right, ui::Panel* bottom, ui::Panel* left,
                             int width, int height) {
    const int f = FramePanelWidth;
    ui::Place(top, 0, 0, width, f);
    ui::Place(right, width - f, 0, f, height);
    ui::Place(bottom, 0, height - f, width, f);
    ui::Place(left, 0, 0, f, height);
}

} // namespace tolvane
