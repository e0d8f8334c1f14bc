// The window command timer on the program's windows: restart, hiding the window, the window
// boxes with position words, key groups, the pointer and camera published, the options applied
// from the settings; then the failure rules.
#include "MixFixture.h"
#include "core/RestartScript.h"
#include "platform/scene/Shapes.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvane {
namespace {

// Fixture for the window command tests. Box turns a stored window box into a QRect for direct
// comparison. WriteBox writes a box's four texts and sets its StartAuto trigger. ExpectStopped
// checks the failure rule shared by a restart that cannot start and a box text that is no number:
// the autohide timer is disabled, the mix timer stays enabled, exactly one "error, ?" message is
// shown and one close is counted.
class WindowCommandsTest : public test::MixFixture {
protected:
    QRect Box(WindowBox box) const {
        const BoxRect r = BoxRectOf(Settings, box);
        return QRect(r.left, r.top, r.width, r.height);
    }
    void WriteBox(const std::string& sub, const std::string& left, const std::string& top,
                  const std::string& width, const std::string& height) {
        WriteText("left", left, sub);
        WriteText("top", top, sub);
        WriteText("width", width, sub);
        WriteText("height", height, sub);
        WriteInt("StartAuto", 1, sub);
    }
    void ExpectStopped() {
        EXPECT_FALSE(form1->Timerautohide1->Enabled());
        EXPECT_TRUE(form1->Timermix->Enabled());
        EXPECT_EQ(messages, std::vector<std::string>{"error, ?"});
        EXPECT_EQ(closes, 1);
    }
};

// The expanded box's subkey; it feeds WindowBox::Expanded and is applied to the window.
const std::string kMax = "\\PosWindow\\MainMaxWindow";
// The collapsed box's subkey; it feeds WindowBox::Collapsed and is only stored.
const std::string kMin = "\\PosWindow\\MainMinWindow";

// Restart acts on a change to 1, not on the level: the value stays 1 after the tick, and a second
// start needs a tick that sees it back at 0.
TEST_F(WindowCommandsTest, RestartStartsOnceWhileTheValueStaysSet) {
    // The expected command line: the launcher path, then the restart script in the work folder.
    const std::vector<std::string> restart = {"/opt/ahk/tolvane-ahk",
                                              (dir / "work" / RestartScriptName).string()};
    WriteInt("restart", 1);
    WindowTick();
    EXPECT_EQ(launcher->started, std::vector<std::vector<std::string>>{restart});
    // The restart also sends the key events of the chord text "^+!q".
    EXPECT_EQ(keyboard->events, KeysOf("^+!q"));
    EXPECT_EQ(ReadInt("restart"), 1);

    // Until the closing instance resets it, later ticks meet it again.
    WindowTick();
    EXPECT_EQ(launcher->started.size(), 1u);
    // A new request after it came back to rest restarts again.
    WriteInt("restart", 0);
    // This tick sees the value at rest; without it, the write of 1 below would look unchanged and
    // start nothing.
    WindowTick();
    WriteInt("restart", 1);
    WindowTick();
    EXPECT_EQ(launcher->started.size(), 2u);
    EXPECT_TRUE(messages.empty());
    // A successful restart leaves the autohide timer running, unlike ExpectStopped.
    EXPECT_TRUE(form1->Timerautohide1->Enabled());
}

// With the launcher set to fail, the tick takes the failure path in ExpectStopped.
TEST_F(WindowCommandsTest, RestartThatCannotStartStopsTheTimer) {
    launcher->fail = true;
    WriteInt("restart", 1);
    WindowTick();
    ExpectStopped();
}

TEST_F(WindowCommandsTest, Hidewindow) {
    struct HideCase {
        const char* name;
        bool designMode;
        int32_t value;
        bool windowShown;
        bool cursorFollows;
        int32_t after;
    };
    // Value 1 hides the window unless design mode (CheckBox2) is on, and stays 1. A hidden window
    // also skips the pointer publishing. Value 0 shows the window and writes 3 as its rest value.
    // Value 3 changes nothing.
    const HideCase cases[] = {
        {"1 hides and stops the tick", false, 1, false, false, 1},
        {"1 in design mode hides nothing", true, 1, true, true, 1},
        {"0 shows and comes to rest", false, 0, true, true, 3},
        {"3 is at rest", false, 3, true, true, 3},
    };
    for (const HideCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // This first tick stores x = 200, so a later x of 200 means the pointer was not published
        // again.
        WindowTick(); // publishes the pointer at 200,100
        // Shown first, so that a hide can be checked not to ask form8 to show.
        form8->show();
        // The window starts hidden so that a 0 can be seen showing it.
        if (c.value == 0)
            form1->hide();
        form1->CheckBox2->SetChecked(c.designMode);
        WriteInt("Hidewindow", c.value);
        // The pointer moves after the write; only a tick that goes on past Hidewindow publishes 5.
        pointer = QPoint(5, 6);
        WindowTick();
        EXPECT_EQ(form1->isVisible(), c.windowShown);
        if (!c.windowShown) {
            EXPECT_FALSE(form8->ShowAsked());
        }
        EXPECT_EQ(ReadInt("x", "\\Cursor"), c.cursorFollows ? 5 : 200);
        EXPECT_EQ(ReadInt("Hidewindow"), c.after);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(WindowCommandsTest, MenuPanelStaysCentred) {
    ASSERT_EQ(form1->Panel3->width(), 59);
    // Panel3 (width 59) is centred with its left rounded down: (1001-59)/2 = 471, (1000-59)/2 =
    // 470.5 gives 470, and (40-59)/2 = -9.5 gives -10, not -9.
    const std::pair<int, int> cases[] = {{1001, 471}, {1000, 470}, {300, 120}, {40, -10}};
    for (auto [width, left] : cases) {
        SCOPED_TRACE(width);
        form1->resize(width, 200);
        pointer = QPoint(form1->x() + 1, form1->y() + 1);
        WindowTick();
        EXPECT_EQ(form1->Panel3->x(), left);
    }
}

TEST_F(WindowCommandsTest, ExpandedBoxWithPositionWords) {
    struct BoxCase {
        const char* left;
        const char* top;
        const char* width;
        const char* height;
        QRect settings;
    };
    // Examples: "right" with width 300 gives 1620, and "bottom" with height 200 against a
    // work-area bottom of 900 gives 700. Numbers keep their sign ("-7"), and " 240" with a leading
    // space reads as 240.
    const BoxCase cases[] = {
        {"center", "top", "1001", "200", QRect(460, 0, 1001, 200)},
        {"right", "bottom", "300", "200", QRect(1620, 700, 300, 200)},
        {"left", "center", "300", "201", QRect(0, 440, 300, 201)},
        {"5", "-7", "320", " 240", QRect(5, -7, 320, 240)},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.top);
        Fresh();
        // Set before the tick because the expanded box reads the work area afresh.
        workArea.bottom = 900; // read anew for the expanded box
        WriteBox(kMax, c.left, c.top, c.width, c.height);
        WindowTick();
        EXPECT_EQ(Box(WindowBox::Expanded), c.settings);
        EXPECT_EQ(form1->geometry(), c.settings);
        EXPECT_EQ(ReadInt("StartAuto", kMax), 0);
        // Writing the expanded box leaves the fixture's collapsed box untouched.
        EXPECT_EQ(Box(WindowBox::Collapsed), QRect(10, 10, 40, 40));
        EXPECT_TRUE(messages.empty());
    }
}

// The collapsed box is only stored, and its "bottom" uses the work area as last read.
TEST_F(WindowCommandsTest, CollapsedBoxIsStoredNotApplied) {
    // Counts work-area reads, to show that a collapsed box makes none.
    const int reads = workAreaReads;
    workArea.bottom = 900;
    WriteBox(kMin, "right", "bottom", "40", "30");
    WindowTick();
    // 1880 = 1920 - 40; 1010 is the bottom from the last read work area minus 30, not from the 900
    // set above.
    EXPECT_EQ(Box(WindowBox::Collapsed), QRect(1880, 1010, 40, 30));
    // The window keeps its starting geometry, because a collapsed box is never applied.
    EXPECT_EQ(form1->geometry(), QRect(100, 50, 300, 200));
    EXPECT_EQ(ReadInt("StartAuto", kMin), 0);
    EXPECT_EQ(workAreaReads, reads);

    // An expanded box reads the work area again; the next collapsed box uses that one.
    WriteBox(kMax, "100", "50", "300", "200");
    WindowTick();
    WriteBox(kMin, "0", "bottom", "40", "30");
    WindowTick();
    // After the expanded box read the work area again (bottom 900), "bottom" gives 900 - 30 = 870.
    EXPECT_EQ(Box(WindowBox::Collapsed), QRect(0, 870, 40, 30));
    EXPECT_EQ(workAreaReads, reads + 1);
}

TEST_F(WindowCommandsTest, BoxTextThatIsNoNumberStopsTheTimer) {
    struct Bad {
        const char* sub;
        const char* left;
        const char* top;
        const char* width;
    };
    // Position words match only with their exact case and only on their own axis. Any other text,
    // including an empty one, counts as no number.
    const Bad cases[] = {
        {"\\PosWindow\\MainMaxWindow", "Left", "0", "300"},  // words match with their case
        {"\\PosWindow\\MainMaxWindow", "top", "0", "300"},   // a top word is no left word
        {"\\PosWindow\\MainMaxWindow", "0", "right", "300"}, // nor a left word a top word
        {"\\PosWindow\\MainMaxWindow", "0", "0", "abc"},
        {"\\PosWindow\\MainMinWindow", "0", "", "40"}, // a missing text reads empty
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(std::string(c.sub) + " " + c.left + " " + c.top + " " + c.width);
        Fresh();
        WriteBox(c.sub, c.left, c.top, c.width, "200");
        WindowTick();
        ExpectStopped();
        // A failed box leaves its trigger set, the geometry unchanged and no pause queued.
        EXPECT_EQ(ReadInt("StartAuto", c.sub), 1);
        EXPECT_EQ(form1->geometry(), QRect(100, 50, 300, 200));
        EXPECT_TRUE(pauses.empty());
    }
}

TEST_F(WindowCommandsTest, GroupsHideAndShowByLetter) {
    scene::DummyCube root;
    // Groups of keys 1..7. Key 3's "A" differs from "a". Key 6 is grouped "ac" and stays visible
    // through both hides in the table.
    const char* groups[] = {"a", "c", "A", "a", "b", "ac", "c"};
    for (int k = 1; k <= 7; ++k) {
        KeyFields(k, ColKeygroup) = Cell(std::string(groups[k - 1]));
        // Key 7 gets shape kind 9, so it has no plane of its own to hide.
        KeyFields(k, ColShapeKind) = Cell(std::string(k == 7 ? "9" : "1"));
        KeyPlanes[k] = root.AddNew<scene::Plane>("key" + std::to_string(k));
    }
    RecordCount = 8;
    auto visible = [&] {
        std::string v;
        for (int k = 1; k <= 7; ++k)
            v += KeyPlanes[k]->Visible() ? '1' : '0';
        return v;
    };

    struct GroupCase {
        const char* trigger;
        const char* name;
        const char* letters;
        const char* visibleAfter;
    };
    // Trace: hiding "ac" hides keys 1, 2 and 4. Showing "c" brings back key 2. Hiding "Ab" hides
    // keys 3 and 5. An empty letter text changes nothing, and each trigger is reset to 0.
    const GroupCase cases[] = {
        {"HidegroupAuto", "Hidegroup", "ac", "0010111"}, // key 7 has no shape of its own
        {"HidegroupAuto", "Hidegroup", "", "0010111"},
        {"ShowgroupAuto", "Showgroup", "c", "0110111"},
        {"HidegroupAuto", "Hidegroup", "Ab", "0100011"},
        {"ShowgroupAuto", "Showgroup", "abcA", "1111111"},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.letters);
        WriteText(c.name, c.letters);
        WriteInt(c.trigger, 1);
        WindowTick();
        EXPECT_EQ(visible(), c.visibleAfter);
        EXPECT_EQ(ReadInt(c.trigger), 0);
    }
    // Without the trigger the letters do nothing.
    WriteText("Hidegroup", "a");
    WindowTick();
    EXPECT_EQ(visible(), "1111111");
    EXPECT_TRUE(messages.empty());
}

TEST_F(WindowCommandsTest, PointerAndCameraArePublished) {
    pointer = QPoint(1234, 567);
    // Camera coordinates are published times 100: 0.125 becomes 12.5, 3 becomes 300 and -0.5
    // becomes -50.
    scene->GLCamera1->SetPosition(QVector3D(0.125f, 3, -0.5f));
    WindowTick();
    EXPECT_EQ(CursorPos, QPoint(1234, 567));
    EXPECT_EQ(ReadInt("x", "\\Cursor"), 1234);
    EXPECT_EQ(ReadInt("y", "\\Cursor"), 567);
    EXPECT_EQ(form3->windowTitle(), "Design Modus   x 1234 y 567");
    EXPECT_DOUBLE_EQ(Settings.Real(Setting::CamPosX), 12.5);
    EXPECT_DOUBLE_EQ(Settings.Real(Setting::CamPosY), 300);
    EXPECT_DOUBLE_EQ(Settings.Real(Setting::CamPosZ), -50);
    // The label shows 12 for the stored 12.5.
    EXPECT_EQ(form3->Label7->Caption(), "x 12");
    EXPECT_EQ(form3->Label8->Caption(), "y 300");
    EXPECT_EQ(form3->Label9->Caption(), "z -50");

    // A value a script overwrote comes back as soon as the pointer moves.
    WriteInt("x", 7, "\\Cursor");
    pointer = QPoint(-3, 4);
    WindowTick();
    EXPECT_EQ(ReadInt("x", "\\Cursor"), -3);
    EXPECT_EQ(ReadInt("y", "\\Cursor"), 4);
    EXPECT_EQ(form3->windowTitle(), "Design Modus   x -3 y 4");
}

TEST_F(WindowCommandsTest, OptionsFollowTheSettings) {
    // The frame in front of everything else of the window but the menu panel.
    auto frameInFront = [this] {
        std::vector<QObject*> widgets;
        for (QObject* o : form1->children())
            if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow())
                widgets.push_back(o);
        const std::vector<QObject*> last(widgets.end() - 5, widgets.end());
        return last == std::vector<QObject*>{form1->Panel4, form1->Panel5, form1->Panel6,
                                             form1->Panel7, form1->Panel3};
    };

