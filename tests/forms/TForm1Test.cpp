/*
 * Checks the main TForm1 window: the 8-pixel frame strips along its edges and how the BorderLess
 * setting hides them, and the stacking order of its direct child widgets. It also checks the swap
 * of the scene viewer placeholder, the small menu panel, the pop-up menus and the timers. Several
 * tests show the form at 300x200 so that the strips and client-aligned parts have known sizes to
 * compare. FrameLayout writes to the shared Settings store and clears it at the end, so later
 * tests start without a BorderLess value.
 */
#include "forms/TForm1.h"
#include "core/Settings.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace tolvane;

namespace {

// Collects the text of each action of the menu in order, so a whole menu can be compared against
// one QStringList.
QStringList entries(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        out << a->text();
    return out;
}

} // namespace

TEST(TForm1, FrameLayout) {
    test::App();
    TForm1 form;
    form.resize(300, 200);
    form.show();
    // Before start-up installs the reader of the setting, the frame shows.
    for (QWidget* p : {form.Panel4, form.Panel5, form.Panel6, form.Panel7})
        EXPECT_TRUE(p->isVisible());
    // FrameHidden is the hook the frame layout consults. Installing it here makes each later
    // layout read BorderLess afresh from Settings.
    form.FrameHidden = [] { return Settings.Flag(Setting::BorderLess); }; // as start-up does
    struct Case {
        Cell borderLess;
        bool shown;
    } cases[] = {{"1", false}, {"0", true}, {"", true}, {"2", true}, {1, false}, {"1.0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("BorderLess \"" + c.borderLess.Text() + "\"");
        Settings[Setting::BorderLess] = c.borderLess;
        // Resizing to the size the window already has would not lay it out again, so the test goes
        // to another size and back to force a pass with the new setting.
        form.resize(299, 201); // any resize lays the frame out again
        form.resize(300, 200);
        // Each strip is 8 pixels thick along one edge of the 300x200 window. The right strip
        // starts at 300 - 8 = 292 and the bottom one at 200 - 8 = 192, and these geometries hold
        // whether the strips are shown or hidden.
        EXPECT_EQ(form.Panel4->geometry(), QRect(0, 0, 300, 8));
        EXPECT_EQ(form.Panel5->geometry(), QRect(292, 0, 8, 200));
        EXPECT_EQ(form.Panel6->geometry(), QRect(0, 192, 300, 8));
        EXPECT_EQ(form.Panel7->geometry(), QRect(0, 0, 8, 200));
        for (QWidget* p : {form.Panel4, form.Panel5, form.Panel6, form.Panel7})
            EXPECT_EQ(p->isVisible(), c.shown);
    }
    // Clears the shared settings so BorderLess does not leak into other tests.
    Settings.Clear();
    // The client-aligned parts fill the window.
    for (QWidget* w : {(QWidget*)form.Panel8, (QWidget*)form.Panel9, form.GLSceneViewer1})
        EXPECT_EQ(w->geometry(), QRect(0, 0, 300, 200));
}

TEST(TForm1, NeverTakesTheFocusAndStacksItsPanels) {
    test::App();
    TForm1 form;
    // The window has no frame, and it neither takes focus nor becomes active when shown.
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(form.testAttribute(Qt::WA_ShowWithoutActivating));
    // Later controls lie above earlier ones.
    QList<QWidget*> expected = {form.Panel8, form.Panel9,  form.GLSceneViewer1, form.Panel4,
                                form.Panel5, form.Panel6,  form.Panel7,         form.Panel1,
                                form.Panel2, form.Panel11, form.Panel3};
    // Qt keeps child widgets in stacking order, with raise moving a widget to the end of the list.
    // The order of the direct children is therefore their order from bottom to top.
    QList<QWidget*> children;
    for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow()) // the pop-up menus are windows of their own
            children << w;
    EXPECT_EQ(children, expected);
    EXPECT_TRUE(form.Panel1->isHidden());
    EXPECT_TRUE(form.Panel2->isHidden());
    EXPECT_EQ(form.startsound1->text(), "start sound");
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_EQ(form.Image1->parentWidget(), form.Panel8);
    EXPECT_EQ(form.Image2->parentWidget(), form.Panel9);
}

