// The command editor's window and key choice: its place, the property pages, dragging,
// closing, "Goto", "<", ">", "L" and loading a key of every shape.
#include "editor/CommandEditorFixture.h"
#include "platform/registry/RegStore.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowPlace.h"

#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::editor;
using tolvane::test::CommandEditorTest;

namespace {

// The editor's remembered place lives under the key set's own key, as in links.keySetKey, plus
// "PosWindow\QuibWindow".
const std::string kPlace = "software\\qtolvane 1.0\\editortest\\PosWindow\\QuibWindow";

// Each case clears the place key, may write a remembered place, and installs a fresh form. The
// rule's point is pushed into the primary work area by FitIntoWorkArea, so a raw (-395, 80) for a
// box at left 400 still compares equal on any screen. A remembered 333, 44 wins over the box
// settings, and Panels 5 and 6 sit at (8, 272) in every case.
TEST_F(CommandEditorTest, FirstPlaceComesFromTheExpandedBoxThenTheRememberedOne) {
    // (The rule itself, halves included, is the tool windows' table in ToolWindowPlaceTest.)
    struct Case {
        int boxLeft, boxTop;
        bool remembered;
        int left, top;
        const char* what;
    } cases[] = {
        {100, 50, false, 110, 30, "box near the left edge: inside it"},
        {1000, 50, false, 205, 30, "box further right: editor's right edge 5 px past its left"},
        {400, 100, false, -395, 80, "400 takes the second rule"},
        {100, 50, true, 333, 44, "a remembered place wins whatever the settings say"},
    };
    for (const auto& c : cases) {
        // Clearing first keeps an earlier case's remembered place from winning a later one.
        RegDeleteKey(kPlace, HKEY_CURRENT_USER);
        if (c.remembered) {
            RegWriteInteger(kPlace, "rememberpos", 1, HKEY_CURRENT_USER);
            RegWriteInteger(kPlace, "Left", 333, HKEY_CURRENT_USER);
            RegWriteInteger(kPlace, "Top", 44, HKEY_CURRENT_USER);
        }
        Settings[Setting::MaxWindowLeft] = Cell(std::to_string(c.boxLeft));
        Settings[Setting::MaxWindowTop] = Cell(std::to_string(c.boxTop));
        TForm10 fresh;
        CommandEditorLinks links;
        links.keySetKey = "software\\qtolvane 1.0\\editortest";
        auto other = InstallCommandEditor(fresh, links);
        // The place the rule gives, moved just enough to lie within the work area.
        const ScreenRect work = PrimaryWorkArea();
        EXPECT_EQ(fresh.pos(), FitIntoWorkArea(QPoint(c.left, c.top), fresh.frameGeometry().size(),
                                               QRect(work.x, work.y, work.width, work.height)))
            << c.what;
        EXPECT_EQ(fresh.Panel5->pos(), QPoint(8, 272)) << c.what;
        EXPECT_EQ(fresh.Panel6->pos(), QPoint(8, 272)) << c.what;
    }
}

// Hiding the form writes rememberpos 1 and its Left and Top under the place key.
TEST_F(CommandEditorTest, HidingStoresThePlace) {
    form->show();
    form->move(123, 77);
    form->hide();
    EXPECT_EQ(RegReadInteger(kPlace, "rememberpos", HKEY_CURRENT_USER), 1);
    EXPECT_EQ(RegReadInteger(kPlace, "Left", HKEY_CURRENT_USER), 123);
    EXPECT_EQ(RegReadInteger(kPlace, "Top", HKEY_CURRENT_USER), 77);
}

// A left or right press stores the anchor (20, 30). Each move then shifts the form by its distance
// from the anchor, (30-20, 35-30) = (10, 5), once per held dragging button, so both held give (20,
// 10). A middle press stores no anchor and the form stays put.
TEST_F(CommandEditorTest, DraggingFollowsLeftAndRightButtonsOnly) {
    struct Case {
        Qt::MouseButton press;
        int held;
        QPoint expected;
        const char* what;
    } cases[] = {
        {Qt::LeftButton, Qt::LeftButton, {110, 105}, "left: moved once"},
        {Qt::RightButton, Qt::RightButton, {110, 105}, "right: moved once"},
        {Qt::LeftButton, Qt::LeftButton | Qt::RightButton, {120, 110}, "both held: twice"},
        {Qt::MiddleButton, Qt::MiddleButton, {100, 100}, "middle: no anchor, no move"},
    };
    for (const auto& c : cases) {
        form->move(100, 100);
        // The anchor is zeroed each round so the middle case cannot reuse the right case's anchor.
        ed->DragStartX = 0;
        ed->DragStartY = 0;
        DragMouseDown(*ed, c.press, 20, 30);
        DragMouseMove(*ed, c.held, c.press == Qt::MiddleButton ? 20 : 30, 35);
        EXPECT_EQ(form->pos(), c.expected) << c.what;
    }
}

// Button12 shows page 1 (Panel4). Button11 shows page 2, checks RadioButton6 and picks the page by
// shape: Panel5 for plane, cylinder and mesh, each with its own controls, Panel6 for a disk, and
// Panel4 stays for cube and sphere.
TEST_F(CommandEditorTest, PagesFollowTheShape) {
    struct Case {
        int key;
        QWidget* panel;
        std::vector<QWidget*> shown, hidden;
        const char* what;
    };
    TForm10& f = *form;
    const Case cases[] = {
        {1, f.Panel5, {f.Edit11, f.Edit12}, {f.Edit17, f.Edit20, f.Button30}, "plane: tiles"},
        {2, f.Panel6, {f.Edit13, f.ScrollBar7}, {}, "disk: its own page"},
        {3, f.Panel4, {}, {}, "cube: no second page"},
        {4, f.Panel4, {}, {}, "sphere: no second page"},
        {5, f.Panel5, {f.Edit17, f.Edit18}, {f.Edit11, f.Edit20}, "cylinder: radii"},
        {6, f.Panel5, {f.Edit20, f.RadioButton12, f.Button30}, {f.Edit11, f.Edit17}, "mesh"},
    };
    for (const auto& c : cases) {
        Load(c.key);
        f.Button12->OnClick();
        ASSERT_TRUE(Shown(f.Panel4)) << c.what;
        f.Button11->OnClick();
        EXPECT_TRUE(f.RadioButton6->Checked()) << c.what;
        for (QWidget* p : {f.Panel4, f.Panel5, f.Panel6})
            EXPECT_EQ(Shown(p), p == c.panel) << c.what;
        for (QWidget* w : c.shown)
            EXPECT_TRUE(Shown(w)) << c.what;
        for (QWidget* w : c.hidden)
            EXPECT_FALSE(Shown(w)) << c.what;
    }
    // Page 2 stays chosen: the next plane loaded shows its page 2; "<" goes back.
    Load(7);
    EXPECT_TRUE(Shown(f.Panel5));
    f.Button12->OnClick();
    EXPECT_TRUE(Shown(f.Panel4));
    EXPECT_FALSE(Shown(f.Panel5));
    EXPECT_TRUE(messages.empty());
}

// Keys run 1 to 9, plus end record 10. Goto (Button5) takes 1 to 10, while ">" (Button8) and "<"
// (Button7) wrap within 1 to 9, landing on 1 or 9 from the end record or past it. A non-number
// changes nothing. ShownKey is zeroed first, so 0 afterwards means nothing was loaded.
TEST_F(CommandEditorTest, NavigationWrapsAndChecksTheRange) {
    struct Case {
        std::string typed;
        ui::Button* button;
        std::string edit1;   // afterwards
        int loaded;          // key shown afterwards (0: none loaded)
        std::string message; // first line, or empty
        const char* what;
    };
    TForm10& f = *form;
    const Case cases[] = {
        {"10", f.Button5, "10", 10, "", "Goto the end record"},
        {"11", f.Button5, "11", 0, "error, nr to high", "Goto past the end record"},
        {"0", f.Button5, "0", 0, "error, nr to low", "Goto below the first key"},
        {"-3", f.Button5, "-3", 0, "error, nr to low", "Goto a negative number"},
        {"x", f.Button5, "x", 0, "error, key nr", "Goto a letter"},
        {"5", f.Button5, "5", 5, "", "Goto a key"},
        {"9", f.Button8, "1", 1, "", "> on the last key wraps to the first"},
        {"10", f.Button8, "1", 1, "", "> on the end record goes to the first key"},
        {"1", f.Button7, "9", 9, "", "< on the first key wraps to the last"},
        {"10", f.Button7, "9", 9, "", "< on the end record goes to the last key"},
        {"500", f.Button7, "9", 9, "", "< from a number past the set stays inside it"},
        {"4", f.Button8, "5", 5, "", "> steps"},
        {"abc", f.Button8, "abc", 0, "error, key nr", "> with no number changes nothing"},
        {"abc", f.Button7, "abc", 0, "error, key nr", "< with no number changes nothing"},
        {"3", f.Button29, "10", 10, "", "L loads the end record whatever Edit1 held"},
    };
    for (const auto& c : cases) {
        messages.clear();
        ed->ShownKey = 0;
        f.Edit1->SetText(c.typed);
        c.button->OnClick();
        EXPECT_EQ(f.Edit1->Text(), c.edit1) << c.what;
        EXPECT_EQ(ed->ShownKey, c.loaded) << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << c.what << ": " << messages.front().text;
        } else {
            EXPECT_EQ(Firsts(), std::vector<std::string>{c.message}) << c.what;
        }
        // After a load, Edit2 shows the loaded key's script type.
        if (c.loaded) {
            EXPECT_EQ(f.Edit2->Text(), KeyLines(c.loaded, LineScriptType)) << c.what;
        }
    }
}

