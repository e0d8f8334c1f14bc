// A click on a key, in-process: what a press does in each mode, what the release undoes, the
// groups, the objects that are no key, the reset-angles mode, the command editor's hooks and
// the failures that are (and are not) reported.
#include "ClickFixture.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using test::KeySpec;

// Each TEST_F here starts from the fixture's Build: fresh windows and an empty key table. Tests
// that loop over rows call Build again so each row starts clean.
class Click : public test::ClickFixture {};

// Compares each component within 1e-5 because push effects come from float arithmetic. A push
// scale of 20 gives 1.2, which need not equal the literal exactly.
void ExpectNear(const QVector3D& a, const QVector3D& b) {
    EXPECT_NEAR(a.x(), b.x(), 1e-5f);
    EXPECT_NEAR(a.y(), b.y(), 1e-5f);
    EXPECT_NEAR(a.z(), b.z(), 1e-5f);
}

// Each row is a mode and the effects it expects. Plain mode scales, pitches, turns and starts the
// script. Design mode does neither. TouchScreen starts the script without the visual push. The
// sound plays in all three.
TEST_F(Click, APressDoesWhatItsModeAllowsAndTheReleaseUndoesIt) {
    struct Row {
        const char* mode;
        bool design, touch;
        bool effect, script;
    } rows[] = {
        {"plain", false, false, true, true},
        {"design mode", true, false, false, false},
        {"TouchScreen", false, true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        // Build also clears the launcher's record and the messages, so each row's counts start at
        // zero.
        Build();
        KeySpec def;
        def.kind = ShapeCube;
        def.x = 1;
        // The push values are percent and degrees: scale 20 gives 1 + 20/100 = 1.2 on every axis,
        // as `grown` below expects, while pitch 10 and turn 30 are applied as angles.
        def.pushScale = 20;
        def.pushPitch = 10;
        def.pushTurn = 30;
        def.sound = Tone("beep.wav");
        scene::Object* key = AddKey(1, def);
        // Written after AddKey, which had filled depth 255 and roll 0. This is why the design
        // window below shows 7.5 and 15.
        KeyFields(1, ColKeyDepth) = Cell("7.5");
        KeyFields(1, ColRollAngle) = Cell("15");
        // A key already turned: the release must bring it back exactly, not only its angles.
        key->SetRollAngle(15);
        // Taken after the roll, so the checks after the release cover the whole orientation and
        // not only the three angles.
        const QVector3D direction = key->Direction(), up = key->Up();
        // Per the rows, CheckBox2 on form1 is the design-mode switch and CheckBox14 on form3 the
        // TouchScreen switch.
        form1->CheckBox2->SetChecked(r.design);
        form3->CheckBox14->SetChecked(r.touch);

        // Projects the key's centre into the view and sends a left press there.
        Press(key);
        EXPECT_EQ(ctx->state.PressedKey, key);
        EXPECT_EQ(ctx->state.PressedKeyNumber, "1");
        EXPECT_EQ(Voices(), 1) << "the key's sound plays in every mode";
        EXPECT_EQ(launcher->started, r.script ? std::vector<std::vector<std::string>>{ScriptOf(1)}
                                              : std::vector<std::vector<std::string>>{});
        const float grown = r.effect ? 1.2f : 1.0f;
        ExpectNear(key->Scale(), {grown, grown, grown});
        EXPECT_FLOAT_EQ(key->PitchAngle(), r.effect ? 10 : 0);
        EXPECT_FLOAT_EQ(key->TurnAngle(), r.effect ? 30 : 0);
        // The design window shows the key, in every mode.
        const std::vector<std::pair<ui::Edit*, std::string>> shown = {
            {form3->Edit16, "0"},   {form3->Edit20, "1"},   {form3->Edit21, "1"},
            {form3->Edit1, "1"},    {form3->Edit2, "1"},    {form3->Edit3, "100"},
            {form3->Edit5, "100"},  {form3->Edit6, "0"},    {form3->Edit4, "0"},
            {form3->Edit7, "100"},  {form3->Edit10, "100"}, {form3->Edit8, "100"},
            {form3->Edit11, "100"}, {form3->Edit12, "7.5"}, {form3->Edit13, "15"},
            {form3->Edit14, "0"},   {form3->Edit15, "0"},   {form3->Edit17, ""},
            {form3->Edit18, ""},    {form3->Edit9, "7.5"}};
        // The tooltip names the field in the failure output, since the Edit numbers alone say
        // little.
        for (const auto& [edit, text] : shown)
            EXPECT_EQ(edit->Text(), text) << edit->toolTip().toStdString();

        // The release goes to (1, 1), away from the key, so undoing it must not depend on the
        // pointer still being over it.
        Release();
        ExpectNear(key->Scale(), {1, 1, 1});
        EXPECT_FLOAT_EQ(key->PitchAngle(), 0);
        EXPECT_FLOAT_EQ(key->TurnAngle(), 0);
        ExpectNear(key->Direction(), direction);
        ExpectNear(key->Up(), up);
        EXPECT_EQ(launcher->started.size(), r.script ? 1u : 0u) << "a release starts nothing";
        EXPECT_TRUE(messages.empty());
    }
}

// The release must undo exactly what the press applied, judged by the modes at press time. An
// unmatched undo of scale 100 would shrink the key.
TEST_F(Click, SwitchingModesWhileAKeyIsHeldLeavesItInShape) {
    struct Row {
        const char* what;
        bool designAtPress, touchAtPress, designAtRelease, touchAtRelease;
    } rows[] = {
        {"design mode switched on", false, false, true, false},
        {"TouchScreen switched on", false, false, false, true},
        {"design mode switched off", true, false, false, false},
        {"TouchScreen switched off", false, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Build();
        KeySpec def;
        def.pushScale = 100; // taken off without having been put on, the key would vanish
        def.pushPitch = 45;
        scene::Object* key = AddKey(1, def);
        form1->CheckBox2->SetChecked(r.designAtPress);
        form3->CheckBox14->SetChecked(r.touchAtPress);
        Press(key);
        form1->CheckBox2->SetChecked(r.designAtRelease);
        form3->CheckBox14->SetChecked(r.touchAtRelease);
        Release();
        ExpectNear(key->Scale(), {1, 1, 1});
        EXPECT_FLOAT_EQ(key->PitchAngle(), 0);
        // (0, 0, 1) is an untouched key's direction, so the 45-degree pitch must be gone
        // completely.
        ExpectNear(key->Direction(), {0, 0, 1});
    }
}

TEST_F(Click, APressBetweenKeysOnlyNotesWhereItWas) {
    KeySpec def;
    def.pushScale = 50;
    def.sound = Tone("beep.wav");
    scene::Object* key = AddKey(1, def);
    Press(key);
    Release();
    // After this, the single start counted at the end comes only from the press on the key further
    // down.
    launcher->started.clear();
    const int voices = Voices();

    // (5, 5) lies on no key, so the press records only the pointer position.
    Press(QPoint(5, 5));
    EXPECT_EQ(ctx->state.PressedKey, nullptr);
    EXPECT_EQ(ctx->state.LastMouseX, 5);
    EXPECT_EQ(ctx->state.LastMouseY, 5);
    EXPECT_EQ(ctx->state.PressedKeyNumber, "1") << "kept from the last press on a key";
    Release(QPoint(5, 5));
    EXPECT_TRUE(launcher->started.empty());
    // The earlier click's voice may still be playing, so the count is compared with the one taken
    // before, not with zero.
    EXPECT_EQ(Voices(), voices);
    ExpectNear(key->Scale(), {1, 1, 1});

    // A press on a key released over empty space still undoes that key's effect.
    Press(key);
    ExpectNear(key->Scale(), {1.5f, 1.5f, 1.5f});
    Release(QPoint(5, 5));
    ExpectNear(key->Scale(), {1, 1, 1});

    // Other buttons do nothing.
    Press(ScreenOf(key), Qt::RightButton);
    ExpectNear(key->Scale(), {1, 1, 1});
    EXPECT_EQ(launcher->started.size(), 1u);
}

TEST_F(Click, AnObjectThatCarriesNoKeyNumberDoesNothing) {
    KeySpec def;
    def.sound = Tone("beep.wav");
    AddKey(1, def);
    AddKey(2, def); // RecordCount 3: keys 1 and 2
    // The number is whatever follows the first three characters. "GLCubeX" gives "CubeX",
    // "keyboard" gives "board", "key1a" gives "1a", "key" gives "", and "key0", "key3" and the
    // eleven nines fall outside keys 1 and 2.
    const char* names[] = {"GLCubeX", "keyboard", "key0", "key3", "key99999999999", "key1a", "key"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto* other = mainScene->GLDummyCube1->AddNew<scene::Cube>(name);
        // Both keys sit at the origin, so the extra cube is put to the left where the press hits
        // it alone.
        other->SetPosition({-1.5f, 0, 0});
        // A "7" that survives the click shows the design window was not filled from this object.
        form3->Edit1->SetText("7");
        Press(other);
        EXPECT_EQ(ctx->state.PressedKey, other);
        EXPECT_EQ(ctx->state.PressedKeyNumber, std::string(name).size() > 3 ? name + 3 : "");
        Release();
        EXPECT_EQ(form3->Edit1->Text(), "7");
        EXPECT_EQ(Voices(), 0);
        EXPECT_TRUE(launcher->started.empty());
        EXPECT_TRUE(messages.empty());
        // Removed so the next row's object is the only one at that spot.
        mainScene->GLDummyCube1->RemoveChild(other);
    }
}

TEST_F(Click, AClickHidesAndShowsGroupsOfEveryShape) {
    struct Row {
        const char* hide;
        const char* show;
        bool enabled;
        // Keys 1 (clicked, group a) to 6 (groups b, b, b, c, d); key 5 starts hidden.
        std::vector<bool> visible;
    } rows[] = {
        {"b", "", true, {true, false, false, false, false, true}},
        {"bc", "c", true, {true, false, false, false, true, true}},
        {"ab", "", true, {false, false, false, false, false, true}},
        {"", "c", true, {true, true, true, true, true, true}},
        {"bc", "c", false, {true, true, true, true, false, true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.hide) + "/" + r.show);
        Build();
        KeySpec clicked;
        clicked.hide = r.hide;
        clicked.show = r.show;
        std::vector<scene::Object*> keys = {AddKey(1, clicked)};
        const std::pair<int, const char*> others[] = {{ShapeDisk, "b"},
                                                      {ShapeSphere, "b"},
                                                      {ShapeCylinder, "b"},
                                                      {ShapeCube, "c"},
                                                      {ShapePlane, "d"}};
        // x is raised before each use, giving -1.8, -0.6, 0.6, 1.8 and 3.0 at y = 2, so none of
        // them covers key 1.
        float x = -3;
        for (const auto& [kind, group] : others) {
            KeySpec s;
            s.kind = kind;
            s.group = group;
            s.x = x += 1.2f;
            s.y = 2;
            keys.push_back(AddKey(static_cast<int>(keys.size()) + 1, s));
        }
        // keys[4] is key 5, the group c cube.
        keys[4]->SetVisible(false);
        form3->CheckBox3->SetChecked(r.enabled);
        Press(keys[0]);
        Release();
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(keys[i]->Visible(), r.visible[i]) << "key " << i + 1;
    }
}

// The rows check which failures become a message box (only an unreadable sound file) and which
// only a line on stderr (a script that fails to start). In each case the other half of the click
// still goes on.
TEST_F(Click, TheFailuresOfSoundAndScript) {
    sound::testing::WriteText(dir / "junk.wav", "not a sound");
    struct Row {
        const char* what;
        std::string sound;
        bool soundOn, launchFails;
        int voices;
        bool script;
        std::vector<std::string> messages;
    } rows[] = {
        {"a sound file that holds no sound",
         "junk.wav",
         true,
         false,
         0,
         true,
         {"error, no sound file find"}},
        {"a key without a sound", "", true, false, 0, true, {}},
        {"sounds off", "beep.wav", false, false, 0, true, {}},
        {"a script that cannot start", "beep.wav", true, true, 1, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Build();
        if (r.sound == "beep.wav")
            Tone("beep.wav");
        KeySpec def;
        def.sound = r.sound;
        // With ".exe" the file is started directly, not handed to the interpreter, as ScriptOf
        // with that extension returns.
        def.ext = ".exe";
        scene::Object* key = AddKey(1, def);
        form1->CheckBox1->SetChecked(r.soundOn);
        launcher->fail = r.launchFails;
        testing::internal::CaptureStderr();
        Press(key);
        Release();
        const std::string err = testing::internal::GetCapturedStderr();
        // The stderr line appears exactly in the row where the launch fails.
        EXPECT_EQ(err.find("tolvane: the script of key 1 was not started: ") != std::string::npos,
                  !r.script)
            << err;
        EXPECT_EQ(Voices(), r.voices);
        EXPECT_EQ(messages, r.messages);
        ASSERT_EQ(launcher->started.size(), 1u) << "the start is tried in every case";
        EXPECT_EQ(launcher->started[0], ScriptOf(1, ".exe")) << "started as a program itself";
    }
}

// The hook releases the button while the press's message is open. Right after that nested release
// the key is still at 1.2, so the push came before the sound. It is back at 1.0 only once Press
// has returned.
TEST_F(Click, AReleaseDuringAMessageOfThePressWaitsForItsEnd) {
    sound::testing::WriteText(dir / "junk.wav", "not a sound");
    KeySpec def;
    def.sound = "junk.wav";
    def.pushScale = 20;
    scene::Object* key = AddKey(1, def);
    // The message box runs the event loop: the button goes up while it is open.
    float scaleAfterNestedRelease = 0;
    // This replaces the fixture's hook for this test only; TearDown clears it.
    SetMessageHook([&](const std::string&, const std::string& text) {
        messages.push_back(text);
        Release();
        scaleAfterNestedRelease = key->Scale().x();
    });
    Press(key);
    EXPECT_EQ(messages, std::vector<std::string>{"error, no sound file find"});
    EXPECT_NEAR(scaleAfterNestedRelease, 1.2f, 1e-5f) << "the release ran inside the press";
    EXPECT_NEAR(key->Scale().x(), 1.0f, 1e-5f) << "the release did not run after it";
    EXPECT_EQ(launcher->started.size(), 1u);
}

// RadioButton19 selects the reset-angles mode. RadioButton25 and 26 choose single or range. Begin
// becomes the clicked key's number, 2, and Edit2 holds End. "999999" is clipped to key 4, the last
// one. "abc" stops the range block, yet the clicked key is still reset.
TEST_F(Click, TheResetAnglesModeClearsTheRangeOfTheDesignWindow) {
    struct Row {
        const char* end;
        bool multi;
        std::vector<bool> reset; // keys 1..4
        bool filled;             // the block went on to the design window's values
    } rows[] = {
        {"", false, {false, true, false, false}, true},    // single: the clicked key only
        {"3", true, {false, true, true, false}, true},     // 2 to 3
        {"1", true, {false, true, false, false}, true},    // End below Begin: the key only
        {"999999", true, {false, true, true, true}, true}, // clipped to the tables
        {"abc",
         true,
         {false, true, false, false},
         false}, // the block fails, sound and script go on
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.end);
        Build();
        KeySpec def;
        def.sound = Tone("beep.wav");
        std::vector<scene::Object*> keys;
        for (int k = 1; k <= 4; ++k) {
            // k = 1 to 4 gives x = -1.5, 0, 1.5 and 3, so the keys do not overlap.
            def.x = -3.0f + 1.5f * static_cast<float>(k);
            keys.push_back(AddKey(k, def));
            keys.back()->SetRollAngle(20);
            keys.back()->SetTurnAngle(40);
            // The table is turned too, so the check below sees the cells cleared and not only the
            // objects.
            KeyFields(k, ColRollAngle) = Cell(20);
            KeyFields(k, ColTurnAngle) = Cell(40);
        }
        form3->RadioButton19->SetChecked(true);
        (r.multi ? form3->RadioButton26 : form3->RadioButton25)->SetChecked(true);
        form3->Edit2->SetText(r.end);
        // A marker: it becomes "0" only if the block went on to fill the design window.
        form3->Edit5->SetText("untouched");
        Press(keys[1]);
        Release();
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            const bool reset = r.reset[static_cast<size_t>(k - 1)];
            EXPECT_FLOAT_EQ(keys[static_cast<size_t>(k - 1)]->TurnAngle(), reset ? 0 : 40);
            EXPECT_FLOAT_EQ(keys[static_cast<size_t>(k - 1)]->RollAngle(), reset ? 0 : 20);
            // All keys were turned alike, so a key left alone keeps key 1's Up, while a reset key
            // has (0, 1, 0).
            ExpectNear(keys[static_cast<size_t>(k - 1)]->Up(),
                       reset ? QVector3D(0, 1, 0) : keys[0]->Up());
            EXPECT_EQ(KeyFields(k, ColTurnAngle).Text(), reset ? "0" : "40");
        }
        EXPECT_EQ(form3->Edit1->Text(), "2");
        EXPECT_EQ(form3->Edit5->Text(), r.filled ? "0" : "untouched");
        EXPECT_EQ(Voices(), 1);
        EXPECT_EQ(launcher->started.size(), 1u);
    }
}

// Key 2 is clicked, its hide group "b" holds key 3, and every hook appends to `calls`. With
// AutoSet, the set goes either through Button6 or, when setEditorKey is given, through that hook.
// Its result decides whether key 2 loads into the editor.
TEST_F(Click, TheCommandEditorsHooks) {
    struct Row {
        const char* what;
        bool editorMode, wizard, autoSet, pickPicture;
        std::vector<std::string> calls;
        bool editorShown, soundAndScript;
        // AutoSet's Set: nothing (the Set button is pressed), or whether the held key took
        // every edit.
        std::optional<bool> setTakes = std::nullopt;
    } rows[] = {
        {"a wizard step is all the click does", true, true, false, false, {"wizard"}, false, false},
        {"editor mode loads the key", true, false, false, false, {"load 2"}, true, true},
        {"with AutoSet the held key is set first",
         true,
         false,
         true,
         false,
         {"set", "load 2"},
         true,
         true},
        {"AutoSet's Set takes every edit: the clicked key loads",
         true,
         false,
         true,
         false,
         {"set", "load 2"},
         true,
         true,
         true},
        {"AutoSet's Set refused: the editor stays on the held key",
         true,
         false,
         true,
         false,
         {"set"},
         true,
         true,
         false},
        {"outside editor mode the editor hides, the picture choice still opens",
         false,
         false,
         false,
         true,
         {"picture"},
         false,
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Build();
        KeySpec def;
        def.sound = Tone("beep.wav");
        def.hide = "b";
        AddKey(1, def);
        def.x = 1.5f;
        scene::Object* key = AddKey(2, def);
        KeySpec other;
        other.group = "b";
        other.y = 2;
        scene::Object* grouped = AddKey(3, other);
        form10->Button6->OnClick = [this] { calls.push_back("set"); };
        // Emptied so that rows without setTakes fall back to pressing the Set button.
        ctx->links.setEditorKey = {};
        if (r.setTakes)
            ctx->links.setEditorKey = [this, takes = *r.setTakes] {
                calls.push_back("set");
                return takes;
            };
        form10->Edit1->SetText("7");
        form10->Button1->OnClick = [this] { calls.push_back("picture"); };
        form10->Button3->OnClick = [this] { calls.push_back("sound"); };
        form3->RadioButton21->SetChecked(r.editorMode);
        form10->CheckBox4->SetChecked(r.wizard);
        form10->RadioButton9->SetChecked(r.autoSet);
        form10->RadioButton7->SetChecked(r.pickPicture);
        form10->show();
        // This caption is the top of the range shown as "1 to 10" once the key loads.
        form3->Label26->SetCaption("10");

        Press(key);
        Release();
        EXPECT_EQ(calls, r.calls);
        // The editor stays visible in a wizard step too, though that row loads nothing.
        EXPECT_EQ(form10->isVisible(), r.editorShown || r.wizard);
        if (r.editorShown) {
            // A refused set leaves the editor's key field at the "7" it held.
            EXPECT_EQ(form10->Edit1->Text(), r.setTakes == false ? "7" : "2");
            if (r.setTakes != false) {
                EXPECT_EQ(form10->Label2->Caption(), "1 to 10");
            }
        }
        if (r.wizard) {
            // In a wizard step the design window's Begin and End both take the clicked key, and
            // AutoSet ends up checked.
            EXPECT_EQ(form3->Edit1->Text(), "2");
            EXPECT_EQ(form3->Edit2->Text(), "2");
            EXPECT_TRUE(form10->RadioButton9->Checked());
        }
        EXPECT_EQ(Voices(), r.soundAndScript ? 1 : 0);
        EXPECT_EQ(launcher->started.size(), r.soundAndScript ? 1u : 0u);
        // Key 3 is hidden exactly when sound and script ran, so the group change goes together
        // with them.
        EXPECT_EQ(grouped->Visible(), !r.soundAndScript) << "groups change with sound and script";
        form10->hide();
    }
}

// `processed` counts the processEvents hook: one call per press and one per release.
TEST_F(Click, HintsOnRefreshTheHintWindowAndEachHandlerLetsEventsRunOnce) {
    for (const char* showHint : {"0", "1"}) {
        SCOPED_TRACE(showHint);
        Build();
        // Set after Build, which loads ShowHint as "0".
        Settings[Setting::ShowHint] = Cell(showHint);
        scene::Object* key = AddKey(1, KeySpec{});
        Press(key);
        EXPECT_EQ(processed, 1);
        EXPECT_EQ(form8->ShowAsked(), std::string(showHint) == "1");
        Release();
        EXPECT_EQ(processed, 2);
        processed = 0;
        form8->hide();
    }
}

} // namespace
} // namespace tolvane
