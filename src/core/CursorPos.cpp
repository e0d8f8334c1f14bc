#include "core/CursorPos.h"

namespace tolvane {

QPoint CursorPos;

} // namespace tolvane
