#pragma once
// Installs the command-editor subsystem's handlers on the text editor, the collapsed-window
// picture, the key-hint popup, the command editor's script tool bar and the main window's edit
// menu.
#include "forms/TForm1.h"
#include "forms/TForm10.h"
#include "forms/TForm6.h"
#include "forms/TForm7.h"
#include "forms/TForm8.h"

#include <string>

namespace tolvane::editor {

// Call once, after the windows are created and before any of them is shown. It runs the
// creation handlers of `Form7` (its place) and `Form8`. `keySetKey` is the key set's registry
// key ("software\qtolvane 1.0\" + the key set's name); `autohideRearm` is the program-wide
// auto-hide re-arm flag and must outlive the windows.
void InstallEditorHandlers(TForm1& Form1, TForm6& Form6, TForm7& Form7, TForm8& Form8,
                           TForm10& Form10, const std::string& keySetKey, int& autohideRearm);

} // namespace tolvane::editor
