// Move mode: the "M" box, the move-mode window's radios and the overlay's mouse.
#include "support/ControlsFixture.h"

namespace tolvane::test {
namespace {

// Drives the move-mode overlay (form5) by calling its mouse handlers directly with client
// coordinates, and reads the boxes back from Settings.
class MoveMode : public ControlsFixture {
protected:
    // The third field is left empty; a press passes its button as both the changed and the held
    // button, a move changes no button, and a release holds none.
    ui::MouseArgs Mouse(Qt::MouseButton button, Qt::MouseButtons held, int x, int y) {
        return ui::MouseArgs{button, held, {}, x, y};
    }
    void Press(Qt::MouseButton b, int x, int y) { form5->OnMouseDown(Mouse(b, b, x, y)); }
    void MoveTo(Qt::MouseButtons held, int x, int y) {
        form5->OnMouseMove(Mouse(Qt::NoButton, held, x, y));
    }
    void Release(Qt::MouseButton b, int x, int y) { form5->OnMouseUp(Mouse(b, {}, x, y)); }

    BoxRect Box(WindowBox box) { return BoxRectOf(Settings, box); }
    QRect Overlay() { return form5->geometry(); }
};

// With auto-hide ticked before "M", move mode switches auto-hide off in the main window, in form3
// and in Settings, sends one suspend and keeps the hint window from asking to show.
TEST_F(MoveMode, TickingMWithAutoHideOnStartsMoveModeOnTheExpandedBox) {
    form1->CheckBox4->SetChecked(true);
    form8->show();
    form1->CheckBox3->SetChecked(true);
    EXPECT_TRUE(form1->CheckBox3->Checked()); // auto-hide going off does not end it
    EXPECT_EQ(SuspendsSent(), 1);
    EXPECT_FALSE(form8->ShowAsked());
    EXPECT_TRUE(form4->isVisible());
    EXPECT_TRUE(form5->isVisible());
    EXPECT_EQ(Overlay(), QRect(100, 50, 400, 300));
    EXPECT_FALSE(form1->CheckBox4->Checked());
    EXPECT_FALSE(form3->CheckBox4->Checked());
    EXPECT_FALSE(Settings.Flag(Setting::AutoHide));

    // Unticking "M" sends the second suspend and hides both move-mode windows.
    form1->CheckBox3->SetChecked(false);
    EXPECT_EQ(SuspendsSent(), 2);
    EXPECT_FALSE(form4->isVisible());
    EXPECT_FALSE(form5->isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(MoveMode, DesignModeEndsMoveMode) {
    form1->CheckBox3->SetChecked(true);
    // Two suspends mean the end of move mode was sent as well as its start.
    form1->CheckBox4->SetChecked(true); // auto-hide on ends move mode
    EXPECT_FALSE(form1->CheckBox3->Checked());
    EXPECT_FALSE(form4->isVisible());
    EXPECT_EQ(SuspendsSent(), 2);
}

// One press-move-release sequence and the boxes and main-window geometry expected once it is
// released.
struct DragCase {
    const char* name;
    bool collapsed; // radio "2"
    Qt::MouseButton button;
    std::vector<QPoint> path; // press at the first point, move through the rest, release
    BoxRect expanded;         // Settings 1-4 after the release
    BoxRect collapsedBox;     // Settings 7-10 after the release
    QRect mainWindow;
};

// The first case moves 15 per step: each move reports client x 25 against the anchor x 10, and
// since the overlay has already moved, the second move adds another 15, so 100 + 30 = 130. The
// second case sizes by each step from the last point, 5,2 and then 5,3, giving 410x305 rather than
// the 15,7 that totals from the press would give.
TEST_F(MoveMode, OverlayMovesAndSizesTheChosenBox) {
    const std::vector<DragCase> cases = {
        {"left drag 30 right under 1 moves the expanded box and the main window",
         false,
         Qt::LeftButton,
         // The overlay follows the pointer, so the pointer keeps its client place.
         {{10, 10}, {25, 10}, {25, 10}},
         {130, 50, 400, 300},
         {10, 20, 60, 40},
         {130, 50, 400, 300}},
        {"right drag 10 right and 5 down in two steps sizes by the steps, not the totals",
         false,
         Qt::RightButton,
         {{50, 50}, {55, 52}, {60, 55}},
         {100, 50, 410, 305},
         {10, 20, 60, 40},
         {100, 50, 410, 305}},
        {"under 2 a drag changes only the collapsed box",
         true,
         Qt::LeftButton,
         {{5, 5}, {15, 25}},
         {100, 50, 400, 300},
         {20, 40, 60, 40},
         {100, 50, 400, 300}},
        {"under 2 sizing far up and left stops at the minimum",
         true,
         Qt::RightButton,
         {{30, 30}, {-500, -500}},
         {100, 50, 400, 300},
         {10, 20, OverlayMinimumSize, OverlayMinimumSize},
         {100, 50, 400, 300}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes are kept in Settings, so each case starts from a fresh fixture rather than the
        // box the last case left.
        TearDown();
        SetUp();
        form1->CheckBox3->SetChecked(true);
        if (c.collapsed)
            form4->RadioButton2->SetChecked(true);
        // The overlay opens on whichever box the radio chose, expanded by default and collapsed
        // under "2".
        const BoxRect start = Box(c.collapsed ? WindowBox::Collapsed : WindowBox::Expanded);
        EXPECT_EQ(Overlay(), QRect(start.left, start.top, start.width, start.height));

        Press(c.button, c.path.front().x(), c.path.front().y());
        for (size_t i = 1; i < c.path.size(); ++i)
            MoveTo(c.button, c.path[i].x(), c.path[i].y());
        Release(c.button, c.path.back().x(), c.path.back().y());

        // Only the chosen box changes; the main window follows the expanded box alone.
        EXPECT_EQ(Box(WindowBox::Expanded), c.expanded);
        EXPECT_EQ(Box(WindowBox::Collapsed), c.collapsedBox);
        EXPECT_EQ(form1->geometry(), c.mainWindow);
        EXPECT_TRUE(messages.empty());
    }
}

// A middle press keeps the left anchor at 10,10, so the later left move to 20,10 shifts the
// overlay by 10 to x 110.
TEST_F(MoveMode, MovesWithoutAButtonOrWithTheMiddleButtonChangeNothing) {
    form1->CheckBox3->SetChecked(true);
    Press(Qt::LeftButton, 10, 10);
    Press(Qt::MiddleButton, 90, 90); // no new anchor
    MoveTo(Qt::NoButton, 50, 50);
    EXPECT_EQ(Overlay(), QRect(100, 50, 400, 300));
    MoveTo(Qt::LeftButton, 20, 10);
    EXPECT_EQ(Overlay(), QRect(110, 50, 400, 300));
}

// Under "2" the overlay sits on the collapsed box, and a double click leaves move mode on with no
// second suspend.
TEST_F(MoveMode, DoubleClickUnderTwoHidesOnlyTheOverlay) {
    form1->CheckBox3->SetChecked(true);
    form4->RadioButton2->SetChecked(true);
    EXPECT_EQ(Overlay(), QRect(10, 20, 60, 40));
    form5->OnDblClick.Dispatch();
    EXPECT_FALSE(form5->isVisible());
    EXPECT_TRUE(form4->isVisible());
    EXPECT_TRUE(form1->CheckBox3->Checked());
    EXPECT_EQ(SuspendsSent(), 1);

    // Radio "1" brings the overlay back on the expanded box.
    form4->RadioButton1->SetChecked(true);
    EXPECT_TRUE(form5->isVisible());
    EXPECT_EQ(Overlay(), QRect(100, 50, 400, 300));
}

TEST_F(MoveMode, DoubleClickUnderOneEndsMoveMode) {
    form1->CheckBox3->SetChecked(true);
    form5->OnDblClick.Dispatch();
    EXPECT_FALSE(form1->CheckBox3->Checked());
    EXPECT_FALSE(form4->isVisible());
    EXPECT_FALSE(form5->isVisible());
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(SuspendsSent(), 2);
}

// Closing the move-mode window resets the radio to "1", so the next start edits the expanded box.
TEST_F(MoveMode, ClosingUnderTwoEndsWithOneSelectedAndTheOverlayHidden) {
    form1->CheckBox3->SetChecked(true);
    form4->RadioButton2->SetChecked(true);
    form4->close();
    EXPECT_FALSE(form1->CheckBox3->Checked());
    EXPECT_TRUE(form4->RadioButton1->Checked());
    EXPECT_FALSE(form5->isVisible());
    EXPECT_FALSE(form4->isVisible());
    EXPECT_EQ(SuspendsSent(), 2);
}

TEST_F(MoveMode, StartingAgainAfterItEndedUnderTwoEditsTheExpandedBox) {
    // Move mode ended by the "M" box (not by closing the window) while "2" was selected.
    form1->CheckBox3->SetChecked(true);
    form4->RadioButton2->SetChecked(true);
    form1->CheckBox3->SetChecked(false);

    // The menu item starts move mode again on radio "1", though "2" was selected when it ended;
    // the third suspend counts start, end and start.
    form1->MenuItem4->OnClick.Dispatch();
    EXPECT_TRUE(form1->CheckBox3->Checked());
    EXPECT_TRUE(form4->RadioButton1->Checked());
    EXPECT_EQ(Overlay(), QRect(100, 50, 400, 300));
    // A 5-pixel left drag moves the expanded box from 100 to 105.
    Press(Qt::LeftButton, 0, 0);
    MoveTo(Qt::LeftButton, 5, 0);
    Release(Qt::LeftButton, 5, 0);
    EXPECT_EQ(Box(WindowBox::Expanded), (BoxRect{105, 50, 400, 300}));
    // Whole numbers, as the key file gets them.
    EXPECT_EQ(Settings.Text(Setting::MaxWindowLeft), "105");
    EXPECT_EQ(Box(WindowBox::Collapsed), (BoxRect{10, 20, 60, 40}));
    EXPECT_EQ(SuspendsSent(), 3);
}

} // namespace
} // namespace tolvane::test