TEST(TForm1, SceneViewerTakesThePlaceholdersPlace) {
    test::App();
    TForm1 form;
    form.resize(300, 200);
    form.show();
    // QPointer turns null once the placeholder is deleted, which is how the test sees that
    // SetSceneViewer disposes of it.
    QPointer<QWidget> placeholder = form.GLSceneViewer1;
    auto* viewer = new QWidget;
    form.SetSceneViewer(viewer);
    EXPECT_TRUE(placeholder.isNull());
    EXPECT_EQ(form.GLSceneViewer1, viewer);
    EXPECT_EQ(viewer->parentWidget(), &form);
    EXPECT_EQ(viewer->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(viewer->contextMenuPolicy(), Qt::CustomContextMenu);
    // The index in the child list gives the stacking slot. The new viewer must take the
    // placeholder's place, above Panel9 and below the frame strip Panel4.
    const auto children = form.children();
    EXPECT_GT(children.indexOf(viewer), children.indexOf(form.Panel9));
    EXPECT_LT(children.indexOf(viewer), children.indexOf(form.Panel4));
    // A later resize shows that the viewer keeps the placeholder's client alignment and still
    // fills the window.
    form.resize(320, 240);
    EXPECT_EQ(viewer->geometry(), QRect(0, 0, 320, 240));
}

TEST(TForm1, MenuPanel) {
    test::App();
    TForm1 form;
    EXPECT_EQ(form.Panel3->size(), QSize(59, 85));
    EXPECT_EQ(form.Panel3->toolTip(), "Suspend Autohotkey");
    // checked is -1 for push buttons, whose check state is not compared. textLeft expects a
    // right-to-left layout, which puts a check box's caption to the left of its box.
    struct Row {
        QAbstractButton* control;
        const char* caption;
        QRect place;
        const char* hint;
        int checked; // -1: a button
        bool textLeft;
    } rows[] = {
        {form.CheckBox1, "S", {0, 64, 26, 19}, "Sound on", 1, true},
        {form.CheckBox2, "D", {-1, 48, 27, 19}, "Design Modus", 0, true},
        {form.CheckBox3, "M", {32, 48, 28, 19}, "Move Modus", 0, false},
        {form.CheckBox4, "A", {32, 64, 27, 19}, "Autohide", 0, false},
        {form.CheckBox7,
         "F",
         {32, 32, 26, 19},
         "FOLLOW THE MOUSE POINTER.\nClick on [Middle Mouse Button] to Show or Hide",
         1,
         false},
        {form.Button6, "S", {13, 18, 15, 15}, "", -1, false},
        {form.Button7,
         "tolvane",
         {0, 0, 60, 17},
         "tolvane 1.0 : push this to see what's new on the homepage.",
         -1,
         false},
        {form.Button8, "P", {0, 18, 14, 15}, "Pin Showmenu", -1, false},
        {form.Button9, "Q", {43, 18, 15, 15}, "Quit", -1, false},
        {form.Button10, "R", {28, 18, 15, 15}, "Restart", -1, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(r.control->parentWidget(), form.Panel3);
        EXPECT_EQ(r.control->text(), r.caption);
        // Whole geometry is compared, including CheckBox2's x of -1, which lets it overlap the
        // panel's left edge.
        EXPECT_EQ(r.control->geometry(), r.place);
        EXPECT_EQ(r.control->toolTip(), r.hint);
        EXPECT_FALSE(r.control->isHidden());
        if (r.checked >= 0) {
            EXPECT_EQ(r.control->isChecked(), r.checked == 1);
        }
        EXPECT_EQ(r.control->layoutDirection() == Qt::RightToLeft, r.textLeft);
        // No control of the panel takes focus, consistent with the window never taking it.
        EXPECT_EQ(r.control->focusPolicy(), Qt::NoFocus);
    }
}

TEST(TForm1, PopupMenus) {
    test::App();
    TForm1 form;
    EXPECT_EQ(entries(form.PopupMenu1),
              QStringList({"Design Modus", "Move Modus", "Info on website", "Quit"}));
    EXPECT_EQ(form.PopupMenu1->actions(),
              QList<QAction*>({form.MenuItem3, form.MenuItem4, form.MenuItem8, form.MenuItem2}));
    EXPECT_EQ(form.MenuItem8->toolTip(), "See what's new on website.");
    EXPECT_EQ(entries(form.PopupMenu2), QStringList({"Cut", "Copy", "Paste"}));
    EXPECT_EQ(form.PopupMenu2->actions(),
              QList<QAction*>({form.MenuItem5, form.MenuItem6, form.MenuItem7}));
    EXPECT_TRUE(form.PopupMenu3->actions().isEmpty());
    EXPECT_EQ(form.GLSceneViewer1->contextMenuPolicy(), Qt::CustomContextMenu);
    // Both the viewer and the menu panel ask for custom context menus, so the form itself supplies
    // the menu shown on right click.
    EXPECT_EQ(form.Panel3->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST(TForm1, Timers) {
    test::App();
    TForm1 form;
    struct Row {
        const char* name;
        ui::Timer* timer;
        int interval;
        bool runsAtStart;
    } rows[] = {
        {"ShowOBJTimer1", form.ShowOBJTimer1, 200, true},
        {"TimerProgressbar1", form.TimerProgressbar1, 500, true},
        {"Timershowintaskbar1", form.Timershowintaskbar1, 200, true},
        {"SoundTimer1", form.SoundTimer1, 1000, true},
        {"Timermix", form.Timermix, 25, false},
        {"Timerautohide1", form.Timerautohide1, 100, false},
        {"Timerhideshowmovesizeturnkey", form.Timerhideshowmovesizeturnkey, 50, false},
        {"Timerhideshowmovesizeturnkey2", form.Timerhideshowmovesizeturnkey2, 50, false},
        {"Timerhideshowmovesizeturnkey3", form.Timerhideshowmovesizeturnkey3, 50, false},
        {"Timerhideshowmovesizeturnkey4", form.Timerhideshowmovesizeturnkey4, 50, false},
        {"Timerhideshowmovesizeturnkey5", form.Timerhideshowmovesizeturnkey5, 50, false},
        {"Timerloadpicture", form.Timerloadpicture, 50, false},
        {"Timerloadpicture2", form.Timerloadpicture2, 50, false},
        {"Timerloadpicture3", form.Timerloadpicture3, 50, false},
        {"Timerloadpicture4", form.Timerloadpicture4, 50, false},
        {"Timerloadpicture5", form.Timerloadpicture5, 50, false},
        {"PosMousePointerResponsTimer1", form.PosMousePointerResponsTimer1, 1000, false},
        {"RepeatKeyBeginTimer1", form.RepeatKeyBeginTimer1, 1000, false},
        {"RepeatKeyFreqTimer1", form.RepeatKeyFreqTimer1, 1000, false},
        {"form8VisibleTimer1", form.form8VisibleTimer1, 250, false},
    };
    // Counting the ui::Timer children makes the table complete, because a timer added to the
    // window without a row here fails the check.
    size_t timers = 0;
    for (QObject* o : form.children())
        timers += dynamic_cast<ui::Timer*>(o) != nullptr;
    EXPECT_EQ(timers, std::size(rows)) << "every timer of the window is in the table";
    for (const auto& r : rows) {
        EXPECT_EQ(r.timer->Interval(), r.interval) << r.name;
        EXPECT_FALSE(r.timer->Enabled()) << r.name << ": the layout starts no timer";
    }
    // Only the four rows marked runsAtStart are enabled after this call; the other timers stay
    // off.
    form.StartInitialTimers();
    for (const auto& r : rows)
        EXPECT_EQ(r.timer->Enabled(), r.runsAtStart) << r.name;
}