// Disk radii show in hundredths as stored ("20", "50"), and a numeric cell is rounded (12.6 shows
// 13) even where cube transparency is hidden. Memo5 gets the script block plus one "\r\n", the
// single empty last line Set accepts.
TEST_F(CommandEditorTest, LoadShowsEveryShapesValues) {
    TForm10& f = *form;
    KeyFields(2, ColShapeParam3) = Cell("-90");
    KeyFields(3, ColKeyDepth) = Cell(12.6); // a number from the scene: rounded
    Load(2);
    EXPECT_EQ(f.Edit13->Text(), "20");
    EXPECT_EQ(f.Edit14->Text(), "50");
    EXPECT_EQ(f.Edit15->Text(), "-90");
    EXPECT_EQ(f.Edit16->Text(), "360");
    EXPECT_TRUE(Shown(f.Edit3));
    Load(3);
    EXPECT_EQ(f.Edit3->Text(), "13");
    EXPECT_FALSE(Shown(f.Edit3)) << "cubes have no transparency";
    Load(5);
    EXPECT_EQ(f.Edit17->Text(), "100");
    EXPECT_EQ(f.Edit18->Text(), "80");
    Load(6);
    EXPECT_EQ(f.Edit20->Text(), "meshes\\thing.3ds");
    EXPECT_EQ(f.Label21->Caption(), "meshes\\thing.3ds");
    EXPECT_TRUE(f.RadioButton12->Checked());
    Load(1);
    EXPECT_EQ(f.Edit10->Text(), "a");
    EXPECT_EQ(f.Edit3->Text(), "200");
    EXPECT_EQ(f.Edit4->Text(), "120");
    EXPECT_EQ(f.Edit5->Text(), "5");
    EXPECT_EQ(f.Edit8->Text(), "b");
    EXPECT_EQ(f.Edit9->Text(), "c");
    EXPECT_EQ(f.Edit11->Text(), "1");
    EXPECT_EQ(f.GroupBox1->title().toStdString(), "1 pictures\\red.png");
    EXPECT_EQ(EditedPicturePath(f), "1 pictures\\red.png");
    EXPECT_EQ(EditedSoundPath(f), "2 sounds\\click1.wav");
    EXPECT_EQ(f.GroupBox3->title().toStdString(), ".ahk");
    EXPECT_EQ(f.Memo1->Lines().Count(), 0);
    EXPECT_EQ(f.Memo5->Text(), KeyLines(1, LineScriptBlock) + "\r\n") << "an empty last line";
    EXPECT_TRUE(messages.empty());
}

