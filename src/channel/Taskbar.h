#pragma once
// The taskbar button and the start-up progress bar of the main window.
//
// The button is shown while the setting ShowInTaskbar is 1 and hidden otherwise; the window
// manager is asked only when that wanted state changes, so the 200 ms timer and every paint
// may apply it freely. The progress bar covers the window while the key set comes up and is
// counted down from 100 to 0 in steps of 10, every 500 ms, then taken away.
#include "core/Startup.h"

namespace tolvane {

class TForm1;
class WindowStates;

// Shows the taskbar button when ShowInTaskbar equals 1, hides it otherwise.
void ApplyTaskbarButton(WindowStates& states);

// The main window's paint handler: ApplyTaskbarButton.
void FormPaint(WindowStates& states);
// `Timershowintaskbar1`'s tick: ApplyTaskbarButton.
void Timershowintaskbar1Timer(WindowStates& states);
// `TimerProgressbar1`'s tick: while StartupProgress is 1 or more it drops by 10 and the bar
// shows it; the next tick stops the timer and hides the progress panel.
void TimerProgressbar1Timer(TForm1& form);

// Installs the paint handler and the two timers' handlers on the main window.
void InstallTaskbarHandlers(TForm1& form, WindowStates& states);

} // namespace tolvane
