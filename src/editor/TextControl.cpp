/*
 * Finds the text control that holds the focus and runs cut, copy or paste on it, for the three Qt
 * text widget classes it recognises.
 */
#include "editor/TextControl.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tolvane::editor {
namespace {

// A template, because the three classes have cut, copy and paste of the same names but no shared
// base that declares them.
template <class Control> void run(Control* c, TextAction action) {
    switch (action) {
    case TextAction::Cut:
        c->cut();
        break;
    case TextAction::Copy:
        c->copy();
        break;
    case TextAction::Paste:
        c->paste();
        break;
    }
}

bool isTextControl(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QLineEdit*>(w);
}

} // namespace

QWidget* TextControlOf(QWidget* w) {
    // Climbs through parents until it finds a text control or reaches the top-level window. A
    // memo's viewport thus yields its memo, and the search never leaves the window.
    for (; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget())
        if (isTextControl(w))
            return w;
    return nullptr;
}

QWidget* FocusedTextControl(const QWidget* window, QWidget* fallback) {
    QWidget* focused = window ? TextControlOf(window->window()->focusWidget()) : nullptr;
    return focused ? focused : fallback;
}

bool RunTextAction(QWidget* control, TextAction action) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        run(p, action);
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        run(t, action);
    else if (auto* e = qobject_cast<QLineEdit*>(control))
        run(e, action);
    else
        return false;
    return true;
}

} // namespace tolvane::editor