// A mesh mode outside 1 to 3 checks none of the three radios, and Set then keeps "0" and the
// actor's fill mode rather than taking a mode from the radios.
TEST_F(CommandEditorTest, AMeshModeOutsideOneToThreeClearsTheRadios) {
    Load(6);
    ASSERT_TRUE(form->RadioButton12->Checked());
    KeyFields(6, ColShapeParam1) = Cell("0");
    Load(6);
    EXPECT_FALSE(form->RadioButton11->Checked());
    EXPECT_FALSE(form->RadioButton12->Checked());
    EXPECT_FALSE(form->RadioButton13->Checked());
    form->Button6->OnClick();
    EXPECT_EQ(KeyFields(6, ColShapeParam1).Text(), "0") << "Set leaves the mode alone";
    EXPECT_EQ(KeyActors[6]->Mode(), scene::PolygonMode::Fill);
}

TEST_F(CommandEditorTest, AFailedLoadWritesNoControlAndAppliesNothing) {
    Load(1);
    // Text "12.5", unlike the numeric 12.6 that Load rounds, is a depth Load cannot show, so
    // loading key 2 fails.
    KeyFields(2, ColKeyDepth) = Cell("12.5");
    form->Edit1->SetText("1");
    // ">" still moves Edit1 to 2, but the controls keep key 1's values and ShownKey stays 0.
    form->Button8->OnClick(); // ">" to key 2, which cannot be shown
    EXPECT_EQ(Firsts(), std::vector<std::string>{"error, key nr"});
    EXPECT_EQ(form->Edit1->Text(), "2");
    EXPECT_EQ(form->Edit10->Text(), "a");
    EXPECT_EQ(EditedSoundPath(*form), "2 sounds\\click1.wav") << "still key 1's values";
    EXPECT_EQ(ed->ShownKey, 0);

    const std::string script2 = KeyLines(2, LineScriptBlock);
    messages.clear();
    // With ShownKey 0, Set refuses with "error, xxx" instead of writing key 1's values into key 2,
    // and AutoSave does nothing and shows no message.
    form->Button6->OnClick(); // Set must not copy key 1 into key 2
    EXPECT_EQ(Firsts(), std::vector<std::string>{"error, xxx"});
    EXPECT_EQ(KeyLines(2, LineScriptBlock), script2);
    EXPECT_EQ(KeyLines(2, LineSound), "2 sounds\\click2.wav");
    messages.clear();
    AutoSave(*ed); // nor AutoSave, silently
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(KeyLines(2, LineSound), "2 sounds\\click2.wav");
}

// Closing runs AutoSave on the shown key, then unchecks CheckBox4, puts Edit19 back to "1", checks
// RadioButton10, sets MultiPictureState to 1 and hides the form.
TEST_F(CommandEditorTest, ClosingAppliesTheKeyAndResetsTheWizardAndClickMode) {
    Load(7);
    form->Edit10->SetText("z");
    form->CheckBox4->SetChecked(true);
    form->Edit19->SetText("4");
    form->RadioButton7->SetChecked(true);
    ed->MultiPictureState = 3;
    form->show();
    form->close();
    EXPECT_EQ(KeyFields(7, ColKeygroup).Text(), "z") << "AutoSave";
    EXPECT_FALSE(form->CheckBox4->Checked());
    EXPECT_EQ(form->Edit19->Text(), "1");
    EXPECT_TRUE(form->RadioButton10->Checked());
    EXPECT_EQ(ed->MultiPictureState, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.empty());
}

} // namespace
