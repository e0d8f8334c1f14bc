// Auto-hide and idle mode through the window command timer, with the pointer put where each
// case needs it: collapsing when it leaves, the collapsed picture and the way back, the still
// picture of idle mode, the hint popup and the menu panel following the pointer.
#include "MixFixture.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

class AutoHideTest : public test::MixFixture {
protected:
    const QRect expanded{100, 50, 300, 200};
    const QRect collapsed{10, 10, 40, 40};
    const QPoint inside{200, 100};
    const QPoint outside{900, 700};

    // Auto-hide switched on as the user does it: the "A" box.
    void AutoHideOn() {
        form1->CheckBox4->SetChecked(true);
        ASSERT_EQ(Settings.Integer(Setting::AutoHide), 1);
    }
    void IdleOn() { form3->CheckBox8->SetChecked(true); }
    QWidget* View() const { return form1->GLSceneViewer1; }
};

TEST(PointerInsideTest, EdgesAndOnePixelBeyondCount) {
    const QRect window(100, 50, 200, 100);
    const std::pair<QPoint, bool> cases[] = {
        {{100, 50}, true},   {{300, 150}, true}, {{301, 100}, false},
        {{200, 151}, false}, {{99, 100}, false}, {{200, 49}, false},
        {{200, 100}, true},  {{300, 50}, true},  {{-5, -5}, false},
    };
    for (auto [p, in] : cases) {
        SCOPED_TRACE(std::to_string(p.x()) + "," + std::to_string(p.y()));
        EXPECT_EQ(PointerInside(window, p), in);
    }
    EXPECT_TRUE(PointerInside(QRect(0, 0, 0, 0), QPoint(0, 0)));
}

TEST_F(AutoHideTest, CollapsesWhenThePointerLeavesAndComesBack) {
    AutoHideOn();
    EXPECT_TRUE(form3->CheckBox4->Checked());
    EXPECT_EQ(rearm, 0);

    // One pixel beyond the right edge still counts as inside.
    pointer = QPoint(400, 100);
    WindowTick();
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(form1->geometry(), expanded);
    EXPECT_TRUE(form1->CheckBox4->Checked());

    pointer = QPoint(401, 100);
    WindowTick();
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(form1->geometry(), collapsed);
    EXPECT_TRUE(form6->isVisible());
    EXPECT_EQ(form6->geometry(), collapsed);
    EXPECT_FALSE(form1->CheckBox4->Checked());
    EXPECT_FALSE(form3->CheckBox4->Checked());
    EXPECT_EQ(Settings.Integer(Setting::AutoHide), 0);
    EXPECT_EQ(rearm, 1);
    EXPECT_TRUE(form1->Panel3->isHidden());
    EXPECT_FALSE(form8->ShowAsked());
    EXPECT_FALSE(form3->CheckBox8->Checked());

    // Further ticks leave it collapsed.
    WindowTick();
    EXPECT_FALSE(form1->isVisible());
    EXPECT_TRUE(form6->isVisible());

    // The pointer on the picture: the window is back on its expanded box, the picture gone.
    form6->Image2->OnMouseMove(ui::MouseArgs{});
    EXPECT_FALSE(form6->isVisible());
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(form1->geometry(), expanded);
    pointer = inside;
    WindowTick();
    EXPECT_TRUE(form1->isVisible());
    EXPECT_FALSE(form1->Panel3->isHidden());
    EXPECT_TRUE(form8->ShowAsked());
    EXPECT_TRUE(form1->form8VisibleTimer1->Enabled());

    // The view's next pointer move ticks "A" again (it is armed): expanded with auto-hide.
    ASSERT_EQ(rearm, 1);
    form1->CheckBox4->SetChecked(true);
    EXPECT_EQ(rearm, 0);
    WindowTick();
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(form1->geometry(), expanded);
    EXPECT_TRUE(messages.empty());
}

// With idle mode the hidden window goes back to its expanded box in the same tick, showing the
// still picture for the moment it comes back.
TEST_F(AutoHideTest, CollapseInIdleMode) {
    IdleOn();
    AutoHideOn();
    pointer = outside;
    WindowTick();
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(form1->geometry(), expanded);
    EXPECT_TRUE(form6->isVisible());
    EXPECT_EQ(form6->geometry(), collapsed);
    EXPECT_FALSE(form1->CheckBox4->Checked());
    EXPECT_TRUE(form3->CheckBox8->Checked());
    EXPECT_TRUE(View()->isHidden());
    EXPECT_FALSE(form1->Panel8->isHidden());
    EXPECT_TRUE(form1->Panel9->isHidden());
    EXPECT_EQ(rearm, 1);
}

