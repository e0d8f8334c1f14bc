/*
 * Checks the Design Modus window built by TForm3: its fixed size and title bar buttons, and the
 * timer that only StartInitialTimers starts. It then checks a table of controls for parent,
 * caption, position, size, tooltip and hidden state, followed by the option check boxes and how
 * the radio buttons group. Unlike the TForm10 table, each row's position is always compared and
 * only the size may be skipped. The Controls test builds a TForm1 first so TForm3 can be handed
 * its PopupMenu2; the other tests construct TForm3 without it.
 */
#include "forms/TForm3.h"
#include "forms/TForm1.h"
#include "support/ControlText.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

using namespace tolvane;

namespace {

using tolvane::test::textOf;

// Tooltip shared by the panels and boxes that can be clicked to move the window, so one constant
// keeps those rows in step.
const char* kDrag = "If you Click here the Left or Right MouseButton you can move the DesignModus.";

} // namespace

TEST(TForm3, Window) {
    test::App();
    TForm3 form;
    EXPECT_EQ(form.windowTitle(), "Tolvane 1.0 - Design Modus");
    EXPECT_EQ(form.size(), QSize(363, 700));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a fixed dialog border";
    // The title bar offers minimize but not maximize, which fits a window held at one size.
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form.Panel4->geometry(), QRect(0, 0, 375, 700));
    EXPECT_TRUE(form.Panel4->font().bold());
    // The timer has its 250 ms interval from construction but runs only once StartInitialTimers is
    // called.
    EXPECT_EQ(form.Timer1->Interval(), 250);
    EXPECT_FALSE(form.Timer1->Enabled());
    form.StartInitialTimers();
    EXPECT_TRUE(form.Timer1->Enabled());
}

