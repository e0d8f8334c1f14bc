#pragma once
// The tool bar that both editors carry over their main memo: three memo clipboards (small
// memos that keep text beside the system clipboard), copy, cut and paste between them and
// the main memo, select all, showing or hiding the clipboards, and the font-size cycle that
// both main memos share through one global registry value.
//
// One editor describes its memos with ClipboardMemos and its buttons with MemoToolBarButtons;
// InstallMemoToolBar gives the buttons and the clipboard memos their handlers.
#include "platform/ui/Controls.h"

#include <array>
#include <string>

class QPlainTextEdit;

namespace tolvane::editor {

struct ClipboardMemos {
    ui::Memo* main = nullptr;
    std::array<ui::Memo*, 3> clipboards{}; // clipboard 1, 2, 3
    // The global DWORD that remembers the last show/hide click of this editor.
    std::string showHideValue;

    // Clipboard n, 1..3; another n throws std::out_of_range.
    ui::Memo* Clipboard(int n) const;
};

// Copy n / Cut n: the focused text control of the main memo's window (normally the main memo,
// as tool buttons take no focus) copies or cuts its selection to the system clipboard, then
// clipboard memo n is cleared and receives the system clipboard's text.
void CopyToClipboardMemo(const ClipboardMemos& memos, int n);
void CutToClipboardMemo(const ClipboardMemos& memos, int n);
// Paste n: all of clipboard memo n goes to the system clipboard (replacing it) and from there
// into the main memo at its caret, replacing its selection. An empty clipboard memo pastes
// nothing and leaves the system clipboard alone: pasting whatever another program left there
// would not be clipboard n's text.
void PasteFromClipboardMemo(const ClipboardMemos& memos, int n);

// The main memo's selection to the system clipboard.
void CopyMain(const ClipboardMemos& memos);
void CutMain(const ClipboardMemos& memos);
// The system clipboard into the focused text control (normally the main memo).
void PasteMain(const ClipboardMemos& memos);
void SelectAllMain(const ClipboardMemos& memos);

// A stored 1 hides the clipboard memos and writes 0; anything else (0, missing, unreadable)
// shows them and writes 1. Either way each returns to its own small box.
void ShowOrHideClipboards(const ClipboardMemos& memos);

// Double click on a clipboard memo: it fills its window and comes to the front, or returns to
// its own small box when it already fills it.
void ToggleFill(ui::Memo* clipboard);

// The main memos that follow the font size (the text editor's and the command editor's).
void AddFontSizeMemo(QPlainTextEdit* memo);
// Sets the font size of every such memo, in points.
void ApplyEditorFontSize(int points);
// At start: a stored `fontsize` outside 8..32 (or none) becomes 8 in the registry; a size
// above 8 goes to the main memos, which otherwise keep the font of their layouts. Returns the
// size.
int ApplyStoredEditorFontSize();
// The font button of either editor: the stored `fontsize` steps by 4 from 8 to 36 and then
// starts again at 8; a stored size outside 4..32 (or none) first becomes 4. Writes each step
// and applies the result to the main memos. Returns the new size.
int NextFontSize();

struct MemoToolBarButtons {
    std::array<ui::ToolButton*, 3> copy{};  // Copy 1..3
    std::array<ui::ToolButton*, 3> paste{}; // Paste 1..3
    std::array<ui::ToolButton*, 3> cut{};   // Cut 1..3
    ui::ToolButton* copyMain = nullptr;
    ui::ToolButton* pasteMain = nullptr;
    ui::ToolButton* cutMain = nullptr;
    ui::ToolButton* selectAll = nullptr;
    ui::ToolButton* showHide = nullptr;
    ui::ToolButton* fontSize = nullptr;
};

// Gives the fifteen buttons their actions and the clipboard memos their double click, and
// adds the main memo to the memos that follow the font size.
void InstallMemoToolBar(const MemoToolBarButtons& buttons, const ClipboardMemos& memos);

} // namespace tolvane::editor
