// The deferred start on the program's windows built in-process: each case sets a few settings
// (and global registry values), runs the installed handler of ShowOBJTimer1 and looks at the
// windows, the scene, the registry and the sound manager.
#include "interaction/DesignOptions.h"
#include "platform/window/WindowState.h"
#include "support/Windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace tolvane {
namespace {

const char* const kGlobal = GlobalKey;

class DeferredStart : public test::Windows {
protected:
    // What the program entry does, then the timer's tick and a little of the event loop for
    // the start sound that follows it.
    void Run() {
        InstallSoundHandlers(*form1, *mainScene);
        InstallDeferredStart(Both());
        form1->ShowOBJTimer1->SetEnabled(true);
        form1->ShowOBJTimer1->OnTimer.Dispatch();
        test::RunFor(50);
    }
    int Voices() { return mainScene->GLSMBASS1.VoicesPlaying(); }
    // The design window's option handlers, linked to this scene and window.
    void InstallDesignHandlers() {
        DesignLinks links;
        links.keySetKey = KeySetKey(KeySetName);
        links.setMainStaysOnTop = [this](bool on) { WindowStatesOf(*form1).SetStaysOnTop(on); };
        links.showCameraTarget = [this] { mainScene->GLDummyCube1->SetVisible(true); };
        links.showAxisCubeAxes = [this](bool on) { mainScene->GLDummyCube2->SetShowAxes(on); };
        links.setSpeakerX = [this](float x) { mainScene->speaker1->SetPositionX(x); };
        design = std::make_shared<DesignContext>(DesignContext{*form1, *form3, links});
        InstallDesignOptionHandlers(design);
    }
    void RunCases(bool withDesignHandlers);

