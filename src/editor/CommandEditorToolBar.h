#pragma once
// The command editor's script memo `Memo5` with the same tool bar and memo clipboards as the
// text editor (`Memo6`, `Memo7`, `Memo8`), and the double click that lets the script fill the
// window.
#include "editor/MemoToolBar.h"
#include "forms/TForm10.h"

namespace tolvane::editor {

ClipboardMemos CommandEditorMemos(TForm10& form);
MemoToolBarButtons CommandEditorButtons(TForm10& form);

// Double click on the script: the script area `GroupBox4` fills the window with the script in
// front, or returns to its place with the clipboards in front again.
void Memo5DblClick(TForm10& form);

// Installs the tool bar's handlers, the clipboards' double click and Memo5DblClick.
void InstallCommandEditorToolBar(TForm10& form);

} // namespace tolvane::editor
