// The mix poller on the program's windows: each command value a script writes, one tick, then
// what the user sees (boxes, camera, zoom, keystrokes, the window's close) and the value back
// at rest; then the failure rule.
#include "MixFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include <functional>
#include <stdexcept>

namespace tolvane {
namespace {

// Adds nothing to the fixture, so each TEST_F here starts from MixFixture's SetUp, which already
// calls Fresh() once.
class MixPollerTest : public test::MixFixture {};

// One row of the table at 242. The loop at 380 calls Fresh(), then arrange, then one MixTick, then
// check, so a row sees only what it writes itself.
struct Case {
    std::string name;
    std::function<void(MixPollerTest&)> arrange;
    std::function<void(MixPollerTest&)> check;
};

// A setting command as a script and the user meet it: the value's name, the entry of the key
// file's settings line it switches, and the caption of the design window's option box that
// shows it.
struct SettingCommand {
    const char* name;
    int entry;
    const char* box;
};
// The captions differ from the value names in case for BorderLess, ShowMenu, IdleModus and
// ShowHint, so each row spells both out.
const SettingCommand kSettingCommands[] = {
    {"ShowInTaskbar", 13, "ShowInTaskbar"}, {"AlwaysOnTop", 14, "AlwaysOnTop"},
    {"BorderLess", 18, "Borderless"},       {"ShowMenu", 19, "Showmenu"},
    {"IdleModus", 12, "Idlemodus"},         {"ShowAxis", 20, "ShowAxis"},
    {"ShowHint", 23, "Showhint"},
};

// The design window's option box with that caption.
ui::CheckBox* OptionBox(TForm3& form, const char* caption) {
    // findChildren searches every descendant of the design window. The first box whose caption
    // matches exactly and which is also a ui::CheckBox is returned; a matching plain QCheckBox is
    // passed over.
    for (QCheckBox* box : form.findChildren<QCheckBox*>())
        if (box->text() == QLatin1String(caption))
            if (auto* found = dynamic_cast<ui::CheckBox*>(box))
                return found;
    // Throwing instead of returning null makes a changed caption fail the running test with this
    // text, rather than crash on a null box.
    throw std::runtime_error(std::string("the design window has no box \"") + caption + "\"");
}

TEST_F(MixPollerTest, EachCommandActsAndComesBackToRest) {
    using T = MixPollerTest;
    std::vector<Case> cases = {
        {"Folowpointer 0 unticks F", [](T& t) { t.WriteInt("Folowpointer", 0); },
         [](T& t) { EXPECT_FALSE(t.form1->CheckBox7->Checked()); }},
        {"Folowpointer 1 ticks F",
         [](T& t) {
             // Unticking first means only the tick can leave the box ticked.
             t.form1->CheckBox7->SetChecked(false);
             t.WriteInt("Folowpointer", 1);
         },
         [](T& t) {
             EXPECT_TRUE(t.form1->CheckBox7->Checked());
             // Folowpointer is a state, not a trigger: it keeps its value after the tick instead
             // of going back to rest.
             EXPECT_EQ(t.ReadInt("Folowpointer"), 1);
         }},
        {"camera position",
         [](T& t) {
             // The texts are hundredths. "150" becomes 1.5, "-20" becomes -0.2 and "+300" becomes
             // 3.0, so a leading plus sign is accepted.
             t.WriteText("CamPosX", "150", "\\Cam");
             t.WriteText("CamPosY", "-20", "\\Cam");
             t.WriteText("CamPosZ", "+300", "\\Cam");
             // CamPosAuto is the trigger. The tick resets it to 0 but leaves the position texts as
             // written.
             t.WriteInt("CamPosAuto", 1, "\\Cam");
         },
         [](T& t) {
             EXPECT_EQ(t.scene->GLCamera1->Position(), QVector3D(1.5f, -0.2f, 3.0f));
             EXPECT_EQ(t.ReadInt("CamPosAuto", "\\Cam"), 0);
             EXPECT_EQ(t.ReadText("CamPosX", "\\Cam"), "150");
         }},
        {"zoom",
         [](T& t) {
             // One zoom value reaches three places: the scene scale (150 gives 1.5), the design
             // window's edit and the ZoomCamScale setting.
             t.WriteText("ZoomCamScale", "150", "\\Cam");
             t.WriteInt("ZoomCamScaleAuto", 1, "\\Cam");
         },
         [](T& t) {
             EXPECT_FLOAT_EQ(t.scene->GLCamera1->SceneScale(), 1.5f);
             EXPECT_EQ(t.form3->Edit22->Text(), "150");
             EXPECT_EQ(Settings.Integer(Setting::ZoomCamScale), 150);
             EXPECT_EQ(t.ReadInt("ZoomCamScaleAuto", "\\Cam"), 0);
         }},
        {"Sendkey",
         [](T& t) {
             t.WriteText("Sendkey", "ab{enter}");
             t.WriteInt("SendkeyAuto", 1);
         },
         [](T& t) {
             // KeysOf runs the same description through a throwaway recording keyboard, so the
             // comparison does not depend on how SendKeys spells its events.
             EXPECT_EQ(t.keyboard->events, KeysOf("ab{enter}"));
             EXPECT_GT(t.keyboard->flushes, 0); // sent with waiting
             EXPECT_EQ(t.ReadInt("SendkeyAuto"), 0);
             EXPECT_EQ(t.ReadText("Sendkey"), "ab{enter}");
         }},
        {"Sendkey without its trigger sends nothing", [](T& t) { t.WriteText("Sendkey", "ab"); },
         [](T& t) { EXPECT_TRUE(t.keyboard->events.empty()); }},
        {"quit sends the quit keys and closes, and the tick goes on",
         [](T& t) {
             // ShowMoveModus is set beside quit to show the tick goes on after the close: the box
             // is ticked and the trigger reset.
             t.WriteInt("quit", 1);
             t.WriteInt("ShowMoveModus", 1);
         },
         [](T& t) {
             EXPECT_EQ(t.keyboard->events, KeysOf("^+!q"));
             EXPECT_EQ(t.closes, 1);
             EXPECT_EQ(t.ReadInt("quit"), 1); // the window's close resets it
             EXPECT_TRUE(t.form1->CheckBox3->Checked());
             EXPECT_EQ(t.ReadInt("ShowMoveModus"), 0);
         }},
        {"design mode on", [](T& t) { t.WriteInt("ShowDesignModus", 1); },
         [](T& t) {
             // 1 ticks design mode, and the trigger goes back to 0.
             EXPECT_TRUE(t.form1->CheckBox2->Checked());
             EXPECT_EQ(t.ReadInt("ShowDesignModus"), 0);
         }},
        {"design mode is not switched off by 0",
         [](T& t) {
             // 0 is the resting value, not an order to switch off.
             t.form1->CheckBox2->SetChecked(true);
             t.WriteInt("ShowDesignModus", 0);
         },
         [](T& t) { EXPECT_TRUE(t.form1->CheckBox2->Checked()); }},
        {"SoundOn and SoundOff in one tick",
         [](T& t) {
             // The box ends unticked, so with both triggers set in one tick SoundOff wins; both
             // triggers are still reset.
             t.WriteInt("SoundOn", 1);
             t.WriteInt("SoundOff", 1);
         },
         [](T& t) {
             EXPECT_FALSE(t.form1->CheckBox1->Checked());
             EXPECT_EQ(t.ReadInt("SoundOn"), 0);
             EXPECT_EQ(t.ReadInt("SoundOff"), 0);
         }},
        {"a box already so still resets its trigger", [](T& t) { t.WriteInt("SoundOn", 1); },
         [](T& t) {
             // Fresh() leaves the sound box ticked, so SoundOn changes nothing there, yet its
             // trigger still returns to 0.
             EXPECT_TRUE(t.form1->CheckBox1->Checked());
             EXPECT_EQ(t.ReadInt("SoundOn"), 0);
         }},
        {"AutoHide 1",
         [](T& t) {
             // rearm starts at 1 so that the check can show the tick clears it.
             t.rearm = 1;
             t.WriteInt("AutoHide", 1);
         },
         [](T& t) {
             EXPECT_EQ(Settings.Integer(Setting::AutoHide), 1);
             EXPECT_TRUE(t.form1->CheckBox4->Checked());
             EXPECT_TRUE(t.form3->CheckBox4->Checked());
             EXPECT_EQ(t.rearm, 0);
             // AutoHide rests at 3, like the setting commands at 367, not at 0 like the other
             // triggers; that is why 0 here is not acted on.
             EXPECT_EQ(t.ReadInt("AutoHide"), 3);
         }},
        {"AutoHide 0 is not acted on", [](T& t) { t.WriteInt("AutoHide", 0); },
         [](T& t) {
             EXPECT_FALSE(t.form1->CheckBox4->Checked());
             EXPECT_EQ(t.ReadInt("AutoHide"), 0);
         }},
        {"a missing trigger does nothing",
         [](T& t) {
             // A missing value reads back as 99999, which is not a trigger. The sound box and the
             // fixture's camera position 0, 3, 10 stay as they were.
             RegDeleteValue(t.key, "SoundOff", HKEY_CURRENT_USER);
             RegDeleteValue(t.key + "\\Cam", "CamPosAuto", HKEY_CURRENT_USER);
         },
         [](T& t) {
             EXPECT_TRUE(t.form1->CheckBox1->Checked());
             EXPECT_EQ(t.ReadInt("SoundOff"), 99999);
             EXPECT_EQ(t.scene->GLCamera1->Position(), QVector3D(0, 3, 10));
         }},
    };
    // Each setting command gets three rows: 1 and 0, each starting from the opposite state, and 2,
    // which must change nothing.
    for (const SettingCommand& s : kSettingCommands) {
        for (int v : {1, 0}) {
            cases.push_back({std::string(s.name) + " " + std::to_string(v),
                             [s, v](T& t) {
                                 // The entry and the box start opposite to v. For v = 1 the entry
                                 // is 0 and the box is unticked, so the tick has to change both.
                                 Settings[s.entry] = Cell(v == 0 ? 1 : 0);
                                 OptionBox(*t.form3, s.box)->SetChecked(v == 0);
                                 t.WriteInt(s.name, v);
                             },
                             [s, v](T& t) {
                                 EXPECT_EQ(Settings[s.entry].Integer(), v);
                                 EXPECT_EQ(OptionBox(*t.form3, s.box)->Checked(), v == 1);
                                 // The rest value is 3, which is why 0 can be a command.
                                 EXPECT_EQ(t.ReadInt(s.name), 3);
                             }});
        }
        // 2 is neither a command nor the rest value: the entry keeps 1 and the value stays 2.
        cases.push_back({std::string(s.name) + " 2 is left alone",
                         [s](T& t) {
                             Settings[s.entry] = Cell(1);
                             t.WriteInt(s.name, 2);
                         },
                         [s](T& t) {
                             EXPECT_EQ(Settings[s.entry].Integer(), 1);
                             EXPECT_EQ(t.ReadInt(s.name), 2);
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.arrange(*this);
        // Cleared after arrange, so keystrokes caused by the arrangement itself are not counted
        // against the tick.
        keyboard->events.clear();
        MixTick();
        c.check(*this);
        // A row that succeeds must show no message and leave the poller's timer running.
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(form1->Timermix->Enabled());
    }
}

// The chained design handlers apply the settings to the windows and the scene.
TEST_F(MixPollerTest, SettingCommandsReachTheWindowsThroughTheDesignBoxes) {
    form3->CheckBox11->SetChecked(true); // as the deferred start leaves it
    // The axes must be shown before the tick, or the later untick check would prove nothing.
    ASSERT_TRUE(scene->GLDummyCube2->ShowAxes());
    WriteInt("ShowAxis", 0);
    WriteInt("AlwaysOnTop", 1);
    WriteInt("BorderLess", 1);
    MixTick();
    EXPECT_FALSE(scene->GLDummyCube2->ShowAxes());
    // onTop collects calls from both the design link and the window command link; only the last
    // call is the state that holds.
    ASSERT_FALSE(onTop.empty());
    EXPECT_TRUE(onTop.back());
    EXPECT_FALSE(form1->Panel4->isVisible());
}

// Each row sets a bad value plus SoundOff 1. The tick fails before reaching SoundOff, so SoundOff
// staying at 1 shows the later steps did not run.
TEST_F(MixPollerTest, FailureStopsTheTimerAndClosesLeavingTheTriggerSet) {
    using T = MixPollerTest;
    const std::vector<Case> cases = {
        {"CamPosX not a number",
         [](T& t) {
             // "abc" fails before any axis moves.
             t.WriteText("CamPosX", "abc", "\\Cam");
             t.WriteInt("CamPosAuto", 1, "\\Cam");
         },
         [](T& t) {
             EXPECT_EQ(t.scene->GLCamera1->Position(), QVector3D(0, 3, 10));
             EXPECT_EQ(t.ReadInt("CamPosAuto", "\\Cam"), 1);
         }},
        {"CamPosY with a decimal point: X already moved",
         [](T& t) {
             // X is applied before Y is parsed. "50" has already moved X to 0.5 when "1.5" fails,
             // and Y and Z keep 3 and 10.
             t.WriteText("CamPosX", "50", "\\Cam");
             t.WriteText("CamPosY", "1.5", "\\Cam");
             t.WriteInt("CamPosAuto", 1, "\\Cam");
         },
         [](T& t) {
             EXPECT_EQ(t.scene->GLCamera1->Position(), QVector3D(0.5f, 3, 10));
             EXPECT_EQ(t.ReadInt("CamPosAuto", "\\Cam"), 1);
         }},
        {"empty zoom: the edit already shows it",
         [](T& t) {
             // The edit starts at "100". The empty text is put into the edit before the failure,
             // but the scene scale stays 1.0.
             t.form3->Edit22->SetText("100");
             t.WriteText("ZoomCamScale", "", "\\Cam");
             t.WriteInt("ZoomCamScaleAuto", 1, "\\Cam");
         },
         [](T& t) {
             EXPECT_EQ(t.form3->Edit22->Text(), "");
             EXPECT_FLOAT_EQ(t.scene->GLCamera1->SceneScale(), 1.0f);
             EXPECT_EQ(t.ReadInt("ZoomCamScaleAuto", "\\Cam"), 1);
         }},
        {"Sendkey with a bad repeat count",
         [](T& t) {
             // "1x" is not a whole number, so the repeat count fails.
             t.WriteText("Sendkey", "{a 1x}");
             t.WriteInt("SendkeyAuto", 1);
         },
         [](T& t) {
             EXPECT_EQ(t.ReadInt("SendkeyAuto"), 1);
             EXPECT_TRUE(t.form1->CheckBox1->Checked()); // later steps did not run
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.arrange(*this);
        WriteInt("SoundOff", 1);
        MixTick();
        c.check(*this);
        // Only the poller's timer stops; the window command timer keeps running.
        EXPECT_FALSE(form1->Timermix->Enabled());
        EXPECT_TRUE(form1->Timerautohide1->Enabled());
        // One message and one close per failure, and the trigger stays set for the next start.
        EXPECT_EQ(messages, std::vector<std::string>{"error, ?"});
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(ReadInt("SoundOff"), 1);
    }
}

// A message box shown while the tick runs (here from the window's close) runs the event loop,
// and the timer fires inside it: that tick must not act on the same quit again.
TEST_F(MixPollerTest, ATickInsideATickDoesNothing) {
    // The close handler runs a tick of its own, as a message box's event loop would. That inner
    // tick must not act on the same quit again.
    form1->OnClose = [this] {
        ++closes;
        MixTick();
    };
    WriteInt("quit", 1);
    MixTick();
    EXPECT_EQ(closes, 1);
    // The quit keys are sent only once.
    EXPECT_EQ(keyboard->events, KeysOf("^+!q"));
}

} // namespace
} // namespace tolvane
