#include "channel/AutoHide.h"

#include "core/CommandValues.h"
#include "core/RegistryNames.h"
#include "core/Settings.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "forms/TForm6.h"
#include "forms/TForm8.h"
#include "platform/registry/RegStore.h"
#include "platform/window/WindowPlace.h"

namespace tolvane {
namespace {

// The value name as a string, made once.
const std::string kHidewindow = regvalue::Hidewindow;

QRect rectOf(const BoxRect& b) {
    return QRect(b.left, b.top, b.width, b.height);
}

} // namespace

bool PointerInside(const QRect& window, QPoint pointer) {
    // In 64 bits: a box far out on the screen's edge must not wrap.
    const long long x = pointer.x(), y = pointer.y();
    const long long l = window.x(), t = window.y();
    return l <= x && x <= l + window.width() && t <= y && y <= t + window.height();
}

AutoHide::AutoHide(const AutoHideWindows& windows, int& autohideRearm, const std::string& keySetKey)
    : w_(windows), rearm_(autohideRearm), key_(keySetKey) {}

bool AutoHide::MoveMode() const {
    return w_.form1.CheckBox3->Checked();
}

bool AutoHide::AutoHideHeld() const {
    return w_.form1.CheckBox2->Checked() || MoveMode();
}

// Writes the box only when the window is not on it already: a geometry request to the window
// system every 100 ms would be work for nothing.
void AutoHide::SetBoxIfDifferent(bool expanded) {
    const QRect box =
        rectOf(BoxRectOf(Settings, expanded ? WindowBox::Expanded : WindowBox::Collapsed));
    if (WindowGeometry(w_.form1) != box)
        PlaceWindow(w_.form1, box);
}

void AutoHide::HintRefresh() {
    TForm1& f = w_.form1;
    TForm8& hint = w_.form8;
    // Cheap tests first; the registry is read only when the rest holds. Asked to show counts as
    // shown: an empty popup waits for its text off the screen.
    if (hint.ShowAsked() || MoveMode() || !Settings.Flag(Setting::ShowHint) || !f.isVisible())
        return;
    if (WindowGeometry(f) != rectOf(BoxRectOf(Settings, WindowBox::Expanded)))
        return;
    if (RegReadInteger(key_, kHidewindow, HKEY_CURRENT_USER) != HidewindowIdle)
        return;
    hint.hide();
    hint.show();
    f.form8VisibleTimer1->SetEnabled(true);
}

void AutoHide::HideHintWhenOff() {
    if (MoveMode() || Settings.Equals(Setting::ShowHint, 0))
        w_.form8.hide();
}

// Block A, pointer outside: the window takes the collapsed box and hides behind the picture.
// Showing the picture unticks "A" and re-arms (its show handler); in idle mode the window goes
// back to its expanded box in block B of this same tick, still hidden.
void AutoHide::Collapse() {
    TForm1& f = w_.form1;
    SetBoxIfDifferent(false);
    w_.form8.hide();
    f.hide();
    w_.form6.show();
    w_.form6.raise();
    if (Settings.Flag(Setting::IdleModus)) {
        w_.form3.CheckBox8->SetChecked(true);
    } else {
        f.CheckBox4->SetChecked(false);
        w_.form3.CheckBox8->SetChecked(false);
    }
    f.Panel3->hide();
}

// Block A, pointer inside.
void AutoHide::ExpandWithAutoHide() {
    TForm1& f = w_.form1;
    HintRefresh();
    HideHintWhenOff();
    SetBoxIfDifferent(true);
    f.show();
    if (Settings.Flag(Setting::IdleModus)) {
        f.Panel8->hide();
        f.Panel9->hide();
        w_.form3.CheckBox8->SetChecked(true);
    } else {
        w_.form3.CheckBox8->SetChecked(false);
    }
    if (Settings.Flag(Setting::ShowMenu))
        f.Panel3->show();
}

// Block B, pointer outside: in idle mode the still picture takes the view's place.
void AutoHide::PointerAway() {
    TForm1& f = w_.form1;
    w_.form8.hide();
    if (Settings.Flag(Setting::IdleModus)) {
        SetBoxIfDifferent(true);
        f.GLSceneViewer1->hide();
        f.Panel9->hide();
        f.Panel8->show();
        w_.form3.CheckBox8->SetChecked(true);
    } else {
        w_.form3.CheckBox8->SetChecked(false);
    }
    f.Panel3->hide();
}

// Block B, pointer inside.
void AutoHide::PointerOver() {
    TForm1& f = w_.form1;
    HintRefresh();
    HideHintWhenOff();
    if (Settings.Flag(Setting::IdleModus)) {
        SetBoxIfDifferent(true);
        f.GLSceneViewer1->show();
        f.Panel8->hide();
        f.Panel9->hide();
    }
    if (Settings.Flag(Setting::ShowMenu))
        f.Panel3->show();
}

void AutoHide::Step(QPoint cursorPos) {
    TForm1& f = w_.form1;
    // Design and move mode keep auto-hide as the user set it: a re-arm left pending from
    // before lapses rather than collapse the window under the work later.
    if (AutoHideHeld())
        rearm_ = 0;
    if (f.CheckBox4->Checked()) {
        if (PointerInside(WindowGeometry(f), cursorPos))
            ExpandWithAutoHide();
        else
            Collapse();
    }
    // Tested again: block A may just have unticked it. The window may have moved too.
    if (!f.CheckBox4->Checked()) {
        if (PointerInside(WindowGeometry(f), cursorPos))
            PointerOver();
        else
            PointerAway();
    }
}

void AutoHide::CheckBox4Change() {
    if (w_.form1.CheckBox4->Checked()) {
        Settings.SetFlag(Setting::AutoHide, true);
        w_.form3.CheckBox4->SetChecked(true);
        rearm_ = 0;
    } else {
        Settings.SetFlag(Setting::AutoHide, false);
        w_.form3.CheckBox4->SetChecked(false);
    }
}

void AutoHide::Image2MouseMove() {
    TForm1& f = w_.form1;
    SetBoxIfDifferent(true);
    f.GLSceneViewer1->show();
    if (!AutoHideHeld())
        rearm_ = 1;
    f.show();
    f.raise();
}

std::shared_ptr<AutoHide> InstallAutoHide(TForm1& form1, TForm3& form3, TForm6& form6,
                                          TForm8& form8, int& autohideRearm,
                                          const std::string& keySetKey) {
    auto autoHide = std::make_shared<AutoHide>(AutoHideWindows{form1, form3, form6, form8},
                                               autohideRearm, keySetKey);
    form1.CheckBox4->OnChange = [autoHide] { autoHide->CheckBox4Change(); };
    form1.Image2->OnMouseMove = [autoHide](const ui::MouseArgs&) { autoHide->Image2MouseMove(); };
    return autoHide;
}

} // namespace tolvane
