#pragma once
// Small builders the window layouts share: one call per control with its caption, place,
// size and hint.
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"

#include <QHBoxLayout>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace tolvane::forms {

// The layouts' face: Tahoma's metrics, which every place and size below is made for.
inline QFont TahomaFont(int pixels, bool bold) {
    return ui::LayoutFont(pixels, bold);
}

template <class W> W* WithHint(W* w, const QString& hint) {
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

inline ui::Label* MakeLabel(QWidget* parent, const QString& caption, int left, int top) {
    return new ui::Label(caption, parent, left, top);
}

inline ui::Edit* MakeEdit(QWidget* parent, const QString& text, int left, int top, int width,
                          int height, const QString& hint, ui::PopupMenu* menu) {
    auto* e = new ui::Edit(text, parent);
    ui::Place(e, left, top, width, height);
    if (menu)
        menu->AttachTo(e);
    return WithHint(e, hint);
}

inline ui::Button* MakeButton(QWidget* parent, const QString& caption, int left, int top, int width,
                              int height, const QString& hint) {
    auto* b = new ui::Button(caption, parent);
    ui::Place(b, left, top, width, height);
    return WithHint(b, hint);
}

inline ui::CheckBox* MakeCheckBox(QWidget* parent, const QString& caption, int left, int top,
                                  int width, int height, const QString& hint, bool checked) {
    auto* c = new ui::CheckBox(caption, parent);
    ui::Place(c, left, top, width, height);
    c->SetChecked(checked);
    return WithHint(c, hint);
}

// A radio sized to its caption; its hint is its caption unless given.
inline ui::RadioButton* MakeRadio(QWidget* parent, const QString& caption, int left, int top,
                                  const QString& hint = {}) {
    auto* r = new ui::RadioButton(caption, parent);
    r->move(left, top);
    r->adjustSize();
    r->resize(r->width(), 17);
    r->setToolTip(hint.isEmpty() ? caption : hint);
    return r;
}

inline ui::GroupBox* MakeGroupBox(QWidget* parent, const QString& caption, int left, int top,
                                  int width, int height, const QString& hint) {
    auto* g = new ui::GroupBox(caption, parent);
    ui::Place(g, left, top, width, height);
    return WithHint(g, hint);
}

// One button of an editor's memo tool bar: its number in the button's name, caption, hint.
struct ToolAction {
    int number;
    const char* caption;
    const char* hint;
};

// Fills `bar` with a row of tool buttons named "ToolButton" + number, in the given order, a
// gap between groups whose numbers are not neighbours.
inline std::vector<ui::ToolButton*> BuildToolBar(QWidget* bar,
                                                 const std::vector<ToolAction>& actions) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    std::vector<ui::ToolButton*> buttons;
    int last = 0;
    for (const ToolAction& a : actions) {
        if (last && std::abs(a.number - last) > 2)
            row->addSpacing(8);
        last = a.number;
        auto* b =
            new ui::ToolButton(QString::fromLatin1(a.caption), QString::fromLatin1(a.hint), bar);
        b->setObjectName(QStringLiteral("ToolButton%1").arg(a.number));
        row->addWidget(b);
        buttons.push_back(b);
    }
    row->addStretch(1);
    return buttons;
}

// The memo tool bar both editors carry, in its order: Copy, Paste and Cut for clipboards 1, 2
// and 3, then Copy, Paste and Cut of the main memo, select all, show or hide the clipboards,
// font size. `numbers` are the buttons' numbers in that order; the two editors differ in them
// and in the hints of the last two buttons.
inline std::vector<ui::ToolButton*> BuildMemoToolBar(QWidget* bar,
                                                     const std::array<int, 15>& numbers,
                                                     const char* clipsHint, const char* fontHint) {
    const ToolAction layout[15] = {
        {0, "Copy 1", "Copy 1"},    {0, "Paste 1", "Paste 1"},    {0, "Cut 1", "Cut 1"},
        {0, "Copy 2", "Copy 2"},    {0, "Paste 2", "Paste 2"},    {0, "Cut 2", "Cut 2"},
        {0, "Copy 3", "Copy 3"},    {0, "Paste 3", "Paste 3"},    {0, "Cut 3", "Cut 3"},
        {0, "Copy", "Copy - Main"}, {0, "Paste", "Paste - Main"}, {0, "Cut", "Cut - Main"},
        {0, "All", "Select All"},   {0, "Clips", clipsHint},      {0, "Font", fontHint}};
    std::vector<ToolAction> actions;
    for (size_t i = 0; i < numbers.size(); ++i)
        actions.push_back({numbers[i], layout[i].caption, layout[i].hint});
    return BuildToolBar(bar, actions);
}

// A memo clipboard of an editor: first line "Clipboard n", no wrapping.
inline ui::Memo* MakeClipboardMemo(QWidget* parent, int n, int left, int top, int width, int height,
                                   const QColor& color) {
    auto* m = new ui::Memo(parent);
    ui::Place(m, left, top, width, height);
    ui::SetColor(m, color);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->SetText("Clipboard " + std::to_string(n));
    m->setToolTip(QStringLiteral("Clipboard %1 - you can double click for full screen. ").arg(n));
    return m;
}

} // namespace tolvane::forms
