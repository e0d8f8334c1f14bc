// The menu panel's boxes and buttons and the pop-up menu, on real windows with the design
// window's handlers installed beside them.
#include "support/ControlsFixture.h"

#include <functional>

namespace tolvane::test {
namespace {

using Controls = ControlsFixture;

// One case: a name for the trace, an action on the windows and the check that follows.
struct PanelCase {
    const char* name;
    std::function<void(Controls&)> act;
    std::function<void(Controls&)> check;
};

class MenuPanel : public Controls {};

// Each case runs on a fresh set of windows and must raise no error message.
TEST_F(MenuPanel, EachSimpleControlDoesItsOneThing) {
    const std::vector<PanelCase> cases = {
        {"S suspends or resumes the scripts once per press",
         [](Controls& t) {
             // Two presses send two suspends: each press sends once, whatever the state.
             t.form1->Button6->OnClick.Dispatch();
             t.form1->Button6->OnClick.Dispatch();
         },
         [](Controls& t) { EXPECT_EQ(t.SuspendsSent(), 2); }},
        {"the product button opens the home page",
         [](Controls& t) { t.form1->Button7->OnClick.Dispatch(); },
         [](Controls& t) { EXPECT_EQ(t.opened, std::vector<std::string>{HomePageUrl}); }},
        {"Info on website opens the home page",
         [](Controls& t) { t.form1->MenuItem8->OnClick.Dispatch(); },
         [](Controls& t) { EXPECT_EQ(t.opened, std::vector<std::string>{HomePageUrl}); }},
        {"F unticked: registry, design box and setting follow",
         [](Controls& t) { t.form1->CheckBox7->SetChecked(false); },
         [](Controls& t) {
             // The registry value name is matched without regard to case, as the next case's
             // "FOLOWPOINTER" shows.
             EXPECT_EQ(RegReadInteger(kKeySetKey, "Folowpointer", HKEY_CURRENT_USER), 0);
             EXPECT_FALSE(t.form3->CheckBox12->Checked());
             EXPECT_TRUE(Settings.Equals(Setting::FolowToTheMousePointer, 0));
         }},
        {"F ticked again: the same value back to 1",
         [](Controls& t) {
             t.form1->CheckBox7->SetChecked(false);
             t.form1->CheckBox7->SetChecked(true);
         },
         [](Controls& t) {
             EXPECT_EQ(RegReadInteger(kKeySetKey, "FOLOWPOINTER", HKEY_CURRENT_USER), 1);
             EXPECT_TRUE(t.form3->CheckBox12->Checked());
             EXPECT_TRUE(Settings.Flag(Setting::FolowToTheMousePointer));
         }},
        {"pointer on the panel: height 88",
         [](Controls& t) { t.form1->Panel3->OnMouseEnter.Dispatch(); },
         [](Controls& t) { EXPECT_EQ(t.form1->Panel3->height(), 88); }},
        {"pointer on the product button: height 85, hint popup 100 lower",
         [](Controls& t) {
             // The hint popup starts at (300, 200) so its move 100 down can be checked.
             t.form8->move(300, 200);
             t.form1->Panel3->OnMouseEnter.Dispatch();
             t.form1->Button7->OnMouseEnter.Dispatch();
         },
         [](Controls& t) {
             EXPECT_EQ(t.form1->Panel3->height(), 85);
             EXPECT_EQ(t.form8->pos(), QPoint(300, 300));
         }},
        {"pointer moving on the product button: height 85",
         [](Controls& t) {
             t.form1->Panel3->OnMouseEnter.Dispatch();
             t.form1->Button7->OnMouseMove.Dispatch(ui::MouseArgs{});
         },
         [](Controls& t) { EXPECT_EQ(t.form1->Panel3->height(), 85); }},
        {"hint refresh timer: popup shown anew, timer off",
         [](Controls& t) {
             t.form1->form8VisibleTimer1->SetEnabled(true);
             // The timer fires once, then turns itself off.
             t.form1->form8VisibleTimer1->OnTimer.Dispatch();
         },
         [](Controls& t) {
             EXPECT_TRUE(t.form8->ShowAsked());
             EXPECT_FALSE(t.form1->form8VisibleTimer1->Enabled());
         }},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set of windows for each case.
        TearDown();
        SetUp();
        c.act(*this);
        c.check(*this);
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
}

// The menu starts pinned; each press toggles the setting, the design window's box follows and the
// panel takes the matching height.
TEST_F(MenuPanel, PinTogglesAndTheDesignBoxFollows) {
    ASSERT_TRUE(Settings.Flag(Setting::PinShowmenu));
    const struct {
        bool pinned;
        int height;
    } steps[] = {{false, MenuPanelUnpinnedHeight}, {true, MenuPanelPinnedHeight}};
    for (const auto& s : steps) {
        form1->Button8->OnClick.Dispatch();
        EXPECT_EQ(Settings.Flag(Setting::PinShowmenu), s.pinned);
        EXPECT_EQ(form3->CheckBox13->Checked(), s.pinned);
        EXPECT_EQ(form1->Panel3->height(), s.height);
    }
}

// The press goes by the setting, not the box: the box is already ticked and does not change, yet
// the pinned height is still applied.
TEST_F(MenuPanel, PinAppliesTheHeightWhenTheDesignBoxAlreadyAgrees) {
    // The setting says unpinned while the design box still shows pinned.
    form3->CheckBox13->SetChecked(true);
    Settings.SetFlag(Setting::PinShowmenu, false);
    form1->Panel3->resize(form1->Panel3->width(), 17);
    form1->Button8->OnClick.Dispatch();
    EXPECT_TRUE(Settings.Flag(Setting::PinShowmenu));
    EXPECT_TRUE(form3->CheckBox13->Checked());
    EXPECT_EQ(form1->Panel3->height(), MenuPanelPinnedHeight);
}

// Parameterised over the Q button and the menu entry, which must quit the same way.
class Quitting : public Controls, public ::testing::WithParamInterface<const char*> {
protected:
    void Quit() {
        if (std::string(GetParam()) == "Q")
            form1->Button9->OnClick.Dispatch();
        else
            form1->MenuItem2->OnClick.Dispatch();
    }
};

TEST_P(Quitting, SendsTheQuitKeysAndClosesTheMainWindow) {
    int closes = 0;
    form1->OnClose = [&closes] { ++closes; };
    Quit();
    EXPECT_EQ(QuitsSent(), 1);
    EXPECT_EQ(SuspendsSent(), 0);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form1->isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_P(Quitting, BadQuitKeysStillCloseTheWindowAndAreReported) {
    // A quit key text that cannot be sent; the window must close anyway.
    RegWriteString(kKeySetKey, "QuitAutohotkeySendkey", "{f11 many}", HKEY_CURRENT_USER);
    int closes = 0;
    form1->OnClose = [&closes] { ++closes; };
    Quit();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form1->isVisible());
    // The failure is reported once.
    EXPECT_EQ(messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ButtonAndMenu, Quitting, ::testing::Values("Q", "menu"));

// Restart sends the quit keys once and starts the restart script through the launcher with the
// interpreter path and the script path.
TEST_F(MenuPanel, RestartSendsTheQuitKeysAndStartsTheRestartScript) {
    form1->Button10->OnClick.Dispatch();
    EXPECT_EQ(QuitsSent(), 1);
    EXPECT_EQ(SuspendsSent(), 0);
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0],
              (std::vector<std::string>{"/opt/ahk", "/tmp/work/controlset/restart.ahk"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MenuPanel, RestartThatCannotStartIsReported) {
    // The launcher is made to fail: the error is reported once and the main window stays open.
    launcher->fail = true;
    form1->Button10->OnClick.Dispatch();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(form1->isVisible());
}

class DesignMode : public Controls {};

// Before design mode is ticked, auto-hide is on, two design edits hold text, the border box
// disagrees with BorderLess, always-on-top is ticked and onTop is cleared so the call made can be
// seen.
TEST_F(DesignMode, TickingDWithAutoHideOnShowsTheDesignWindows) {
    form1->CheckBox4->SetChecked(true);
    ASSERT_TRUE(form3->CheckBox4->Checked());
    form3->Edit5->SetText("12");
    form3->Edit19->SetText("x");
    // BorderLess is 1 while the design window's box is unticked.
    form3->CheckBox5->SetChecked(false);
    Settings.SetFlag(Setting::BorderLess, true);
    form3->CheckBox9->SetChecked(true);
    onTop.reset();

    form1->CheckBox2->SetChecked(true);
    // Entering design mode suspends the scripts once.
    EXPECT_EQ(SuspendsSent(), 1);
    EXPECT_TRUE(form3->isVisible());
    EXPECT_TRUE(form7->isVisible());
    EXPECT_TRUE(form7->isMinimized());
    EXPECT_EQ(form3->Edit5->Text(), "");
    EXPECT_EQ(form3->Edit19->Text(), "");
    EXPECT_EQ(form3->Label26->Caption(), "7");
    EXPECT_FALSE(form1->CheckBox4->Checked());
    EXPECT_FALSE(form3->CheckBox4->Checked());
    EXPECT_FALSE(Settings.Flag(Setting::AutoHide));
    EXPECT_FALSE(Settings.Flag(Setting::AlwaysOnTop));
    EXPECT_FALSE(form3->CheckBox9->Checked());
    // The border box now agrees with the BorderLess setting.
    EXPECT_TRUE(form3->CheckBox5->Checked());
    // Always-on-top was turned off through the window call.
    EXPECT_EQ(onTop, std::optional<bool>(false));
    EXPECT_FALSE(form1->CheckBox3->Checked());

    // A group box left shown must be hidden when design mode ends.
    form3->GroupBox6->show();
    form1->CheckBox2->SetChecked(false);
    EXPECT_EQ(SuspendsSent(), 2);
    EXPECT_FALSE(form3->isVisible());
    EXPECT_FALSE(form7->isVisible());
    EXPECT_FALSE(form3->GroupBox6->isVisibleTo(form3.get()));
    EXPECT_FALSE(Settings.Flag(Setting::AlwaysOnTop));
    EXPECT_TRUE(messages.empty());
}

// The first menu click enters design mode; a second click while it is on sends no suspend, only
// shows the windows again and turns auto-hide off.
TEST_F(DesignMode, MenuEntryWhileOnOnlyBringsTheWindowsBackAndAutoHideOff) {
    form1->MenuItem3->OnClick.Dispatch();
    EXPECT_TRUE(form1->CheckBox2->Checked());
    EXPECT_EQ(SuspendsSent(), 1);
    form7->hide();
    form1->CheckBox4->SetChecked(true);

    form1->MenuItem3->OnClick.Dispatch();
    EXPECT_EQ(SuspendsSent(), 1);
    EXPECT_TRUE(form3->isVisible());
    EXPECT_TRUE(form7->isVisible());
    EXPECT_FALSE(form1->CheckBox4->Checked());
    EXPECT_FALSE(form3->CheckBox4->Checked());
}

// Closing the design window unticks D, which sends the second suspend and turns always-on-top back
// on.
TEST_F(DesignMode, ClosingTheDesignWindowEndsDesignMode) {
    form1->CheckBox2->SetChecked(true);
    form3->close();
    EXPECT_FALSE(form1->CheckBox2->Checked());
    EXPECT_EQ(SuspendsSent(), 2);
    EXPECT_FALSE(form3->isVisible());
    EXPECT_TRUE(Settings.Flag(Setting::AlwaysOnTop));
}

TEST_F(DesignMode, BadSuspendKeysStillSwitchTheMode) {
    // A suspend key text that cannot be sent.
    RegWriteString(kKeySetKey, "AutohotkeySuspend", "{f11 x}", HKEY_CURRENT_USER);
    // Set from code, the handler's error comes out of the setter once every step is done.
    EXPECT_ANY_THROW(form1->CheckBox2->SetChecked(true));
    // The windows are shown although the setter threw.
    EXPECT_TRUE(form3->isVisible());
    EXPECT_TRUE(form7->isVisible());
    EXPECT_FALSE(Settings.Flag(Setting::AlwaysOnTop));
}

} // namespace
} // namespace tolvane::test