TEST_F(AutoHideTest, IdleModeShowsTheStillPictureWhileThePointerIsAway) {
    IdleOn();
    form1->setGeometry(0, 0, 50, 50);
    pointer = outside;
    WindowTick();
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(form1->geometry(), expanded);
    EXPECT_TRUE(View()->isHidden());
    EXPECT_FALSE(form1->Panel8->isHidden());
    EXPECT_TRUE(form1->Panel9->isHidden());
    EXPECT_TRUE(form1->Panel3->isHidden());
    EXPECT_FALSE(form6->isVisible());

    pointer = inside;
    WindowTick();
    EXPECT_FALSE(View()->isHidden());
    EXPECT_TRUE(form1->Panel8->isHidden());
    EXPECT_TRUE(form1->Panel9->isHidden());
    EXPECT_FALSE(form1->Panel3->isHidden());
    EXPECT_TRUE(form3->CheckBox8->Checked());

    // Idle mode off: the view stays, whatever the pointer does.
    form3->CheckBox8->SetChecked(false);
    pointer = outside;
    WindowTick();
    EXPECT_FALSE(View()->isHidden());
    EXPECT_TRUE(form1->isVisible());
}

TEST_F(AutoHideTest, WithoutAutoHideOrIdleOnlyHintAndMenuFollow) {
    form1->setGeometry(5, 5, 60, 60);
    pointer = outside;
    WindowTick();
    EXPECT_EQ(form1->geometry(), QRect(5, 5, 60, 60));
    EXPECT_TRUE(form1->isVisible());
    EXPECT_TRUE(form1->Panel3->isHidden());
    EXPECT_FALSE(form8->ShowAsked());

    // Not on its expanded box: the popup is not brought up.
    pointer = QPoint(10, 10);
    WindowTick();
    EXPECT_FALSE(form1->Panel3->isHidden());
    EXPECT_FALSE(form8->ShowAsked());

    // ShowHint 0 hides the popup on every tick.
    Settings.SetFlag(Setting::ShowHint, false);
    form8->show();
    WindowTick();
    EXPECT_FALSE(form8->ShowAsked());
    EXPECT_EQ(form1->geometry(), QRect(5, 5, 60, 60));
}

TEST_F(AutoHideTest, HintComesUpOnlyOverTheWindowAtRest) {
    struct HintCase {
        const char* name;
        int32_t hidewindow;
        bool moveMode;
        bool atExpandedBox;
        bool shown;
    };
    const HintCase cases[] = {
        {"at rest", 3, false, true, true},
        {"Hidewindow not at rest", 5, false, true, false},
        {"move mode", 3, true, true, false},
        {"not on the expanded box", 3, false, false, false},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteInt("Hidewindow", c.hidewindow);
        form1->CheckBox3->SetChecked(c.moveMode);
        if (!c.atExpandedBox)
            form1->setGeometry(100, 50, 301, 200);
        pointer = inside;
        WindowTick();
        EXPECT_EQ(form8->ShowAsked(), c.shown);
        EXPECT_EQ(form1->form8VisibleTimer1->Enabled(), c.shown);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(AutoHideTest, Image2MouseMoveBringsTheWindowBack) {
    form1->hide();
    View()->hide();
    form1->setGeometry(collapsed);
    form1->Image2->OnMouseMove(ui::MouseArgs{});
    EXPECT_EQ(form1->geometry(), expanded);
    EXPECT_TRUE(form1->isVisible());
    EXPECT_FALSE(View()->isHidden());
    EXPECT_EQ(rearm, 1);

    // Already on the box: nothing to move, the rest still happens.
    rearm = 0;
    View()->hide();
    form1->Image2->OnMouseMove(ui::MouseArgs{});
    EXPECT_EQ(form1->geometry(), expanded);
    EXPECT_FALSE(View()->isHidden());
    EXPECT_EQ(rearm, 1);
}

TEST_F(AutoHideTest, AutoHideBoxKeepsSettingAndDesignWindowInStep) {
    rearm = 1;
    form1->CheckBox4->SetChecked(true);
    EXPECT_EQ(Settings.Integer(Setting::AutoHide), 1);
    EXPECT_TRUE(form3->CheckBox4->Checked());
    EXPECT_EQ(rearm, 0);
    form1->CheckBox4->SetChecked(false);
    EXPECT_EQ(Settings.Integer(Setting::AutoHide), 0);
    EXPECT_FALSE(form3->CheckBox4->Checked());
    // The design window's box drives the same state, and ends move mode.
    form1->CheckBox3->SetChecked(true);
    form3->CheckBox4->SetChecked(true);
    EXPECT_TRUE(form1->CheckBox4->Checked());
    EXPECT_FALSE(form1->CheckBox3->Checked());
}

// A box entry that is no number fails the window command tick.
TEST_F(AutoHideTest, CollapsedBoxThatIsNoNumberStopsTheTimer) {
    AutoHideOn();
    Settings[Setting::MinWindowWidth] = Cell("wide");
    pointer = outside;
    WindowTick();
    EXPECT_FALSE(form1->Timerautohide1->Enabled());
    EXPECT_EQ(messages, std::vector<std::string>{"error, ?"});
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace tolvane
