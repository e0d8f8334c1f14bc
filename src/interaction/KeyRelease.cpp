#include "interaction/KeyRelease.h"

#include "core/KeyTable.h"
#include "core/RegistryNames.h"
#include "core/Settings.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "interaction/KeyObjects.h"
#include "interaction/PressEffect.h"
#include "platform/registry/RegStore.h"
#include "platform/scene/Object.h"
#include "platform/ui/Messages.h"

namespace tolvane {
namespace {

// The key of the press, when the pressed object carries a key number.
std::optional<int> pressedKey(const ClickState& s) {
    return KeyNumberOfName("key" + s.PressedKeyNumber);
}

void stopRepeat(TForm1& form) {
    form.RepeatKeyFreqTimer1->SetEnabled(false);
    form.RepeatKeyBeginTimer1->SetEnabled(false);
}

// The repeat runs only while the left button is held. A release that a modal window swallowed
// (the button is up, yet no release came) is made up for here; and whatever else left the
// timers running, a tick with the button up stops both and runs nothing, so that no script
// repeats with nobody holding a key.
bool buttonUp(ClickContext& ctx) {
    if (ctx.links.leftButtonHeld())
        return false;
    if (ctx.state.ReleaseOwed)
        ReleasePressedKey(ctx);
    stopRepeat(ctx.form1);
    return true;
}

std::optional<int32_t> storedDword(const std::string& key, const char* name) {
    RegValue v;
    if (!RegQueryValue(key, name, v, HKEY_CURRENT_USER) || v.type != RegType::Dword)
        return std::nullopt;
    return static_cast<int32_t>(v.dword);
}

} // namespace

void ReleasePressedKey(ClickContext& ctx) {
    ClickState& s = ctx.state;
    s.ReleaseOwed = false;
    try {
        if (s.AppliedEffect && s.EffectObject) {
            const PressEffect effect = *s.AppliedEffect;
            scene::Object& object = *s.EffectObject;
            s.AppliedEffect.reset();
            s.EffectObject = nullptr;
            TakeOffPressEffect(object, effect);
        }
    } catch (const std::exception&) {
    }
    // Every release ends the repeat, whatever key the press or a later hover left in the click
    // state and whatever its rate: a timer left running would repeat a key nobody holds.
    stopRepeat(ctx.form1);
}

void GLSceneViewer1MouseUp(ClickContext& ctx, Qt::MouseButton button, int /*x*/, int /*y*/) {
    if (button != Qt::LeftButton)
        return;
    // A release without its press (made up for already) only makes sure nothing repeats.
    if (!ctx.state.ReleaseOwed) {
        stopRepeat(ctx.form1);
        return;
    }
    // A repeat tick already due can still run here, before the timers stop.
    ctx.links.processEvents();
    ReleasePressedKey(ctx);
}

void RepeatKeyBeginTimer1Timer(ClickContext& ctx) {
    if (buttonUp(ctx))
        return;
    ctx.form1.RepeatKeyFreqTimer1->SetEnabled(true);
}

void RepeatKeyFreqTimer1Timer(ClickContext& ctx) {
    if (buttonUp(ctx) || ctx.EffectsOff())
        return;
    const ClickState& s = ctx.state;
    const std::optional<int> key = pressedKey(s);
    if (!s.PressedKey || !key || !ctx.links.scriptPlace)
        return;
    try {
        RunScript(ctx.links.scriptPlace(), s.PressedKey->Name(), KeyScriptExts[*key]);
    } catch (const std::exception&) {
    }
}

std::string PointerWriteError(const std::string& reason) {
    return "error, cannot write PosMousePointerRespons: " + EchoedValue(reason);
}

std::optional<QPoint> StoredPointerPosition(const ClickContext& ctx) {
    const std::string key = ctx.PointerKey();
    const std::optional<int32_t> x = storedDword(key, regvalue::PointerX);
    const std::optional<int32_t> y = storedDword(key, regvalue::PointerY);
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

void PosMousePointerResponsTimer1Timer(ClickContext& ctx) {
    const bool returnSet = Settings[Setting::PosMousePointerRespons].TryNumber().value_or(0) != 0;
    if (!returnSet && !ctx.form3.CheckBox14->Checked())
        return;
    ClickState& s = ctx.state;
    const QPoint previous = s.PrevCursorPos;
    s.PrevCursorPos = ctx.links.cursorPos();
    const std::string key = ctx.PointerKey();
    try {
        RegWriteInteger(key, regvalue::PointerX, previous.x(), HKEY_CURRENT_USER);
        RegWriteInteger(key, regvalue::PointerY, previous.y(), HKEY_CURRENT_USER);
        RegWriteInteger(key, regvalue::PointerInterval,
                        ctx.form1.PosMousePointerResponsTimer1->Interval(), HKEY_CURRENT_USER);
        s.PointerErrorShown = false;
    } catch (const RegistryError& e) {
        if (s.PointerErrorShown)
            return;
        s.PointerErrorShown = true;
        ShowMessage(ProgramCaption(), PointerWriteError(e.what()));
    }
}

} // namespace tolvane