TEST(TForm3, Controls) {
    test::App();
    TForm1 main;
    // main is declared first so it outlives form, which was given main's edit menu.
    TForm3 form(main.PopupMenu2);
    struct Row {
        const char* name;
        QWidget* control;
        QWidget* parent;
        const char* text;
        // Position and size are stored apart, so a control sized to its caption still has its
        // position checked.
        QPoint place;
        QSize size; // empty: sized to its caption
        const char* hint;
        bool hidden;
    } rows[] = {
        {"Panel3", form.Panel3, form.Panel4, "", {8, 8}, {352, 536}, kDrag, false},
        {"Edit16", form.Edit16, form.Panel3, "0", {16, 8}, {40, 21}, "Step Factor", false},
        {"Edit1", form.Edit1, form.Panel3, "1", {112, 16}, {40, 21}, "Key Begin", false},
        {"Edit2", form.Edit2, form.Panel3, "1", {176, 16}, {40, 21}, "Key End", false},
        {"Label26", form.Label26, form.Panel3, "10", {184, 0}, {}, "", false},
        {"move_key", form.move_key, form.Panel3, "Set", {240, 8}, {48, 25}, "Set", false},
        {"RadioButton26", form.RadioButton26, form.Panel5, "2", {4, 20}, {}, "Multi Quib", false},
        {"movekey", form.movekey, form.Panel3, "move key", {8, 40}, {336, 72}, kDrag, false},
        {"Edit3", form.Edit3, form.movekey->Client(), "", {8, 0}, {40, 21}, "x", true},
        {"Edit6", form.Edit6, form.movekey->Client(), "", {152, 24}, {40, 21}, "y", false},
        {"Edit12", form.Edit12, form.resizekey->Client(), "", {8, 48}, {40, 21}, "Depth", false},
        {"Edit15",
         form.Edit15,
         form.turnkey->Client(),
         "",
         {56, 72},
         {40, 21},
         "Turn Angle Degrees",
         false},
        {"cam", form.cam, form.Panel3, "cam", {208, 120}, {136, 256}, kDrag, false},
        {"GroupBox5", form.GroupBox5, form.cam->Client(), "", {6, 144}, {120, 87}, kDrag, false},
        {"Edit22",
         form.Edit22,
         form.GroupBox5->Client(),
         "22",
         {4, 28},
         {40, 21},
         "Put here the Zoom Scale",
         false},
        {"Button10",
         form.Button10,
         form.GroupBox5->Client(),
         "Set",
         {56, 26},
         {48, 25},
         "Set the Zoom Scale",
         false},
        {"Edit18",
         form.Edit18,
         form.GroupBox2->Client(),
         "x",
         {72, 28},
         {48, 21},
         "Put here the Group that you want to Show.\n"
         "you can put more then 1 char  for example wxxxaac",
         false},
        {"Edit20",
         form.Edit20,
         form.GroupBox4->Client(),
         "",
         {8, 4},
         {32, 21},
         "Put here the [Hide Begin] or [Show begin]",
         false},
        {"Button11",
         form.Button11,
         form.Panel3,
         "Create new Quibs",
         {48, 504},
         {112, 26},
         "Create new Quibs>Reload>Save and Restart",
         false},
        {"RadioButton9",
         form.RadioButton9,
         form.Panel3,
         "Turn Angle",
         {112, 336},
         {},
         "turn Angle",
         false},
        {"RadioButton28",
         form.RadioButton28,
         form.Panel3,
         "Zoom Scale",
         {232, 296},
         {},
         "Zoom Scale",
         false},
        {"Panel1", form.Panel1, form.Panel4, "", {0, 550}, {208, 107}, kDrag, false},
        {"Button12",
         form.Button12,
         form.Panel4,
         "New",
         {216, 552},
         {32, 25},
         "Create a Complete New Tolvane 1.0",
         false},
        {"Button2",
         form.Button2,
         form.Panel4,
         "Save and Restart prog",
         {216, 624},
         {136, 25},
         "Save and Restart prog",
         false},
        {"ScrollBar2",
         form.ScrollBar2,
         form.Panel4,
         "",
         {208, 672},
         {80, 17},
         "Transparency",
         false},
        {"Label28", form.Label28, form.Panel4, "Label28", {304, 672}, {}, "", false},
        {"GroupBox6",
         form.GroupBox6,
         form.Panel4,
         "Create a New Tolvane 1.0",
         {0, 0},
         {363, 656},
         "Create a complete New Tolvane 1.0",
         true},
        {"Edit24",
         form.Edit24,
         form.GroupBox6->Client(),
         "",
         {8, 136},
         {176, 21},
         "Put Here the New Name",
         false},
        {"Label32",
         form.Label32,
         form.GroupBox6->Client(),
         "This will create a complete new Tolvane 1.0\n\nNew Directory:\n1 pictures\n2 sounds\n\n"
         "+ files and examples",
         {31, 256},
         {260, 91},
         "Create a complete New Tolvane 1.0",
         false},
        {"Edit19", form.Edit19, form.Panel4, "", {0, 0}, {40, 21}, "", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.control->parentWidget(), r.parent);
        EXPECT_EQ(textOf(r.control), r.text);
        EXPECT_EQ(r.control->pos(), r.place);
        // The {} rows give QSize(), which is (-1, -1) and so empty. For example, Label26 is
        // checked at (184, 0) but not for size.
        if (!r.size.isEmpty()) {
            EXPECT_EQ(r.control->size(), r.size);
        }
        EXPECT_EQ(r.control->toolTip(), r.hint);
        // isHidden reflects explicit hides on an unshown form. This is how Edit3, GroupBox6 and
        // Edit19 are seen as hidden while their siblings are not.
        EXPECT_EQ(r.control->isHidden(), r.hidden);
    }
    // The edits of the range and values carry the main window's edit menu; the new name not.
    for (QWidget* e : {form.Edit1, form.Edit4, form.Edit13, form.Edit17, form.Edit22, form.Edit23})
        EXPECT_EQ(e->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.Edit24->contextMenuPolicy(), Qt::DefaultContextMenu);
    // Edit6 shows a value that the user cannot type into.
    EXPECT_TRUE(form.Edit6->isReadOnly());
    // ScrollBar1 runs from 0 to 10 in page steps of 2, ScrollBar2 up to 255 in page steps of 5,
    // and both start at 0.
    EXPECT_EQ(form.ScrollBar1->minimum(), 0);
    EXPECT_EQ(form.ScrollBar1->maximum(), 10);
    EXPECT_EQ(form.ScrollBar1->pageStep(), 2);
    EXPECT_EQ(form.ScrollBar2->maximum(), 255);
    EXPECT_EQ(form.ScrollBar2->pageStep(), 5);
    EXPECT_EQ(form.ScrollBar1->Position(), 0);
    EXPECT_EQ(form.ScrollBar2->Position(), 0);
}

