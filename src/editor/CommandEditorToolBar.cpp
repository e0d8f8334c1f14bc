/*
 * Wires the command editor's script memo `Memo5` into the shared memo tool bar. CommandEditorMemos
 * names the script, the three clipboard memos and the registry value the tool bar is given, and
 * CommandEditorButtons maps the window's tool buttons onto the tool bar's roles.
 * InstallCommandEditorToolBar hands both to InstallMemoToolBar, then adds the script's own double
 * click.
 */
#include "editor/CommandEditorToolBar.h"

#include "core/RegistryNames.h"
#include "platform/ui/Align.h"

namespace tolvane::editor {

ClipboardMemos CommandEditorMemos(TForm10& form) {
    return ClipboardMemos{
        form.Memo5, {form.Memo6, form.Memo7, form.Memo8}, regvalue::CommandEditorClipboardsHidden};
}

MemoToolBarButtons CommandEditorButtons(TForm10& form) {
    MemoToolBarButtons b;
    // Copy, paste and cut each get three buttons, listed in the same order as the three clipboard
    // memos; the three "Main" buttons are separate from these lists.
    b.copy = {form.ToolButton1, form.ToolButton10, form.ToolButton18};
    b.paste = {form.ToolButton2, form.ToolButton12, form.ToolButton20};
    b.cut = {form.ToolButton3, form.ToolButton14, form.ToolButton22};
    b.copyMain = form.ToolButton43;
    b.pasteMain = form.ToolButton41;
    b.cutMain = form.ToolButton32;
    b.selectAll = form.ToolButton30;
    b.showHide = form.ToolButton28;
    b.fontSize = form.ToolButton35;
    return b;
}

void Memo5DblClick(TForm10& form) {
    // The group box's alignment is the toggle's only state: None means it is in its place, so it
    // fills the window and the script is raised in front; otherwise it goes back to None and the
    // clipboard memos are raised over it again.
    if (ui::GetAlign(form.GroupBox4) == ui::Align::None) {
        ui::SetAlign(form.GroupBox4, ui::Align::Client);
        form.GroupBox4->raise();
        form.Memo5->raise();
    } else {
        ui::SetAlign(form.GroupBox4, ui::Align::None);
        for (ui::Memo* m : {form.Memo6, form.Memo7, form.Memo8})
            m->raise();
    }
}

void InstallCommandEditorToolBar(TForm10& form) {
    InstallMemoToolBar(CommandEditorButtons(form), CommandEditorMemos(form));
    // Assigned after InstallMemoToolBar, so this is the handler Memo5 keeps; it captures the form
    // by reference, so the form must outlive the memo's handler.
    form.Memo5->OnDblClick = [&form] { Memo5DblClick(form); };
}

} // namespace tolvane::editor
