#pragma once
// The text a control shows the user, whatever kind of control it is, for the forms' tables of
// controls.
#include "platform/ui/Controls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace tolvane::test {

// A button's or label's caption, an edit's or memo's text, a group box's title; empty for
// anything else.
inline QString textOf(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* m = dynamic_cast<const ui::Memo*>(w))
        return QString::fromStdString(m->Text());
    return {};
}

} // namespace tolvane::test
