#include "editor/TextEditor.h"

#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "core/ToolWindowPlace.h"
#include "platform/window/Screen.h"

namespace tolvane::editor {

std::string EditorPlaceKey(const std::string& keySetKey) {
    return keySetKey + TextEditorSubkey;
}

ClipboardMemos TextEditorMemos(TForm7& form) {
    return ClipboardMemos{
        form.Memo1, {form.Memo3, form.Memo4, form.Memo5}, regvalue::TextEditorClipboardsHidden};
}

MemoToolBarButtons TextEditorButtons(TForm7& form) {
    MemoToolBarButtons b;
    b.copy = {form.ToolButton2, form.ToolButton10, form.ToolButton18};
    b.paste = {form.ToolButton4, form.ToolButton12, form.ToolButton20};
    b.cut = {form.ToolButton6, form.ToolButton14, form.ToolButton22};
    b.copyMain = form.ToolButton28;
    b.pasteMain = form.ToolButton30;
    b.cutMain = form.ToolButton32;
    b.selectAll = form.ToolButton36;
    b.showHide = form.ToolButton38;
    b.fontSize = form.ToolButton41;
    return b;
}

void FormCreate(TForm7& form, const std::string& keySetKey) {
    const StoredPlace stored = ReadStoredPlace(EditorPlaceKey(keySetKey), true);
    if (stored.rememberpos == 1)
        form.resize(stored.width, stored.height);
    else
        form.resize(800, PrimaryScreenGeometry().height - 150);
    // Moved just enough to fit the work area, so no edge is out of reach.
    MoveIntoWorkArea(
        form, OpeningPlace(stored, form.frameGeometry().size(), ScreenRects(), QPoint(10, 10)));
    form.Memo2->hide();
}

void StorePlace(const TForm7& form, const std::string& keySetKey) {
    // The window's position (its frame's corner) and its size go back through move() and
    // resize() unchanged, whatever frame the window manager draws.
    tolvane::StorePlace(EditorPlaceKey(keySetKey), QRect(form.pos(), form.size()), true);
}

void InstallTextEditor(TForm7& form, const std::string& keySetKey) {
    InstallMemoToolBar(TextEditorButtons(form), TextEditorMemos(form));
    form.OnHide = [&form, keySetKey] { StorePlace(form, keySetKey); };
    form.OnResize = [&form, keySetKey] { StorePlace(form, keySetKey); };
    FormCreate(form, keySetKey);
}

} // namespace tolvane::editor
