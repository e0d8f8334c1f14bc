/*
 * Holds one flag: MarkErrorEnd sets it, and ProgramEndStatus maps it to 1 or 0.
 */
#include "platform/ui/ProgramEnd.h"

namespace tolvane {
namespace {

bool errorEnd = false;

} // namespace

void MarkErrorEnd() {
    errorEnd = true;
}

int ProgramEndStatus() {
    return errorEnd ? 1 : 0;
}

} // namespace tolvane
