#pragma once
// Asking a window to close the way a window manager does: a WM_DELETE_WINDOW message.
namespace tolvane::e2e {

// False when there is no display or the message could not be sent.
bool AskToClose(unsigned long window);

} // namespace tolvane::e2e
