// The option boxes and bars of the design window: each change stores its setting, acts on the
// main window (or the scene) and writes the registry values that go with it; setting a box or
// bar to the state it already has runs nothing.
#include "interaction/DesignFixture.h"

#include <QString>

#include <functional>

using namespace tolvane;
using namespace tolvane::test;

namespace {

std::string onOff(const std::optional<bool>& v, const char* on, const char* off) {
    // Gives "untouched" when the hook never ran, otherwise the on or the off word.
    return !v ? "untouched" : *v ? on : off;
}

// Formats a widget's geometry as "x,y WxH", e.g. "0,0 320x8".
std::string geometryOf(const QWidget* w) {
    const QRect r = w->geometry();
    return QString("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

} // namespace

// Gives these tests their own fixture name over DesignFixture.
class DesignOptions : public DesignFixture {};

TEST_F(DesignOptions, EachBoxStoresItsSettingActsAndRunsOnlyOnARealChange) {
    CreateDesignWindow();
    TForm1& m = *form1;
    TForm3& f = *form3;
    // Describes the four frame panels: "-" for each hidden one, otherwise its geometry followed by
    // ";".
    auto frame = [&] {
        std::string s;
        for (QWidget* p : {m.Panel4, m.Panel5, m.Panel6, m.Panel7})
            s += p->isHidden() ? "-" : geometryOf(p) + ";";
        return s;
    };
    auto box = [](const ui::CheckBox* b) { return std::string(b->Checked() ? "1" : "0"); };

    // probe reads the main window or the recorded hooks, and ticked and unticked are its expected
    // results; tickWrites and untickWrites are the global integer writes expected, in order.
    struct Case {
        const char* name;
        ui::CheckBox* box;
        const char* handler;
        int entry; // 0: the box stores no setting
        std::function<void()> before;
        std::function<std::string()> probe;
        std::string ticked, unticked;
        std::vector<std::string> tickWrites, untickWrites;
    } cases[] = {
        {"ShowInTaskbar",
         f.CheckBox10,
         "CheckBox10Change",
         13,
         {},
         [&] { return onOff(rec.taskbar, "button", "none"); },
         "button",
         "none",
         {},
         {}},
        {"AlwaysOnTop",
         f.CheckBox9,
         "CheckBox9Change",
         14,
         {},
         [&] { return onOff(rec.onTop, "top", "normal"); },
         "top",
         "normal",
         {},
         {}},
        // Before each change the window gets a new size and the frame a wrong place: unticking
        // lays the frame out at the window's current size.
        {"Borderless",
         f.CheckBox5,
         "CheckBox5Change",
         18,
         [&] {
             // At 320x240 the unticked frame is four 8-pixel bands: top at 0,0 320x8, right at
             // 312,0 (320 - 8), bottom at 0,232 (240 - 8) and left at 0,0 8x240; ticking hides all
             // four.
             m.resize(320, 240);
             ui::Place(m.Panel5, 1, 1, 1, 1);
         },
         frame,
         "----",
         "0,0 320x8;312,0 8x240;0,232 320x8;0,0 8x240;",
         {},
         {}},
        {"Follow Pointer",
         f.CheckBox12,
         "CheckBox12Change",
         25,
         {},
         [&] { return "F=" + box(m.CheckBox7); },
         "F=1",
         "F=0",
         {},
         {}},
        {"Pin Showmenu",
         f.CheckBox13,
         "CheckBox13Change",
         26,
         {},
         [&] { return std::to_string(m.Panel3->height()); },
         "85",
         "18",
         {},
         {}},
        {"TouchScreen",
         f.CheckBox14,
         "CheckBox14Change",
         0,
         [&] {
             Settings[Setting::PosMousePointerRespons] = Cell(250);
             // The timer is given the same 250 as the setting, so the probe shows that ticking
             // keeps it.
             m.PosMousePointerResponsTimer1->SetInterval(250);
         },
         [&] {
             return std::string(m.PosMousePointerResponsTimer1->Enabled() ? "timer "
                                                                          : "no timer ") +
                    std::to_string(m.PosMousePointerResponsTimer1->Interval()) +
                    (f.CheckBox15->isHidden() ? " delay hidden" : " delay shown");
         },
         "timer 250 delay shown",
         "no timer 250 delay hidden",
         {"TouchScreen=1"},
         {"TouchScreen=0", "Touchdelay=0"}},
        // Autohide ends move mode whichever way it goes.
        {"Autohide",
         f.CheckBox4,
         "CheckBox4Change",
         6,
         [&] { m.CheckBox3->SetChecked(true); },
         [&] { return "A=" + box(m.CheckBox4) + " M=" + box(m.CheckBox3); },
         "A=1 M=0",
         "A=0 M=0",
         {},
         {}},
        // Idle mode may have hidden the view; unticking brings it back, ticking leaves it.
        {"Idlemodus",
         f.CheckBox8,
         "CheckBox8Change",
         12,
         [&] { m.GLSceneViewer1->hide(); },
         [&] { return std::string(m.GLSceneViewer1->isHidden() ? "view hidden" : "view shown"); },
         "view hidden",
         "view shown",
         {},
         {}},
        {"ShowAxis",
         f.CheckBox11,
         "CheckBox11Change",
         20,
         {},
         [&] {
             // rec.Clear runs once per case, so cameraTargetShown adds up over both changes, and
             // "target 1" after both means only one of them showed the target.
             return "target " + std::to_string(rec.cameraTargetShown) + " axes " +
                    onOff(rec.axes, "on", "off");
         },
         "target 1 axes on",
         "target 1 axes off",
         {},
         {}},
        {"Showhint",
         f.CheckBox7,
         "CheckBox7Change",
         23,
         {},
         [] { return std::string(); },
         "",
         "",
         {},
         {}},
        {"Showmenu",
         f.CheckBox6,
         "CheckBox6Change",
         19,
         {},
         [] { return std::string(); },
         "",
         "",
         {},
         {}},
        // TouchDelay needs TouchScreen: ticking it ticks both; unticking leaves TouchScreen.
        {"TouchDelay",
         f.CheckBox15,
         "CheckBox15Change",
         0,
         {},
         [&] { return "TouchScreen=" + box(f.CheckBox14); },
         "TouchScreen=1",
         "TouchScreen=1",
         {"TouchScreen=1", "TouchDelay=1"},
         {"TouchDelay=0"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        const bool start = c.box->Checked();
        // Each box goes to the opposite of its start state and back, so it is ticked and unticked
        // once, in an order set by its start state; `before` runs before each change.
        for (bool state : {!start, start}) {
            SCOPED_TRACE(state ? "tick" : "untick");
            if (c.before)
                c.before();
            rec.handlers.clear();
            rec.writes.clear();
            c.box->SetChecked(state);
            ASSERT_FALSE(rec.handlers.empty());
            // The box's own handler must be recorded first, before any handler it sets off.
            EXPECT_EQ(rec.handlers.front(), c.handler) << "own handler first";
            if (c.entry) {
                EXPECT_EQ(Settings[c.entry].Text(), state ? "1" : "0");
            }
            EXPECT_EQ(c.probe(), state ? c.ticked : c.unticked);
            EXPECT_EQ(rec.writes, state ? c.tickWrites : c.untickWrites);
            // Each recorded write must also be in the global key with the same value.
            for (const std::string& w : rec.writes) {
                const auto eq = w.find('=');
                EXPECT_EQ(ReadGlobal(w.substr(0, eq).c_str()), std::stoi(w.substr(eq + 1))) << w;
            }
        }
        // The same state again, either way: no handler, no setting, no registry write.
        for (bool state : {false, true}) {
            // This first call may be a real change; only the second call, to the same state, is
            // checked, with the setting marked "unchanged" to see that nothing rewrites it.
            c.box->SetChecked(state);
            if (c.entry)
                Settings[c.entry] = Cell("unchanged");
            rec.handlers.clear();
            rec.writes.clear();
            c.box->SetChecked(state);
            EXPECT_TRUE(rec.handlers.empty()) << "state " << state;
            EXPECT_TRUE(rec.writes.empty()) << "state " << state;
            if (c.entry) {
                EXPECT_EQ(Settings[c.entry].Text(), "unchanged");
            }
        }
        // Puts the box back to its start state for the next case; any handlers this runs are
        // discarded by the next case's rec.Clear.
        c.box->SetChecked(start);
    }
}

TEST_F(DesignOptions, EachBarStoresItsPositionActsAndRunsOnlyOnARealChange) {
    CreateDesignWindow();
    TForm1& m = *form1;
    TForm3& f = *form3;
    // The cases run in order on one window, so each position differs from the one before on the
    // same bar and is a real change.
    struct Case {
        const char* name;
        ui::ScrollBar* bar;
        int position;
        std::function<void()> before;
        Setting entry;
        ui::Label* label;
        std::function<void(int)> check;
    } cases[] = {
        // A level above 0 switches key sounds on again, even after the user switched them off.
        {"volume 5", f.ScrollBar1, 5, [&] { m.CheckBox1->SetChecked(false); }, Setting::Volume,
         f.Label4,
         [&](int v) {
             EXPECT_TRUE(m.CheckBox1->Checked());
             // The speaker's x follows the level, e.g. 5 gives 5.0f.
             EXPECT_EQ(rec.speakerX, float(v));
         }},
        {"volume 0",
         f.ScrollBar1,
         0,
         {},
         Setting::Volume,
         f.Label4,
         [&](int v) {
             EXPECT_FALSE(m.CheckBox1->Checked()) << "volume 0 is key sounds off";
             EXPECT_EQ(rec.speakerX, float(v));
         }},
        {"volume 10",
         f.ScrollBar1,
         10,
         {},
         Setting::Volume,
         f.Label4,
         [&](int v) {
             EXPECT_TRUE(m.CheckBox1->Checked());
             EXPECT_EQ(rec.speakerX, float(v));
         }},
        {"transparency 128",
         f.ScrollBar2,
         128,
         {},
         Setting::WindowAlpha,
         f.Label28,
         [&](int a) { EXPECT_NEAR(m.windowOpacity(), a / 255.0, 1.01 / 255); }},
        {"transparency 0",
         f.ScrollBar2,
         0,
         {},
         Setting::WindowAlpha,
         f.Label28,
         [&](int) { EXPECT_EQ(m.windowOpacity(), 0.0); }},
        {"transparency 255",
         f.ScrollBar2,
         255,
         {},
         Setting::WindowAlpha,
         f.Label28,
         [&](int) { EXPECT_EQ(m.windowOpacity(), 1.0); }},
    };
    // Opacity must be alpha over 255, within a little more than one step, e.g. 128 gives about
    // 0.502; 0 and 255 must be exact.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before();
        rec.Clear();
        c.bar->SetPosition(c.position);
        // Exactly one handler per change, and no global integer write.
        EXPECT_EQ(rec.handlers.size(), 1u);
        EXPECT_EQ(Settings[c.entry].Text(), std::to_string(c.position));
        EXPECT_EQ(c.label->Caption(), std::to_string(c.position));
        c.check(c.position);
        EXPECT_TRUE(rec.writes.empty());

        // The same position again must run no handler and leave the marked setting alone.
        Settings[c.entry] = Cell("unchanged");
        rec.Clear();
        c.bar->SetPosition(c.position);
        EXPECT_TRUE(rec.handlers.empty());
        EXPECT_EQ(Settings[c.entry].Text(), "unchanged");
    }
}

// The touch timer: with the touch pointer return off, TouchScreen starts it at 1000 ms; with
// it on, the timer keeps the interval start-up gave it.
TEST_F(DesignOptions, TouchScreenStartsTheTouchTimer) {
    struct Case {
        int respons;
        int interval;
    } cases[] = {{0, 1000}, {250, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.respons);
        // Each case gets a new design window over the same main window, so the timer is first
        // disabled and given an interval.
        CreateDesignWindow();
        Settings[Setting::PosMousePointerRespons] = Cell(c.respons);
        ui::Timer* t = form1->PosMousePointerResponsTimer1;
        t->SetEnabled(false);
        // With respons 0 the interval starts at 5000 and ticking must set it to 1000; with 250 it
        // stays 250.
        t->SetInterval(c.respons ? c.respons : 5000);
        form3->CheckBox14->SetChecked(true);
        EXPECT_TRUE(t->Enabled());
        EXPECT_EQ(t->Interval(), c.interval);
        form3->CheckBox14->SetChecked(false);
        EXPECT_FALSE(t->Enabled());
    }
}

// Unticking TouchScreen while TouchDelay is ticked unticks and hides TouchDelay and leaves both
// global values at 0.
TEST_F(DesignOptions, UntickingTouchScreenEndsTouchDelay) {
    CreateDesignWindow();
    // Ticking TouchDelay ticks TouchScreen too.
    form3->CheckBox15->SetChecked(true);
    ASSERT_TRUE(form3->CheckBox14->Checked());
    rec.Clear();
    form3->CheckBox14->SetChecked(false);
    EXPECT_FALSE(form3->CheckBox15->Checked());
    EXPECT_TRUE(form3->CheckBox15->isHidden());
    // The writes come in this order: TouchDelay, then TouchScreen, then Touchdelay, each 0.
    EXPECT_EQ(rec.writes,
              (std::vector<std::string>{"TouchDelay=0", "TouchScreen=0", "Touchdelay=0"}));
    EXPECT_EQ(ReadGlobal("TouchScreen"), 0);
    EXPECT_EQ(ReadGlobal("TouchDelay"), 0);
}
