#include "interaction/KeyClick.h"

#include "core/KeyTable.h"
#include "core/RegistryDefaults.h"
#include "core/Settings.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm10.h"
#include "forms/TForm3.h"
#include "forms/TForm8.h"
#include "interaction/KeyObjects.h"
#include "interaction/KeyRelease.h"
#include "interaction/PressEffect.h"
#include "platform/report/Report.h"
#include "platform/scene/Object.h"
#include "platform/ui/Event.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>

namespace tolvane {
namespace {

bool settingNotZero(Setting s) {
    return Settings[s].TryNumber().value_or(0) != 0;
}

// A touch press puts the pointer back where it was before the touch.
void returnTouchPointer(ClickContext& ctx) {
    TForm3& f3 = ctx.form3;
    if (!f3.CheckBox15->Checked())
        return;
    const bool touchSampling =
        f3.CheckBox14->Checked() && ctx.form1.PosMousePointerResponsTimer1->Enabled();
    if (!settingNotZero(Setting::PosMousePointerRespons) && !touchSampling)
        return;
    // Before the first sample nothing is stored; the pointer then stays where it is rather
    // than being thrown to the corner a missing value would name.
    if (const std::optional<QPoint> p = StoredPointerPosition(ctx))
        ctx.links.setCursorPos(*p);
}

// The design window shows the clicked key: its number in the range, its values in the edits.
void fillDesignWindow(ClickContext& ctx, int k) {
    TForm3& f = ctx.form3;
    const std::string& number = ctx.state.PressedKeyNumber;
    const bool single = f.RadioButton25->Checked();
    f.Edit1->SetText(number);
    if (single)
        f.Edit2->SetText(number);
    auto text = [k](int column) { return KeyFields(k, column).Text(); };
    f.Edit3->SetText(text(ColPositionX));
    f.Edit5->SetText(text(ColPositionX));
    f.Edit6->SetText(text(ColPositionY));
    f.Edit4->SetText(text(ColPositionZ));
    f.Edit7->SetText(text(ColKeyWidth));
    f.Edit10->SetText(text(ColKeyWidth));
    f.Edit8->SetText(text(ColKeyHeight));
    f.Edit11->SetText(text(ColKeyHeight));
    const int kind = ShapeKindOf(k);
    const bool hasDepth = kind == ShapeCube || kind == ShapeSphere || kind == ShapeCylinder;
    f.Edit12->SetText(hasDepth ? text(ColKeyDepth) : "0");
    f.Edit9->SetText(f.Edit12->Text());
    f.Edit13->SetText(text(ColRollAngle));
    f.Edit14->SetText(text(ColPitchAngle));
    f.Edit15->SetText(text(ColTurnAngle));
    f.Edit17->SetText(text(ColPushHidegroup));
    f.Edit18->SetText(text(ColPushShowgroup));
}

void zeroAngles(int key) {
    KeyFields(key, ColRollAngle) = Cell(0);
    KeyFields(key, ColPitchAngle) = Cell(0);
    KeyFields(key, ColTurnAngle) = Cell(0);
}

// In the reset-angles mode the clicked key, and every key of the design window's
// range, lose their angles. The range is clipped to the tables.
void resetAngles(ClickContext& ctx, scene::Object& picked, int k) {
    TForm3& f = ctx.form3;
    picked.ResetRotations();
    zeroAngles(k);
    f.Edit1->SetText(ctx.state.PressedKeyNumber);
    if (f.RadioButton25->Checked())
        f.Edit2->SetText(ctx.state.PressedKeyNumber);
    const int begin = std::max(Cell(f.Edit1->Text()).Integer(), 1);
    const int end = std::min(Cell(f.Edit2->Text()).Integer(), MaxKeys);
    for (int i = begin; i <= end; ++i) {
        scene::Object* object = KeyShapeObject(i);
        if (!object)
            continue;
        zeroAngles(i);
        object->ResetRotations();
    }
}

// The press effect and the repeat, outside design mode and TouchScreen.
void pressEffect(ClickContext& ctx, scene::Object& picked, int k) {
    if (ctx.EffectsOff())
        return;
    const PressEffect effect = PressEffectOf(k);
    ApplyPressEffect(picked, effect);
    ctx.state.AppliedEffect = effect;
    ctx.state.EffectObject = &picked;
    const double freq = RepeatKeyFreqOf(k);
    if (freq != 0) {
        ctx.form1.RepeatKeyFreqTimer1->SetInterval(RepeatInterval(freq));
        ctx.form1.RepeatKeyBeginTimer1->SetEnabled(true);
    }
}

// The command editor's hooks. Returns true when the click was one wizard step and ends there.
bool editorHooks(ClickContext& ctx, int k) {
    TForm10* editor = ctx.links.form10;
    if (!editor)
        return false;
    TForm3& f = ctx.form3;
    const std::string& number = ctx.state.PressedKeyNumber;
    const bool editorMode = f.RadioButton21->Checked(); // "Quib Command Editor"
    // The editor's click radios: what a click on a key does in the open editor.
    ui::RadioButton* const pickPicture = editor->RadioButton7; // "1"
    ui::RadioButton* const pickSound = editor->RadioButton8;   // "2"
    ui::RadioButton* const autoSet = editor->RadioButton9;     // "3" AutoSet
    if (editor->CheckBox4->Checked() && editorMode) {
        f.Edit1->SetText(number);
        f.Edit2->SetText(number);
        autoSet->SetChecked(true);
        if (ctx.links.wizardStep)
            ctx.links.wizardStep();
        return true;
    }
    if (editorMode) {
        if (autoSet->Checked()) {
            // Sets the key the editor still holds; edits it did not take keep the editor there.
            if (!ctx.links.setEditorKey)
                editor->Button6->OnClick();
            else if (!ctx.links.setEditorKey())
                return false;
        }
        editor->Edit1->SetText(number);
        if (ctx.links.loadKeyIntoEditor)
            ctx.links.loadKeyIntoEditor(k);
        editor->Label2->SetCaption(f.Label5->Caption() + " to " + f.Label26->Caption());
        editor->show();
    } else {
        editor->hide();
    }
    if (pickPicture->Checked())
        editor->Button1->OnClick(); // choose a picture
    if (pickSound->Checked())
        editor->Button3->OnClick(); // choose a sound
    return false;
}

// Everything of a press before its sound and script, as one block: a failure anywhere ends
// the block, and the sound and the script still follow. Returns true when a wizard step ended
// the whole press. `key` is set once the name has given a key number.
bool pressBlock(ClickContext& ctx, scene::Object& picked, std::optional<int>& key) {
    if (Settings.Flag(Setting::ShowHint) && ctx.links.form8) {
        ctx.links.form8->hide();
        ctx.links.form8->show();
    }
    // The hint window repaints here, and timers due meanwhile run.
    ctx.links.processEvents();

    ClickState& s = ctx.state;
    const std::string& name = picked.Name();
    s.PressedKeyNumber = name.size() > 3 ? name.substr(3) : std::string();
    key = KeyNumberOfName(name);
    if (!key)
        return false; // not a key: nothing more happens
    const int k = *key;

    TForm3& f = ctx.form3;
    f.Edit16->SetText("0");
    f.Edit20->SetText(s.PressedKeyNumber);
    if (f.RadioButton25->Checked())
        f.Edit21->SetText(s.PressedKeyNumber);

    if (f.RadioButton19->Checked())
        resetAngles(ctx, picked, k);
    pressEffect(ctx, picked, k);
    fillDesignWindow(ctx, k);
    if (editorHooks(ctx, k))
        return true;
    if (f.CheckBox3->Checked())
        HideShowGroups(KeyFields(k, ColPushHidegroup).Text(),
                       KeyFields(k, ColPushShowgroup).Text());
    return false;
}

// The key's sound, once, while sounds are on.
void playKeySound(ClickContext& ctx, int k) {
    if (!ctx.form1.CheckBox1->Checked())
        return;
    const sound::PlayStatus status =
        ctx.scene.PlayAtSpeaker(ctx.scene.GLSoundLibrary1, KeySoundNames[k]);
    if (status == sound::PlayStatus::Undecodable) {
        ReportOnStderr("tolvane: key " + std::to_string(k) + ": its sound \"" + KeySoundNames[k] +
                       "\" cannot be played");
        ShowMessage(ProgramCaption(), NoSoundFileMessage);
    }
}

// The key's script, outside design mode; a failure to start it shows no message (the click
// goes on), but one line on standard error says why.
void startKeyScript(ClickContext& ctx, const scene::Object& picked, int k) {
    if (ctx.form1.CheckBox2->Checked() || !ctx.links.scriptPlace)
        return;
    try {
        RunScript(ctx.links.scriptPlace(), picked.Name(), KeyScriptExts[k]);
    } catch (const std::exception& e) {
        ReportOnStderr("tolvane: the script of key " + std::to_string(k) +
                       " was not started: " + e.what());
    }
}

} // namespace

void CompleteClickLinks(ClickLinks& links) {
    if (!links.cursorPos)
        links.cursorPos = [] { return QCursor::pos(); };
    if (!links.setCursorPos)
        links.setCursorPos = [](QPoint p) { QCursor::setPos(p); };
    if (!links.leftButtonHeld)
        links.leftButtonHeld = [] {
            return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
        };
    if (!links.processEvents)
        links.processEvents = [] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
}

std::string ClickContext::KeySetKey() const {
    return links.keySetKey.empty() ? tolvane::KeySetKey(KeySetName) : links.keySetKey;
}

bool ClickContext::EffectsOff() const {
    return form1.CheckBox2->Checked() || form3.CheckBox14->Checked();
}

scene::Object* ClickContext::Pick(int x, int y) const {
    scene::Viewer* viewer = scene.GLSceneViewer1;
    return viewer ? viewer->GetPickedObject(x, y) : nullptr;
}

void GLSceneViewer1MouseDown(ClickContext& ctx, Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton)
        return;
    ClickState& s = ctx.state;
    if (s.ReleaseOwed)
        ReleasePressedKey(ctx);
    returnTouchPointer(ctx);
    s.LastMouseX = x;
    s.LastMouseY = y;
    s.PressedKey = ctx.Pick(x, y);
    s.AppliedEffect.reset();
    s.EffectObject = nullptr;
    s.ReleaseOwed = true;
    if (!s.PressedKey)
        return;
    scene::Object& picked = *s.PressedKey;

