#pragma once
// Dragging in design mode: with the left button held over the 3D view, moving the pointer
// zooms or moves the camera, or moves, sizes or turns the design window's range of keys, as
// the design window's mode radio chooses. Each move applies the step from the previous
// pointer position (the click state's LastMouseX / LastMouseY), which the press set.
#include "interaction/KeyClick.h"

namespace tolvane {

// The divisor of the camera modes from the design window's speed radios: "x1" 100, "x2" 10,
// "x3" 1 (and "x2"'s 10 should none be checked).
double CameraDivisor(const TForm3& form3);

// The left-button layer of the view's pointer move, at view pixel (x, y). Acts only while the
// main window is in design mode. A failure (a key range that is not a number, a press that
// picked no key) ends the step without a word; the pointer position the mode uses still
// advances, so that the next move does not jump by what this one left over.
void DragStep(ClickContext& ctx, int x, int y);

} // namespace tolvane
