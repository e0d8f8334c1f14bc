#include "editor/TextEditor.h"

#include "platform/registry/RegStore.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowPlace.h"

namespace tolvane::editor {

std::string EditorPlaceKey(const std::string& keySetKey) {
    return keySetKey + "\\PosWindow\\EditorWindow";
}

ClipboardMemos TextEditorMemos(TForm7& form) {
    return ClipboardMemos{
        form.Memo1, {form.Memo3, form.Memo4, form.Memo5}, "HideShowTheMemoClipboards2"};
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
    const std::string key = EditorPlaceKey(keySetKey);
    if (RegReadInteger(key, "rememberpos", HKEY_CURRENT_USER) == 1) {
        form.move(RegReadInteger(key, "Left", HKEY_CURRENT_USER),
                  RegReadInteger(key, "Top", HKEY_CURRENT_USER));
        form.resize(RegReadInteger(key, "Width", HKEY_CURRENT_USER),
                    RegReadInteger(key, "Height", HKEY_CURRENT_USER));
    } else {
        form.move(10, 10);
        form.resize(800, PrimaryScreenGeometry().height - 150);
    }
    // Moved up or left just enough to fit the work area, so no edge is out of reach.
    const ScreenRect work = PrimaryWorkArea();
    if (work.width > 0 && work.height > 0)
        form.move(FitIntoWorkArea(form.pos(), form.frameGeometry().size(),
                                  QRect(work.x, work.y, work.width, work.height)));
    form.Memo2->hide();
}

void StorePlace(const TForm7& form, const std::string& keySetKey) {
    // The window's position (its frame's corner) and its size go back through move() and
    // resize() unchanged, whatever frame the window manager draws.
    const std::string key = EditorPlaceKey(keySetKey);
    RegBatch batch;
    RegWriteInteger(key, "rememberpos", 1, HKEY_CURRENT_USER);
    RegWriteInteger(key, "Left", form.x(), HKEY_CURRENT_USER);
    RegWriteInteger(key, "Top", form.y(), HKEY_CURRENT_USER);
    RegWriteInteger(key, "Width", form.width(), HKEY_CURRENT_USER);
    RegWriteInteger(key, "Height", form.height(), HKEY_CURRENT_USER);
    batch.Commit();
}

void InstallTextEditor(TForm7& form, const std::string& keySetKey) {
    InstallMemoToolBar(TextEditorButtons(form), TextEditorMemos(form));
    form.OnHide = [&form, keySetKey] { StorePlace(form, keySetKey); };
    form.OnResize = [&form, keySetKey] { StorePlace(form, keySetKey); };
    FormCreate(form, keySetKey);
}

} // namespace tolvane::editor
