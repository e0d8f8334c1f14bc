/*
 * Checks the Quib Command Editor window built by TForm10: its fixed size, title and on-top flag,
 * then a table of controls compared for parent, caption, place, tooltip and hidden state. After
 * the table it checks preset values and context menu policies, then the left-to-right order of the
 * tool bar buttons. The Controls test builds a TForm1 first because TForm10 takes that window's
 * PopupMenu2 and PopupMenu3 as constructor arguments. Nothing is shown until the last checks, so
 * the table reads the state the constructor leaves.
 */
#include "forms/TForm10.h"
#include "forms/TForm1.h"
#include "support/ControlText.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QLayout>

using namespace tolvane;

namespace {

using tolvane::test::textOf;

// Tooltip shared by the window itself and by several of its panels and boxes, so one constant
// keeps all those rows in step.
const char* kMove =
    "If you Click here the Left or Right MouseButton you can move the [ Quib Command Editor]";

} // namespace

TEST(TForm10, Window) {
    test::App();
    TForm10 form;
    EXPECT_EQ(form.windowTitle(), "Tolvane 1.0 - Quib Command Editor.");
    EXPECT_EQ(form.size(), QSize(800, 768));
    // Equal minimum and maximum sizes pin the window at the 800x768 it was given, so the user
    // cannot resize it.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.toolTip(), kMove);
}