    std::shared_ptr<DesignContext> design;
};

struct Case {
    const char* name;
    std::vector<std::pair<Setting, std::string>> settings;
    std::vector<std::pair<const char*, int>> globals; // DWORDs under the program's key
    std::function<void(DeferredStart&)> check;
};

void DeferredStart::RunCases(bool withDesignHandlers) {
    const QFont memoFont = form7->Memo1->font();
    const QFont scriptFont = form10->Memo5->font();
    auto keepFonts = [&](DeferredStart&) {
        EXPECT_EQ(RegReadInteger(kGlobal, "fontsize", HKEY_CURRENT_USER), 8);
        EXPECT_EQ(form7->Memo1->font(), memoFont);
        EXPECT_EQ(form10->Memo5->font(), scriptFont);
    };
    auto arrowsShown = [&](bool shown) {
        return [this, shown](DeferredStart&) {
            MainScene& s = (*mainScene);
            for (scene::Object* a : {s.GLArrowLine1, s.GLArrowLine2, s.GLArrowLine3})
                EXPECT_EQ(a->Visible(), shown);
            EXPECT_EQ(s.GLDummyCube2->ShowAxes(), shown);
            EXPECT_EQ(form3->CheckBox11->Checked(), shown);
        };
    };
    // Volume: where the source stands, the sound box, the bar, and whether the start sound
    // plays (the tone lasts 2 s, so it is still playing).
    auto volume = [&](float x, bool soundBox, int bar, int voices) {
        return [=, this](DeferredStart&) {
            EXPECT_FLOAT_EQ(mainScene->speaker1->Position().x(), x);
            EXPECT_FLOAT_EQ(mainScene->GLSMBASS1.EmitterPosition(mainScene->Speaker).x,
                            voices ? x : 10);
            EXPECT_EQ(form1->CheckBox1->Checked(), soundBox);
            EXPECT_EQ(form3->ScrollBar1->Position(), bar);
            EXPECT_EQ(Voices(), voices);
        };
    };

    const Case cases[] = {
        {"fontsize 7", {}, {{"fontsize", 7}}, keepFonts},
        {"fontsize 33", {}, {{"fontsize", 33}}, keepFonts},
        {"fontsize missing", {}, {}, keepFonts},
        {"fontsize 12",
         {},
         {{"fontsize", 12}},
         [&](DeferredStart&) {
             EXPECT_EQ(RegReadInteger(kGlobal, "fontsize", HKEY_CURRENT_USER), 12);
             EXPECT_EQ(form7->Memo1->font().pointSize(), 12);
             EXPECT_EQ(form10->Memo5->font().pointSize(), 12);
         }},
        {"PinShowmenu 0",
         {{Setting::PinShowmenu, "0"}},
         {},
         [&](DeferredStart&) {
             EXPECT_EQ(form1->Panel3->height(), 17);
             EXPECT_EQ(form1->Panel3->width(), 59);
             EXPECT_FALSE(form3->CheckBox13->Checked());
         }},
        {"PinShowmenu 1",
         {{Setting::PinShowmenu, "1"}},
         {},
         [&](DeferredStart&) {
             EXPECT_EQ(form1->Panel3->height(), 85);
             EXPECT_TRUE(form3->CheckBox13->Checked());
         }},
        {"FolowToTheMousePointer 0",
         {{Setting::FolowToTheMousePointer, "0"}},
         {},
         [&](DeferredStart&) {
             EXPECT_EQ(RegReadInteger(KeySetKey(KeySetName), "Folowpointer", HKEY_CURRENT_USER), 0);
             EXPECT_FALSE(form1->CheckBox7->Checked());
             EXPECT_FALSE(form3->CheckBox12->Checked());
         }},
        {"FolowToTheMousePointer 1",
         {{Setting::FolowToTheMousePointer, "1"}},
         {},
         [&](DeferredStart&) {
             EXPECT_EQ(RegReadInteger(KeySetKey(KeySetName), "Folowpointer", HKEY_CURRENT_USER), 1);
             EXPECT_TRUE(form1->CheckBox7->Checked());
         }},
        {"AutoHide 1",
         {{Setting::AutoHide, "1"}},
         {},
         [&](DeferredStart&) {
             EXPECT_EQ(form1->geometry(), QRect(10, 10, 40, 40));
             EXPECT_TRUE(form1->CheckBox4->Checked());
             EXPECT_TRUE(form3->CheckBox4->Checked());
         }},
        {"AutoHide 0",
         {{Setting::AutoHide, "0"}},
         {},
         [&](DeferredStart&) {
             EXPECT_EQ(form1->geometry(), QRect(100, 50, 300, 200));
             EXPECT_FALSE(form1->CheckBox4->Checked());
             EXPECT_FALSE(form3->CheckBox4->Checked());
         }},
        {"Volume 0", {{Setting::Volume, "0"}}, {}, volume(10, false, 0, 0)},
        {"Volume 4", {{Setting::Volume, "4"}}, {}, volume(4, true, 4, 1)},
        {"Volume 15", {{Setting::Volume, "15"}}, {}, volume(10, true, 10, 1)},
        {"Volume -3 is off", {{Setting::Volume, "-3"}}, {}, volume(10, false, 0, 0)},
        {"ShowAxis 0", {{Setting::ShowAxis, "0"}}, {}, arrowsShown(false)},
        {"ShowAxis 1", {{Setting::ShowAxis, "1"}}, {}, arrowsShown(true)},
        {"ShowAxis 2", {{Setting::ShowAxis, "2"}}, {}, arrowsShown(true)},
        {"ZoomCamScale 150",
         {{Setting::ZoomCamScale, "150"}},
         {},
         [&](DeferredStart&) {
             EXPECT_FLOAT_EQ(mainScene->GLCamera1->SceneScale(), 1.5f);
             EXPECT_EQ(form3->Edit22->Text(), "150");
             EXPECT_EQ(
                 RegReadString(KeySetKey(KeySetName) + "\\Cam", "ZoomCamScale", HKEY_CURRENT_USER),
                 "150");
         }},
        {"WindowAlpha 200",
         {{Setting::WindowAlpha, "200"}},
         {},
         [&](DeferredStart&) {
             EXPECT_NEAR(form1->windowOpacity(), 200 / 255.0, 0.005);
             EXPECT_EQ(form3->ScrollBar2->Position(), 200);
         }},
        {"camera position",
         {{Setting::CamPosX, "120"}, {Setting::CamPosY, "-250"}, {Setting::CamPosZ, "1000"}},
         {},
         [&](DeferredStart&) {
             const QVector3D p = mainScene->GLCamera1->Position();
             EXPECT_FLOAT_EQ(p.x(), 1.2f);
             EXPECT_FLOAT_EQ(p.y(), -2.5f);
             EXPECT_FLOAT_EQ(p.z(), 10.0f);
         }},
        {"BorderLess 1 and AlwaysOnTop 1",
         {{Setting::BorderLess, "1"}, {Setting::AlwaysOnTop, "1"}},
         {},
         [&](DeferredStart&) {
             for (QWidget* p : {form1->Panel4, form1->Panel5, form1->Panel6, form1->Panel7})
                 EXPECT_TRUE(p->isHidden());
             EXPECT_TRUE(form3->CheckBox9->Checked());
         }},
        {"touch from the global value only",
         {{Setting::PosMousePointerRespons, "0"}},
         {{"Touchscreen", 1}},
         [&](DeferredStart&) {
             EXPECT_TRUE(form3->CheckBox14->Checked());
             EXPECT_FALSE(form3->CheckBox15->Checked());
         }},
        {"touch from the setting",
         {{Setting::PosMousePointerRespons, "1"}},
         {},
         [&](DeferredStart&) {
             EXPECT_TRUE(form3->CheckBox14->Checked());
             EXPECT_TRUE(form3->CheckBox15->Checked());
         }},
    };

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        design.reset();
        Fresh("case" + std::to_string(++n) + ".sqlite3");
        if (withDesignHandlers)
            InstallDesignHandlers();
        ASSERT_TRUE(mainScene->GLSoundLibrary1.Add(Tone("2 sounds/intro.wav")).Ok());
        for (const auto& [s, text] : c.settings)
            Settings[s] = Cell(text);
        for (const auto& [name, value] : c.globals)
            RegWriteInteger(kGlobal, name, value, HKEY_CURRENT_USER);
        Run();
        EXPECT_TRUE(messages.empty()) << messages.front();
        c.check(*this);
    }
}

