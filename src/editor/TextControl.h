#pragma once
// Cut, copy and paste on one of our own text controls (memo or edit), with the system
// clipboard. The actions that once synthesized Ctrl+X / Ctrl+C / Ctrl+V act here directly on
// the control that has the keyboard focus: a synthesized key would reach whatever window the
// X server focuses, and only later, while the next step already reads the clipboard.
class QWidget;

namespace tolvane::editor {

enum class TextAction { Cut, Copy, Paste };

// The text control that `w` is or lies in (a memo's viewport belongs to its memo); null when
// there is none.
QWidget* TextControlOf(QWidget* w);

// The control of `window` that has (or, while the window is inactive, last had) the keyboard
// focus, when it is a text control; otherwise `fallback`.
QWidget* FocusedTextControl(const QWidget* window, QWidget* fallback);

// Runs the action on `control`, which must be a text control (else nothing happens and the
// result is false). The clipboard holds the copied or cut text when this returns.
bool RunTextAction(QWidget* control, TextAction action);

} // namespace tolvane::editor