TEST(TForm10, Controls) {
    test::App();
    TForm1 main;
    // main is declared first so it is destroyed after form, which was handed its two menus.
    TForm10 form(main.PopupMenu2, main.PopupMenu3);
    // One expected control. The parent is compared by pointer, so a control inside a group box is
    // matched against the box's Client() widget rather than the box itself.
    struct Row {
        const char* name;
        QWidget* control;
        QWidget* parent;
        const char* text;
        QRect place; // a zero size: sized to its caption; all zero: placed freely
        const char* hint;
        bool hidden;
    } rows[] = {
        {"Edit1", form.Edit1, &form, "Edit1", {352, 8, 80, 23}, "Quib Number", false},
        {"Button8", form.Button8, &form, ">", {440, 16, 25, 20}, "Next  Quib", false},
        {"Button29",
         form.Button29,
         &form,
         "L",
         {592, 16, 24, 17},
         "Go to the last one - this program wil start automatic.",
         false},
        {"RadioButton7",
         form.RadioButton7,
         &form,
         "1",
         {720, 88, 0, 0},
         "Choose Quib then Choose Picture -  Choose none to Stop",
         false},
        {"GroupBox1", form.GroupBox1, form.Panel1, "1 pictures\\", {8, 8, 760, 88}, kMove, false},
        {"Memo1", form.Memo1, form.GroupBox1->Client(), "Memo1\r\n", {16, 24, 664, 40}, "", false},
        {"Memo2", form.Memo2, form.GroupBox1->Client(), "Memo2\r\n", {}, "", true},
        {"CheckBox2",
         form.CheckBox2,
         form.GroupBox2->Client(),
         "AutoSave to Default",
         {},
         "",
         true},
        {"Label17",
         form.Label17,
         form.GroupBox1->Client(),
         "use small size pictures +-5 kb ",
         {303, 5, 0, 0},
         "",
         false},
        {"Memo3", form.Memo3, form.GroupBox2->Client(), "Memo3\r\n", {16, 16, 664, 40}, "", false},
        {"Panel4", form.Panel4, &form, "", {8, 272, 784, 104}, kMove, false},
        {"Label3",
         form.Label3,
         form.Panel4,
         "     0 to 255\n[Transparency]",
         {112, 8, 0, 0},
         "",
         false},
        {"Edit7",
         form.Edit7,
         form.Panel4,
         "",
         {480, 40, 45, 23},
         "0  to 1000 RepeatKeyFreq",
         false},
        {"Button11", form.Button11, form.Panel4, ">", {736, 56, 40, 25}, ">", false},
        {"Panel5", form.Panel5, &form, "", {8, 272, 784, 104}, kMove, true},
        {"Edit20", form.Edit20, form.Panel5, "Edit20", {8, 72, 720, 23}, "", false},
        {"RadioButton13",
         form.RadioButton13,
         form.Panel5,
         "Points",
         {664, 8, 0, 0},
         "Points",
         false},
        {"Panel6", form.Panel6, &form, "", {8, 272, 784, 104}, kMove, true},
        {"ScrollBar7", form.ScrollBar7, form.Panel6, "", {568, 48, 120, 17}, "", false},
        {"Button15", form.Button15, form.Panel6, "set", {736, 24, 40, 25}, "Set", false},
        {"Edit2",
         form.Edit2,
         form.GroupBox3->Client(),
         ".ahk  - (autohotkey file)",
         {8, 8, 208, 23},
         "",
         false},
        {"Button9",
         form.Button9,
         form.Panel3,
         "Reload Save and Restart prog",
         {576, 40, 203, 25},
         "Reload Save and Restart prog",
         false},
        {"Button31", form.Button31, form.Panel3, "u", {}, "", false},
        {"CheckBox4",
         form.CheckBox4,
         form.Panel3,
         "",
         {568, 6, 20, 17},
         "insert Example > Load Multi Picture in key",
         false},
        {"Edit19", form.Edit19, form.Panel3, "1", {}, "LoadMultiPicture", true},
        {"Label20", form.Label20, form.Panel3, "Loop", {}, "", true},
        {"GroupBox4",
         form.GroupBox4,
         &form,
         "Quib  program - you can double click for full screen. ",
         {24, 464, 760, 296},
         "",
         false},
        {"Memo8",
         form.Memo8,
         form.GroupBox4->Client(),
         "Clipboard 3\r\n",
         {264, 232, 104, 48},
         "Clipboard 3 - you can double click for full screen. ",
         false},
    };
    // SCOPED_TRACE tags every failure in this pass with the row's name, since the checks are
    // otherwise the same for each row.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.control->parentWidget(), r.parent);
        EXPECT_EQ(textOf(r.control), r.text);
        // Rows written as {} equal QRect(), so their position is not checked. {720, 88, 0, 0} is
        // not null, so RadioButton7 is still checked at (720, 88), while its zero width skips the
        // size check below.
        if (r.place != QRect()) {
            EXPECT_EQ(r.control->pos(), r.place.topLeft());
        }
        if (r.place.width() > 0) {
            EXPECT_EQ(r.control->size(), r.place.size());
        }
        EXPECT_EQ(r.control->toolTip(), r.hint);
        // isHidden reports an explicit hide even though the form was never shown, whereas
        // isVisible would be false for every control at this point.
        EXPECT_EQ(r.control->isHidden(), r.hidden);
    }
    EXPECT_TRUE(form.RadioButton10->Checked()) << "click mode None";
    EXPECT_TRUE(form.RadioButton5->Checked()) << "property page 1";
    // Both AutoSave boxes start ticked, including CheckBox2, which the table expects hidden.
    EXPECT_TRUE(form.CheckBox1->Checked() && form.CheckBox2->Checked()) << "AutoSave to Default";
    // ScrollBar1 starts at 125 with a maximum of 255, and ScrollBar6 reaches down to -360.
    EXPECT_EQ(form.ScrollBar1->Position(), 125);
    EXPECT_EQ(form.ScrollBar1->maximum(), 255);
    EXPECT_EQ(form.ScrollBar6->minimum(), -360);
    // The edits carry the edit menu except the mesh path; the script memos the empty one.
    EXPECT_EQ(form.Edit10->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.Edit20->contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_EQ(form.Memo5->contextMenuPolicy(), Qt::CustomContextMenu);
    // Building the form adds nothing to the main window's empty PopupMenu3.
    EXPECT_FALSE(main.PopupMenu3->actions().size());

    // Buttons listed in the left-to-right order they must have on the tool bar, each paired with
    // its tooltip.
    const std::vector<std::pair<ui::ToolButton*, const char*>> bar = {
        {form.ToolButton1, "Copy 1"},
        {form.ToolButton2, "Paste 1"},
        {form.ToolButton3, "Cut 1"},
        {form.ToolButton10, "Copy 2"},
        {form.ToolButton12, "Paste 2"},
        {form.ToolButton14, "Cut 2"},
        {form.ToolButton18, "Copy 3"},
        {form.ToolButton20, "Paste 3"},
        {form.ToolButton22, "Cut 3"},
        {form.ToolButton43, "Copy - Main"},
        {form.ToolButton41, "Paste - Main"},
        {form.ToolButton32, "Cut - Main"},
        {form.ToolButton30, "Select All"},
        {form.ToolButton28, "Show or Hide the Memo Clipboards."},
        {form.ToolButton35, "Resize The Fonts."},
    };
    // Activating the layout places the buttons before the form is shown. Without it, their x
    // positions would not yet reflect the tool bar layout.
    form.ToolBar1->layout()->activate();
    // Starting at -1 lets the first button sit at x 0. Each later button must then lie strictly to
    // the right of the one before it.
    int x = -1;
    for (const auto& [button, hint] : bar) {
        EXPECT_EQ(button->toolTip(), hint);
        EXPECT_GT(button->x(), x) << hint;
        x = button->x();
    }
    // Showing the form lays out the script box, so the bar and memo positions below are only
    // meaningful after this call.
    form.show();
    EXPECT_EQ(form.ToolBar1->geometry().top(), 0);
    EXPECT_EQ(form.Memo5->geometry().top(), 26) << "the script memo fills the box below the bar";
    // The script memo spans the full client width of GroupBox4 and starts 26 pixels down, under
    // the tool bar at the top.
    EXPECT_EQ(form.Memo5->width(), form.GroupBox4->Client()->width());
}
