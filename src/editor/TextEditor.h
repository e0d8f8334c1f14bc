#pragma once
// The text editor's behaviour: its place, remembered per key set, and its tool bar over the
// key-file memo `Memo1`.
//
// `Memo1` holds the key-file text as Latin-1, one key-file line per memo line: every byte of
// the file comes back unchanged from `Memo1->Text()`, with each line ended by CR LF.
#include "editor/MemoToolBar.h"
#include "forms/TForm7.h"

#include <string>

namespace tolvane::editor {

// The place of the text editor below the key set's registry key.
std::string EditorPlaceKey(const std::string& keySetKey); // keySetKey + "\PosWindow\EditorWindow"

ClipboardMemos TextEditorMemos(TForm7& form);
MemoToolBarButtons TextEditorButtons(TForm7& form);

// Creation: the remembered place when `rememberpos` is 1, else left 10, top 10, width 800 and
// the screen height - 150; `Memo2` hidden.
void FormCreate(TForm7& form, const std::string& keySetKey);
// On every hide and resize: `rememberpos` 1 and the window's left, top, width and height.
void StorePlace(const TForm7& form, const std::string& keySetKey);

// Installs the window's and the tool bar's handlers and runs FormCreate. `keySetKey` is the
// key set's registry key, "software\qtolvane 1.0\" followed by the key set's name.
void InstallTextEditor(TForm7& form, const std::string& keySetKey);

} // namespace tolvane::editor
