#include "interaction/MoveMode.h"

#include "forms/TForm1.h"
#include "forms/TForm4.h"
#include "forms/TForm5.h"

#include <algorithm>

namespace tolvane {

namespace {

bool held(const ui::MouseArgs& args, Qt::MouseButton b) {
    return args.Buttons.testFlag(b);
}

// A size after a sizing step: it may grow freely, but shrinks no further than the minimum (a
// box already smaller than that is not made larger by shrinking it).
int sizedTo(int current, int wanted) {
    return std::max(wanted, std::min(current, OverlayMinimumSize));
}

// The "Move modus" window stays above the overlay, which is as large as the box it stands
// for and would otherwise cover it (the window manager raises the overlay on every press).
void keepMoveWindowAbove(MoveModeContext& ctx) {
    if (ctx.form4.isVisible())
        ctx.form4.raise();
}

} // namespace

void PlaceOverlay(MoveModeContext& ctx, WindowBox box) {
    const BoxRect r = BoxRectOf(Settings, box);
    ctx.form5.setGeometry(r.left, r.top, r.width, r.height);
    ctx.form5.show();
    ctx.form5.raise();
    keepMoveWindowAbove(ctx);
}

void ShowOverlayOnExpandedBox(MoveModeContext& ctx) {
    // Selecting radio "1" lays the overlay through its own handler when it was not selected.
    if (!ctx.form4.RadioButton1->Checked()) {
        ctx.form4.RadioButton1->SetChecked(true);
        return;
    }
    PlaceOverlay(ctx, WindowBox::Expanded);
}

void RadioButton1Change(MoveModeContext& ctx) {
    // The radio losing its check runs this too; only the one selected acts.
    if (ctx.form4.RadioButton1->Checked())
        PlaceOverlay(ctx, WindowBox::Expanded);
}

void RadioButton2Change(MoveModeContext& ctx) {
    if (ctx.form4.RadioButton2->Checked())
        PlaceOverlay(ctx, WindowBox::Collapsed);
}

void FormClose(MoveModeContext& ctx) {
    // Unticking "M" hides both windows and lets the scripts resume.
    ctx.form1.CheckBox3->SetChecked(false);
    ctx.form1.show();
    ctx.form1.raise();
    // The next move mode starts on the expanded box.
    ctx.form4.RadioButton1->SetChecked(true);
    ctx.form5.hide();
}

void FormMouseDown(MoveModeContext& ctx, const ui::MouseArgs& args) {
    if (args.Button != Qt::LeftButton && args.Button != Qt::RightButton)
        return;
    ctx.overlayDragX = args.X;
    ctx.overlayDragY = args.Y;
}

void FormMouseMove(MoveModeContext& ctx, const ui::MouseArgs& args) {
    if (!ctx.form4.RadioButton1->Checked() && !ctx.form4.RadioButton2->Checked())
        return;
    TForm5& o = ctx.form5;
    // The window follows the pointer, so the pointer keeps its client place: the anchor stays.
    if (held(args, Qt::LeftButton))
        o.move(o.x() + args.X - ctx.overlayDragX, o.y() + args.Y - ctx.overlayDragY);
    // Sizing adds each step of the pointer once: the anchor moves along.
    if (held(args, Qt::RightButton)) {
        o.resize(sizedTo(o.width(), o.width() + args.X - ctx.overlayDragX),
                 sizedTo(o.height(), o.height() + args.Y - ctx.overlayDragY));
        ctx.overlayDragX = args.X;
        ctx.overlayDragY = args.Y;
    }
}

void FormMouseUp(MoveModeContext& ctx, const ui::MouseArgs&) {
    const TForm5& o = ctx.form5;
    const int left = o.x(), top = o.y(), width = o.width(), height = o.height();
    if (ctx.form4.RadioButton1->Checked()) {
        Settings.SetNumber(Setting::MaxWindowLeft, left);
        Settings.SetNumber(Setting::MaxWindowTop, top);
        ctx.form1.move(Settings.Integer(Setting::MaxWindowLeft),
                       Settings.Integer(Setting::MaxWindowTop));
        Settings.SetNumber(Setting::MaxWindowWidth, width);
        Settings.SetNumber(Setting::MaxWindowHeight, height);
        ctx.form1.resize(Settings.Integer(Setting::MaxWindowWidth),
                         Settings.Integer(Setting::MaxWindowHeight));
    } else if (ctx.form4.RadioButton2->Checked()) {
        Settings.SetNumber(Setting::MinWindowLeft, left);
        Settings.SetNumber(Setting::MinWindowTop, top);
        Settings.SetNumber(Setting::MinWindowWidth, width);
        Settings.SetNumber(Setting::MinWindowHeight, height);
    }
    keepMoveWindowAbove(ctx);
}

void FormDblClick(MoveModeContext& ctx) {
    ctx.form5.hide();
    // Under "1" this ends move mode; under "2" the move-mode window stays for another box.
    if (ctx.form4.RadioButton1->Checked())
        ctx.form4.close();
}

std::shared_ptr<MoveModeContext> InstallMoveMode(TForm1& form1, TForm4& form4, TForm5& form5) {
    auto ctx = std::make_shared<MoveModeContext>(MoveModeContext{form1, form4, form5});
    form4.RadioButton1->OnChange = [ctx] { RadioButton1Change(*ctx); };
    form4.RadioButton2->OnChange = [ctx] { RadioButton2Change(*ctx); };
    form4.OnClose = [ctx] { FormClose(*ctx); };
    form5.OnMouseDown = [ctx](const ui::MouseArgs& a) { FormMouseDown(*ctx, a); };
    form5.OnMouseMove = [ctx](const ui::MouseArgs& a) { FormMouseMove(*ctx, a); };
    form5.OnMouseUp = [ctx](const ui::MouseArgs& a) { FormMouseUp(*ctx, a); };
    form5.OnDblClick = [ctx] { FormDblClick(*ctx); };
    return ctx;
}

} // namespace tolvane
