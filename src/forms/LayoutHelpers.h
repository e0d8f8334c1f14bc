#pragma once
// Small builders the window layouts share: one call per control with its caption, place,
// size and hint.
#include "platform/ui/Controls.h"

namespace tolvane::forms {

inline QFont TahomaFont(int pixels, bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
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

} // namespace tolvane::forms
