/*
 * Handlers for the design window's option boxes and its two scroll bars. Each reports itself
 * through Ran; most store a setting, then apply it to the main window, a scene hook or the global
 * registry key. All share one DesignContext, bound by InstallDesignOptionHandlers. Some handlers
 * tick boxes on either window, which runs those boxes' own handlers, so the order of steps inside
 * a handler decides what is written last.
 */
#include "interaction/DesignOptions.h"

#include "core/RegistryNames.h"
#include "core/Settings.h"
#include "forms/FramePanels.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"

#include <string>

namespace tolvane {

namespace {

// Keeps the width; only the height changes.
void setPanelHeight(QWidget* w, int height) {
    w->resize(w->width(), height);
}

} // namespace

void CheckBox10Change(DesignContext& ctx) {
    ctx.Ran("CheckBox10Change");
    const bool on = ctx.form3.CheckBox10->Checked();
    Settings.SetFlag(Setting::ShowInTaskbar, on);
    // The setting is stored first, then the live window state; with no hook, only the setting
    // changes.
    if (ctx.links.setMainTaskbarButton)
        ctx.links.setMainTaskbarButton(on);
}

void CheckBox9Change(DesignContext& ctx) {
    ctx.Ran("CheckBox9Change");
    const bool on = ctx.form3.CheckBox9->Checked();
    Settings.SetFlag(Setting::AlwaysOnTop, on);
    if (ctx.links.setMainStaysOnTop)
        ctx.links.setMainStaysOnTop(on);
}

void CheckBox5Change(DesignContext& ctx) {
    ctx.Ran("CheckBox5Change");
    TForm1& m = ctx.form1;
    if (ctx.form3.CheckBox5->Checked()) {
        Settings.SetFlag(Setting::BorderLess, true);
        // Borderless hides the four frame panels without moving them.
        for (QWidget* p : {m.Panel4, m.Panel5, m.Panel6, m.Panel7})
            p->hide();
        return;
    }
    Settings.SetFlag(Setting::BorderLess, false);
    // The panels are placed for the main window's current size before they show, since it may have
    // been resized while they were hidden.
    PlaceFramePanels(m.Panel4, m.Panel5, m.Panel6, m.Panel7, m.width(), m.height());
    for (QWidget* p : {m.Panel4, m.Panel5, m.Panel6, m.Panel7})
        p->show();
}

void CheckBox12Change(DesignContext& ctx) {
    ctx.Ran("CheckBox12Change");
    const bool on = ctx.form3.CheckBox12->Checked();
    Settings.SetFlag(Setting::FolowToTheMousePointer, on);
    // The "F" box's own handler mirrors it into the registry for the scripts.
    ctx.form1.CheckBox7->SetChecked(on);
}

void CheckBox13Change(DesignContext& ctx) {
    ctx.Ran("CheckBox13Change");
    const bool on = ctx.form3.CheckBox13->Checked();
    Settings.SetFlag(Setting::PinShowmenu, on);
    // Pinned and unpinned each have a fixed height for the main window's Panel3.
    setPanelHeight(ctx.form1.Panel3, on ? MenuPanelPinnedHeight : MenuPanelUnpinnedHeight);
}

void CheckBox14Change(DesignContext& ctx) {
    ctx.Ran("CheckBox14Change");
    TForm3& f = ctx.form3;
    ui::Timer* touch = ctx.form1.PosMousePointerResponsTimer1;
    const bool on = f.CheckBox14->Checked();
    // The stopped touch timer gets TouchTimerInterval only when PosMousePointerRespons is 0;
    // otherwise the branch below enables it with whatever interval it already has.
    if (Settings.Equals(Setting::PosMousePointerRespons, 0) && on && !touch->Enabled()) {
        touch->SetEnabled(true);
        touch->SetInterval(TouchTimerInterval);
    }
    const std::string& global = ctx.links.globalKey;
    // Off clears both touch values in the global key, and hides and unticks the delay box, since a
    // delay needs touch mode.
    if (!on) {
        touch->SetEnabled(false);
        f.CheckBox15->hide();
        f.CheckBox15->SetChecked(false);
        ctx.WriteInteger(global, regvalue::TouchscreenAsWritten, 0);
        ctx.WriteInteger(global, regvalue::TouchDelayOff, 0);
    } else {
        touch->SetEnabled(true);
        f.CheckBox15->show();
        ctx.WriteInteger(global, regvalue::TouchscreenAsWritten, 1);
    }
}

void CheckBox15Change(DesignContext& ctx) {
    ctx.Ran("CheckBox15Change");
    TForm3& f = ctx.form3;
    if (f.CheckBox15->Checked()) {
        // A touch delay needs the touch screen mode; ticking it here runs its handler.
        f.CheckBox14->SetChecked(true);
        // This is written after CheckBox14's handler, which has already written
        // TouchscreenAsWritten 1 and shown this box.
        ctx.WriteInteger(ctx.links.globalKey, regvalue::TouchDelay, 1);
    } else {
        // Unticking the delay leaves touch mode on.
        ctx.WriteInteger(ctx.links.globalKey, regvalue::TouchDelay, 0);
    }
}

void CheckBox4Change(DesignContext& ctx) {
    ctx.Ran("CheckBox4Change");
    const bool on = ctx.form3.CheckBox4->Checked();
    Settings.SetFlag(Setting::AutoHide, on);
    // Move mode ends either way; the "A" box's handler mirrors back into this box, which
    // already agrees.
    ctx.form1.CheckBox3->SetChecked(false);
    ctx.form1.CheckBox4->SetChecked(on);
}

void CheckBox8Change(DesignContext& ctx) {
    ctx.Ran("CheckBox8Change");
    const bool on = ctx.form3.CheckBox8->Checked();
    Settings.SetFlag(Setting::IdleModus, on);
    // A view hidden by idle mode comes back at once.
    if (!on)
        ctx.form1.GLSceneViewer1->show();
}

void CheckBox11Change(DesignContext& ctx) {
    ctx.Ran("CheckBox11Change");
    const bool on = ctx.form3.CheckBox11->Checked();
    Settings.SetFlag(Setting::ShowAxis, on);
    // Unticking leaves the camera target visible: it is the parent of every key.
    if (on && ctx.links.showCameraTarget)
        ctx.links.showCameraTarget();
    if (ctx.links.showAxisCubeAxes)
        ctx.links.showAxisCubeAxes(on);
}

void CheckBox7Change(DesignContext& ctx) {
    ctx.Ran("CheckBox7Change");
    // Only stored; nothing is applied here.
    Settings.SetFlag(Setting::ShowHint, ctx.form3.CheckBox7->Checked());
}

void CheckBox6Change(DesignContext& ctx) {
    ctx.Ran("CheckBox6Change");
    Settings.SetFlag(Setting::ShowMenu, ctx.form3.CheckBox6->Checked());
}

void ScrollBar1Change(DesignContext& ctx) {
    ctx.Ran("ScrollBar1Change");
    const int v = ctx.form3.ScrollBar1->Position();
    // Volume 0 is key sounds off; any other level switches them on again.
    ctx.form1.CheckBox1->SetChecked(v != 0);
    // The listener stands at X 10: the carrier's X brings the key sounds closer.
    if (ctx.links.setSpeakerX)
        ctx.links.setSpeakerX(static_cast<float>(v));
    // For example, position 7 gives: CheckBox1 ticked, carrier at X 7, label "7" and volume
    // setting 7.
    ctx.form3.Label4->SetCaption(std::to_string(v));
    Settings.SetNumber(Setting::Volume, v);
}

void ScrollBar2Change(DesignContext& ctx) {
    ctx.Ran("ScrollBar2Change");
    const int a = ctx.form3.ScrollBar2->Position();
    Settings.SetNumber(Setting::WindowAlpha, a);
    // Opacity is the position over 255: 255 is fully opaque, 128 about 50 %.
    ctx.form1.setWindowOpacity(a / 255.0);
    ctx.form3.Label28->SetCaption(std::to_string(a));
}

void InstallDesignOptionHandlers(const std::shared_ptr<DesignContext>& ctx) {
    TForm3& f = ctx->form3;
    // Pairs a control's OnChange event, held by reference, with the plain handler it runs.
    struct Binding {
        ui::Event<>& event;
        void (*handler)(DesignContext&);
    };
    const Binding bindings[] = {
        {f.CheckBox10->OnChange, CheckBox10Change}, {f.CheckBox9->OnChange, CheckBox9Change},
        {f.CheckBox5->OnChange, CheckBox5Change},   {f.CheckBox12->OnChange, CheckBox12Change},
        {f.CheckBox13->OnChange, CheckBox13Change}, {f.CheckBox14->OnChange, CheckBox14Change},
        {f.CheckBox4->OnChange, CheckBox4Change},   {f.CheckBox8->OnChange, CheckBox8Change},
        {f.CheckBox11->OnChange, CheckBox11Change}, {f.CheckBox7->OnChange, CheckBox7Change},
        {f.CheckBox6->OnChange, CheckBox6Change},   {f.CheckBox15->OnChange, CheckBox15Change},
        {f.ScrollBar1->OnChange, ScrollBar1Change}, {f.ScrollBar2->OnChange, ScrollBar2Change},
    };
    // Assigning replaces each event's earlier handler. Every closure holds its own copy of the
    // shared context, keeping it alive as long as any control keeps its handler.
    for (const Binding& b : bindings)
        b.event = [ctx, h = b.handler] { h(*ctx); };
}

} // namespace tolvane
