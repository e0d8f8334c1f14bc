/*
 * Wires the memo tool bar. Its handlers capture a copy of ClipboardMemos and move text between the
 * main memo, the three clipboard memos and the system clipboard, which every copy into or paste
 * from a clipboard memo passes through. The show/hide and font-size state lives in global registry
 * values that each click reads and rewrites. A function-local list of guarded pointers holds the
 * memos that follow the font size: AddFontSizeMemo fills it and ApplyEditorFontSize walks it,
 * skipping memos already destroyed.
 */
#include "editor/MemoToolBar.h"

#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "editor/TextControl.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Align.h"

#include <QPointer>

#include <stdexcept>
#include <vector>

namespace tolvane::editor {
namespace {

constexpr const char* kFontSize = regvalue::FontSize;

// Built on first use. A QPointer turns null when its memo is destroyed, so a closed editor leaves
// no dangling entry here.
std::vector<QPointer<QPlainTextEdit>>& fontSizeMemos() {
    static std::vector<QPointer<QPlainTextEdit>> memos;
    return memos;
}

void intoClipboardMemo(const ClipboardMemos& memos, int n, TextAction action) {
    // The clipboard is looked up before the action runs, so an n outside 1..3 throws before any
    // selection is copied or cut.
    ui::Memo* target = memos.Clipboard(n);
    RunTextAction(FocusedTextControl(memos.main, memos.main), action);
    target->clear();
    target->paste();
}

} // namespace

ui::Memo* ClipboardMemos::Clipboard(int n) const {
    if (n < 1 || n > 3)
        throw std::out_of_range("clipboard " + std::to_string(n));
    return clipboards[static_cast<size_t>(n - 1)];
}

void CopyToClipboardMemo(const ClipboardMemos& memos, int n) {
    intoClipboardMemo(memos, n, TextAction::Copy);
}

void CutToClipboardMemo(const ClipboardMemos& memos, int n) {
    intoClipboardMemo(memos, n, TextAction::Cut);
}

void PasteFromClipboardMemo(const ClipboardMemos& memos, int n) {
    ui::Memo* source = memos.Clipboard(n);
    if (source->document()->isEmpty())
        return;
    source->selectAll();
    source->copy();
    memos.main->paste();
}

void CopyMain(const ClipboardMemos& memos) {
    memos.main->copy();
}

void CutMain(const ClipboardMemos& memos) {
    memos.main->cut();
}

void PasteMain(const ClipboardMemos& memos) {
    RunTextAction(FocusedTextControl(memos.main, memos.main), TextAction::Paste);
}

void SelectAllMain(const ClipboardMemos& memos) {
    memos.main->selectAll();
}

void ShowOrHideClipboards(const ClipboardMemos& memos) {
    const bool hide = RegReadInteger(GlobalKey, memos.showHideValue, HKEY_CURRENT_USER) == 1;
    for (ui::Memo* m : memos.clipboards) {
        m->setVisible(!hide);
        ui::SetAlign(m, ui::Align::None);
    }
    RegWriteInteger(GlobalKey, memos.showHideValue, hide ? 0 : 1, HKEY_CURRENT_USER);
}

void ToggleFill(ui::Memo* clipboard) {
    if (ui::GetAlign(clipboard) == ui::Align::None) {
        ui::SetAlign(clipboard, ui::Align::Client);
        clipboard->raise();
    } else {
        ui::SetAlign(clipboard, ui::Align::None);
    }
}

void AddFontSizeMemo(QPlainTextEdit* memo) {
    auto& memos = fontSizeMemos();
    // Drops entries of destroyed memos and any earlier entry for the same memo. A memo registered
    // twice therefore holds one entry and gets one font change per click.
    std::erase_if(memos,
                  [memo](const QPointer<QPlainTextEdit>& m) { return m.isNull() || m == memo; });
    memos.emplace_back(memo);
}

void ApplyEditorFontSize(int points) {
    for (const QPointer<QPlainTextEdit>& m : fontSizeMemos())
        if (m) {
            QFont font = m->font();
            font.setPointSize(points);
            m->setFont(font);
        }
}

int ApplyStoredEditorFontSize() {
    int size = RegReadInteger(GlobalKey, kFontSize, HKEY_CURRENT_USER);
    if (size > 32 || size < 8) {
        size = 8;
        RegWriteInteger(GlobalKey, kFontSize, size, HKEY_CURRENT_USER);
    }
    if (size > 8)
        ApplyEditorFontSize(size);
    return size;
}

int NextFontSize() {
    int size = RegReadInteger(GlobalKey, kFontSize, HKEY_CURRENT_USER);
    // The lower bound is 4, not 8, so the first step lands on 8. A stored 32 becomes 36. The next
    // click reads 36, which is above 32, resets it to 4 and writes 8. A stored 0 also goes to 4
    // and then 8.
    if (size > 32 || size < 4) {
        size = 4;
        RegWriteInteger(GlobalKey, kFontSize, size, HKEY_CURRENT_USER);
    }
    size += 4;
    RegWriteInteger(GlobalKey, kFontSize, size, HKEY_CURRENT_USER);
    ApplyEditorFontSize(size);
    return size;
}

void InstallMemoToolBar(const MemoToolBarButtons& buttons, const ClipboardMemos& memos) {
    // n runs 1..3, so Clipboard(n) cannot throw here. The handlers copy memos by value, so the
    // struct passed in need not outlive this call, but the memos it points to must.
    for (int n = 1; n <= 3; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        buttons.copy[i]->OnClick = [memos, n] { CopyToClipboardMemo(memos, n); };
        buttons.paste[i]->OnClick = [memos, n] { PasteFromClipboardMemo(memos, n); };
        buttons.cut[i]->OnClick = [memos, n] { CutToClipboardMemo(memos, n); };
        ui::Memo* clipboard = memos.Clipboard(n);
        clipboard->OnDblClick = [clipboard] { ToggleFill(clipboard); };
    }
    buttons.copyMain->OnClick = [memos] { CopyMain(memos); };
    buttons.pasteMain->OnClick = [memos] { PasteMain(memos); };
    buttons.cutMain->OnClick = [memos] { CutMain(memos); };
    buttons.selectAll->OnClick = [memos] { SelectAllMain(memos); };
    buttons.showHide->OnClick = [memos] { ShowOrHideClipboards(memos); };
    // The returned size is dropped; the registry already holds it for the next click.
    buttons.fontSize->OnClick = [] { NextFontSize(); };
    AddFontSizeMemo(memos.main);
}

} // namespace tolvane::editor