    // First pass with every option on and ShowAxis 0: frame panels hidden, on-top requested,
    // taskbar timer stopped, axis arrows and cube axes hidden, and RadioButton1 replaced by
    // RadioButton3.
    Settings.SetFlag(Setting::BorderLess, true);
    Settings.SetFlag(Setting::AlwaysOnTop, true);
    Settings.SetFlag(Setting::ShowInTaskbar, true);
    Settings.SetNumber(Setting::ShowAxis, 0);
    form3->RadioButton1->SetChecked(true);
    WindowTick();
    for (QWidget* p : {form1->Panel4, form1->Panel5, form1->Panel6, form1->Panel7})
        EXPECT_TRUE(p->isHidden());
    ASSERT_FALSE(onTop.empty());
    EXPECT_TRUE(onTop.back());
    EXPECT_TRUE(form3->CheckBox9->Checked());
    EXPECT_FALSE(form1->Timershowintaskbar1->Enabled());
    EXPECT_TRUE(form3->CheckBox10->Checked());
    for (scene::Object* a : {static_cast<scene::Object*>(scene->GLArrowLine1),
                             static_cast<scene::Object*>(scene->GLArrowLine2),
                             static_cast<scene::Object*>(scene->GLArrowLine3)})
        EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(scene->GLDummyCube2->ShowAxes());
    EXPECT_FALSE(form3->CheckBox11->Checked());
    EXPECT_TRUE(form3->RadioButton3->Checked());

