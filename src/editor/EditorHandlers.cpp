/*
 * Installs the handlers of the editor windows in one call: the edit menu, the small windows, the
 * text editor and the command editor's tool bar. Only the text editor receives the key set's
 * registry key.
 */
#include "editor/EditorHandlers.h"

#include "editor/CommandEditorToolBar.h"
#include "editor/EditMenu.h"
#include "editor/SmallWindows.h"
#include "editor/TextEditor.h"

namespace tolvane::editor {

void InstallEditorHandlers(TForm1& Form1, TForm6& Form6, TForm7& Form7, TForm8& Form8,
                           TForm10& Form10, const std::string& keySetKey, int& autohideRearm) {
    InstallEditMenu(Form1);
    InstallSmallWindows(Form6, Form8, Form1, autohideRearm);
    InstallTextEditor(Form7, keySetKey);
    InstallCommandEditorToolBar(Form10);
}

} // namespace tolvane::editor