TEST_F(DeferredStart, AppliesTheSettingsLine) {
    RunCases(false);
}

// The design window's handlers mirror what the deferred start ticks into the settings and the
// main window; the outcome is the same.
TEST_F(DeferredStart, AppliesTheSettingsLineThroughTheDesignHandlers) {
    RunCases(true);
}

// What holds after every deferred start: the keys and the pollers run, the floor is gone.
TEST_F(DeferredStart, ShowsTheKeysStartsThePollersAndStopsItsTimer) {
    Run();
    MainScene& s = (*mainScene);
    EXPECT_TRUE(s.GLDummyCube1->Visible());
    EXPECT_FALSE(s.Floor->Visible());
    EXPECT_FALSE(s.GLLines1->Visible());
    EXPECT_FALSE(form1->ShowOBJTimer1->Enabled());
    TForm1& f = *form1;
    for (ui::Timer* t :
         {f.Timerautohide1, f.Timerloadpicture, f.Timerloadpicture2, f.Timerloadpicture3,
          f.Timerloadpicture4, f.Timerloadpicture5, f.Timerhideshowmovesizeturnkey,
          f.Timerhideshowmovesizeturnkey2, f.Timerhideshowmovesizeturnkey3,
          f.Timerhideshowmovesizeturnkey4, f.Timerhideshowmovesizeturnkey5, f.Timermix})
        EXPECT_TRUE(t->Enabled());
    // Not its business: the touch timer and the key-repeat timers.
    EXPECT_FALSE(f.PosMousePointerResponsTimer1->Enabled());
    EXPECT_FALSE(f.RepeatKeyBeginTimer1->Enabled());
    EXPECT_EQ(form3->Label4->Caption(), "5");
}

// A setting that is no number, or a box handler that throws, fails its step; every other step
// still runs, the failures are shown in one message, and the deferred start never runs again.
TEST_F(DeferredStart, RunsOnceAndReportsAFailureOnce) {
    ASSERT_TRUE(mainScene->GLSoundLibrary1.Add(Tone("2 sounds/intro.wav")).Ok());
    Settings[Setting::CamPosX] = Cell("abc");
    Settings[Setting::WindowAlpha] = Cell("");
    Settings[Setting::ZoomCamScale] = Cell("150");
    form3->CheckBox13->OnChange = [] { throw std::runtime_error("box failed"); };
    Run();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "error, at start, PinShowmenu: box failed\n"
                           "WindowAlpha: \"\" is not a valid number\n"
                           "camera position: \"abc\" is not a valid number");
    EXPECT_EQ(form1->Panel3->height(), 85);
    EXPECT_TRUE(mainScene->GLDummyCube1->Visible());
    EXPECT_TRUE(form1->Timermix->Enabled());
    EXPECT_FLOAT_EQ(mainScene->GLCamera1->SceneScale(), 1.5f);
    EXPECT_EQ(form1->geometry(), QRect(100, 50, 300, 200));
    EXPECT_EQ(Voices(), 1) << "the start sound plays once";

    // Ticks after it change nothing and report nothing.
    Settings[Setting::ZoomCamScale] = Cell("300");
    form1->ShowOBJTimer1->OnTimer.Dispatch();
    form1->ShowOBJTimer1->SetEnabled(true);
    test::RunFor(450);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FLOAT_EQ(mainScene->GLCamera1->SceneScale(), 1.5f);
    EXPECT_EQ(Voices(), 1);
}

// A NUL or another control character in a setting's text is shown escaped, and the message
// goes on past it.
TEST_F(DeferredStart, ControlCharactersInASettingAreShownEscaped) {
    Settings[Setting::WindowAlpha] = Cell(std::string("8\0\x1bx", 4));
    Run();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "error, at start, WindowAlpha: \"8\\x00\\x1bx\" is not a valid number");
}

} // namespace
} // namespace tolvane