    std::optional<int> key;
    try {
        if (pressBlock(ctx, picked, key))
            return; // a wizard step is all this press does
    } catch (const std::exception&) {
    }
    if (!key)
        return;
    try {
        playKeySound(ctx, *key);
    } catch (const std::exception&) {
    }
    startKeyScript(ctx, picked, *key);
}

void RunMouseHandler(ClickContext& ctx, std::function<void()> handler) {
    ctx.pendingMouse.push_back(std::move(handler));
    if (ctx.inMouseHandler)
        return;
    ctx.inMouseHandler = true;
    while (!ctx.pendingMouse.empty()) {
        const std::function<void()> next = std::move(ctx.pendingMouse.front());
        ctx.pendingMouse.pop_front();
        ui::RunGuarded(next);
    }
    ctx.inMouseHandler = false;
}

std::shared_ptr<ClickContext> InstallKeyClickHandlers(TForm1& form1, TForm3& form3,
                                                      MainScene& scene, ClickLinks links) {
    CompleteClickLinks(links);
    auto ctx = std::shared_ptr<ClickContext>(
        new ClickContext{form1, form3, scene, std::move(links), ClickState{}, {}, false});
    // The handlers share the context, which so lives as long as any of them.
    auto run = [ctx](void (*handler)(ClickContext&)) { return [ctx, handler] { handler(*ctx); }; };
    form1.RepeatKeyBeginTimer1->OnTimer = run(RepeatKeyBeginTimer1Timer);
    form1.RepeatKeyFreqTimer1->OnTimer = run(RepeatKeyFreqTimer1Timer);
    form1.PosMousePointerResponsTimer1->OnTimer = run(PosMousePointerResponsTimer1Timer);
    using MouseHandler = void (*)(ClickContext&, Qt::MouseButton, int, int);
    // The view calls its hooks straight from its events: each handler runs guarded here.
    auto mouse = [ctx](MouseHandler handler) {
        return [ctx, handler](QMouseEvent* e) {
            const QPoint p = e->position().toPoint();
            const Qt::MouseButton button = e->button();
            RunMouseHandler(
                *ctx, [&ctx = *ctx, handler, button, p] { handler(ctx, button, p.x(), p.y()); });
        };
    };
    if (scene::Viewer* viewer = scene.GLSceneViewer1) {
        viewer->onMouseDown = mouse(GLSceneViewer1MouseDown);
        viewer->onMouseUp = mouse(GLSceneViewer1MouseUp);
    }
    return ctx;
}

} // namespace tolvane
