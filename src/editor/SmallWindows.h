#pragma once
// The collapsed-window picture `TForm6`, which stands in for the main window while it is
// collapsed, and the key-hint popup `TForm8`. Both show without taking the keyboard focus.
#include "forms/TForm1.h"
#include "forms/TForm6.h"
#include "forms/TForm8.h"

namespace tolvane::editor {

// Showing the collapsed picture: the main window's collapsed picture, place and size; the
// main window's auto-hide box unticked; `autohideRearm` := 1, so that the pointer's return
// over the main window ticks the box again.
void FormShow(TForm6& form, TForm1& main, int& autohideRearm);
// The 8-pixel frame around the main window's size, or none when BorderLess is on.
void FormResize(TForm6& form, const TForm1& main);
// Keeps the frame in step with BorderLess, also while the window is hidden.
void Timer1Timer(TForm6& form);
// The pointer on the picture: the picture hides and the main window comes back on its
// expanded box (Settings 1 to 4 as they are now).
void Image2MouseMove(TForm6& form, TForm1& main);

// Creating the hint popup: hidden, its memo over the labels, no text anywhere.
void FormCreate(TForm8& form);

// Installs the handlers, makes both windows unable to take the focus and runs the popup's
// FormCreate. `autohideRearm` must outlive the windows. The frame timer `Timer1` is started
// with the other initial timers (TForm6::StartInitialTimers).
void InstallSmallWindows(TForm6& picture, TForm8& popup, TForm1& main, int& autohideRearm);

} // namespace tolvane::editor
