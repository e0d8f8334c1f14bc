#include "Desktop.h"

namespace tolvane::ahk {

Desktop::~Desktop() = default;

} // namespace tolvane::ahk
