#pragma once
// The edit pop-up menu of the other windows' edits and memos (`Form1.PopupMenu2`): "Cut",
// "Copy" and "Paste" act on the text control whose menu was opened, with the system
// clipboard.
#include "forms/TForm1.h"

namespace tolvane::editor {

// Gives `MenuItem5` (Cut), `MenuItem6` (Copy) and `MenuItem7` (Paste) their handlers. The
// control they act on is the one that had the keyboard focus when the menu opened (a right
// click focuses the control it hits), else the text control under the pointer.
void InstallEditMenu(TForm1& main);

} // namespace tolvane::editor
