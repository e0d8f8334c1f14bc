#pragma once
// The pointer's screen position as the window command timer sampled it last. The timer writes
// it on every tick; the view's hover handler and auto-hide read it.
#include <QPoint>

namespace tolvane {

extern QPoint CursorPos;

} // namespace tolvane