TEST(TForm3, OptionBoxes) {
    test::App();
    TForm3 form;
    struct Row {
        ui::CheckBox* box;
        const char* caption;
        QPoint place;
        bool ticked;
        bool hidden;
    } rows[] = {
        {form.CheckBox10, "ShowInTaskbar", {8, 8}, false, false},
        {form.CheckBox9, "AlwaysOnTop", {8, 24}, false, false},
        {form.CheckBox5, "Borderless", {8, 40}, false, false},
        {form.CheckBox12, "Follow Pointer", {8, 56}, true, false},
        {form.CheckBox13, "Pin Showmenu", {8, 72}, false, false},
        {form.CheckBox14, "TouchScreen", {8, 88}, false, false},
        {form.CheckBox4, "Autohide", {120, 8}, false, false},
        {form.CheckBox8, "Idlemodus", {120, 24}, false, false},
        {form.CheckBox11, "ShowAxis", {120, 40}, false, false},
        {form.CheckBox7, "Showhint", {120, 56}, false, false},
        {form.CheckBox6, "Showmenu", {120, 72}, false, false},
        {form.CheckBox15, "TouchDelay", {120, 88}, false, true},
    };
    // The boxes form two columns at x 8 and x 120, each going down in 16-pixel steps from y 8 to y
    // 88. Only Follow Pointer starts ticked, and TouchDelay starts hidden.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(r.box->parentWidget(), form.Panel1);
        EXPECT_EQ(r.box->text(), r.caption);
        EXPECT_EQ(r.box->pos(), r.place);
        EXPECT_EQ(r.box->Checked(), r.ticked);
        EXPECT_EQ(r.box->isHidden(), r.hidden);
        // Each box's tooltip is its caption, except for the two touch boxes. Their longer tooltips
        // are checked apart below, by prefix and suffix only.
        const bool touch = r.box == form.CheckBox14 || r.box == form.CheckBox15;
        if (!touch) {
            EXPECT_EQ(r.box->toolTip(), r.caption);
        }
    }
    EXPECT_TRUE(
        form.CheckBox14->toolTip().startsWith("Enable this only if you use a TouchScreen.\n"));
    EXPECT_TRUE(form.CheckBox15->toolTip().endsWith("will stay on the [normal monitor] "));
}

TEST(TForm3, RadioGroups) {
    test::App();
    TForm3 form;
    // The twenty mode buttons, all placed on Panel3 and all expected unchecked at start.
    const std::vector<ui::RadioButton*> mode = {
        form.RadioButton3,  form.RadioButton1,  form.RadioButton2,  form.RadioButton16,
        form.RadioButton17, form.RadioButton18, form.RadioButton4,  form.RadioButton5,
        form.RadioButton6,  form.RadioButton10, form.RadioButton19, form.RadioButton7,
        form.RadioButton8,  form.RadioButton9,  form.RadioButton27, form.RadioButton14,
        form.RadioButton13, form.RadioButton15, form.RadioButton28, form.RadioButton21};
    for (auto* r : mode) {
        EXPECT_FALSE(r->Checked()) << r->text().toStdString() << ": no mode selected at start";
        EXPECT_EQ(r->parentWidget(), form.Panel3);
    }
    // RadioButton23 and RadioButton25 are preset choices in groups apart from the modes.
    EXPECT_TRUE(form.RadioButton23->Checked());
    EXPECT_TRUE(form.RadioButton25->Checked());

    // Selecting a mode deselects the other modes and leaves the speed and single/multi alone.
    form.RadioButton1->SetChecked(true);
    // Checking a second mode clears the first, so RadioButton1 goes off once RadioButton21 is
    // checked.
    form.RadioButton21->SetChecked(true);
    EXPECT_FALSE(form.RadioButton1->Checked());
    // RadioButton22 shares a group with RadioButton23 but not with the modes. It clears 23, keeps
    // 21 on and leaves 25 alone.
    form.RadioButton22->SetChecked(true);
    EXPECT_TRUE(form.RadioButton21->Checked());
    EXPECT_FALSE(form.RadioButton23->Checked());
    EXPECT_TRUE(form.RadioButton25->Checked());
    // Back in the mode group, RadioButton3 clears RadioButton21 while RadioButton22 stays checked.
    form.RadioButton3->SetChecked(true);
    EXPECT_FALSE(form.RadioButton21->Checked());
    EXPECT_TRUE(form.RadioButton22->Checked());
}