    // Second pass with every option off and ShowAxis 2 reverses each effect. With design mode on,
    // RadioButton1 stays checked.
    Settings.SetFlag(Setting::BorderLess, false);
    Settings.SetFlag(Setting::AlwaysOnTop, false);
    Settings.SetFlag(Setting::ShowInTaskbar, false);
    Settings.SetNumber(Setting::ShowAxis, 2);
    form1->CheckBox2->SetChecked(true); // design mode keeps its drag mode
    form3->RadioButton1->SetChecked(true);
    WindowTick();
    for (QWidget* p : {form1->Panel4, form1->Panel5, form1->Panel6, form1->Panel7})
        EXPECT_FALSE(p->isHidden());
    EXPECT_TRUE(frameInFront());
    EXPECT_FALSE(onTop.back());
    EXPECT_FALSE(form3->CheckBox9->Checked());
    EXPECT_TRUE(form1->Timershowintaskbar1->Enabled());
    EXPECT_FALSE(form3->CheckBox10->Checked());
    EXPECT_TRUE(scene->GLArrowLine1->Visible());
    EXPECT_TRUE(scene->GLDummyCube2->ShowAxes());
    EXPECT_TRUE(form3->CheckBox11->Checked());
    EXPECT_TRUE(form3->RadioButton1->Checked());
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tolvane
