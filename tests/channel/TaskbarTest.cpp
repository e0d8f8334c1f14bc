// The main window's progress bar and taskbar button timers.
#include "channel/Taskbar.h"
#include "core/Settings.h"
#include "forms/TForm1.h"
#include "platform/window/WindowState.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(ProgressTimer, CountsDownFrom90To0ThenTakesThePanelAway) {
    test::App();
    TForm1 form;
    form.TimerProgressbar1->SetEnabled(true);
    StartupProgress = 100;
    std::vector<int> shown;
    for (int tick = 1; tick <= 10; ++tick) {
        TimerProgressbar1Timer(form);
        shown.push_back(form.ProgressBar1->value());
        EXPECT_FALSE(form.Panel11->isHidden());
        EXPECT_TRUE(form.TimerProgressbar1->Enabled());
    }
    EXPECT_EQ(shown, (std::vector<int>{90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
    TimerProgressbar1Timer(form); // the eleventh tick
    EXPECT_TRUE(form.Panel11->isHidden());
    EXPECT_FALSE(form.TimerProgressbar1->Enabled());
    EXPECT_EQ(StartupProgress, 0);
}

// The button follows ShowInTaskbar (shown only at exactly 1); the window manager is asked
// only when the wanted state changes, however often the timer and the paints apply it.
TEST(TaskbarButton, AskedOnlyOnAChange) {
    test::App();
    TForm1 form;
    form.show();
    WindowStates states(&form);
    InstallTaskbarHandlers(form, states);
    struct Step {
        const char* setting;
        int requestsAfter;
    };
    const Step steps[] = {{"0", 1}, {"0", 1}, {"", 1}, {"1", 2}, {"1", 2}, {"2", 3}, {"0", 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.setting);
        Settings[Setting::ShowInTaskbar] = Cell(s.setting);
        form.Timershowintaskbar1->OnTimer();
        FormPaint(states);
        EXPECT_EQ(states.RequestsSent(), s.requestsAfter);
    }
}

} // namespace
} // namespace tolvane
