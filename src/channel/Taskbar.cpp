/*
 * Runs the main window's taskbar-button and start-up progress-bar handlers: each paint and each
 * tick of the taskbar timer reapply the button state from the ShowInTaskbar setting, while the
 * progress timer counts StartupProgress down and then hides its panel.
 */
#include "channel/Taskbar.h"

#include "core/Settings.h"
#include "forms/TForm1.h"
#include "platform/window/WindowState.h"

namespace tolvane {

void ApplyTaskbarButton(WindowStates& states) {
    states.SetTaskbarButton(Settings.Equals(Setting::ShowInTaskbar, 1));
}

void FormPaint(WindowStates& states) {
    ApplyTaskbarButton(states);
}

void Timershowintaskbar1Timer(WindowStates& states) {
    ApplyTaskbarButton(states);
}

void TimerProgressbar1Timer(TForm1& form) {
    // From 100 the bar shows 90, 80, … 0; the tick after 0 stops the timer.
    if (StartupProgress >= 1) {
        StartupProgress -= 10;
        form.ProgressBar1->setValue(StartupProgress);
    } else {
        form.TimerProgressbar1->SetEnabled(false);
        form.Panel11->hide();
    }
}

void InstallTaskbarHandlers(TForm1& form, WindowStates& states) {
    // The handlers keep raw pointers, so both objects must outlive them.
    WindowStates* s = &states;
    TForm1* f = &form;
    form.OnPaint = [s] { FormPaint(*s); };
    form.Timershowintaskbar1->SetCoalesced();
    form.Timershowintaskbar1->OnTimer = [s] { Timershowintaskbar1Timer(*s); };
    form.TimerProgressbar1->OnTimer = [f] { TimerProgressbar1Timer(*f); };
}

} // namespace tolvane
