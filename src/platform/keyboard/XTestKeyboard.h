#pragma once
// The X11 keyboard backend: key events through the XTest extension on a Display connection of
// its own, opened from $DISPLAY on first use. Without a display (or without XTest) it sends
// nothing, says so once on stderr and reads key strings with the US layout. Characters are
// looked up in the current keymap (a Shift level reports the Shift bit); one that is not on
// it, or only on a level that needs AltGr, is typed on an empty keycode that is given its
// symbol for the press and emptied again afterwards.
#include "platform/keyboard/SendKeys.h"

#include <memory>

namespace tolvane {

std::shared_ptr<KeyboardBackend> MakeXTestKeyboard();

} // namespace tolvane
