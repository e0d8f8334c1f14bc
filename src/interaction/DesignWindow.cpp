#include "interaction/DesignWindow.h"

#include "core/KeyTable.h"
#include "core/Settings.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "interaction/DesignOptions.h"
#include "platform/window/Screen.h"

namespace tolvane {

QPoint DesignWindowPlace(const StoredPlace& stored, std::optional<int> maxLeft,
                         std::optional<int> maxTop, QSize size, const std::vector<QRect>& screens,
                         QPoint fallback) {
    const QPoint beside =
        maxLeft && maxTop ? BesideExpandedBox(*maxLeft, *maxTop, DesignWindowWidth) : fallback;
    return OpeningPlace(stored, size, screens, beside);
}

StoredPlace ReadDesignWindowPlace(const DesignContext& ctx) {
    return ReadStoredPlace(ctx.PlaceKey(), false);
}

void StoreDesignWindowPlace(const DesignContext& ctx) {
    StorePlace(ctx.PlaceKey(), QRect(ctx.form3.pos(), ctx.form3.size()), false,
               [&ctx](const std::string& key, const std::string& name, int32_t value) {
                   ctx.WriteInteger(key, name, value);
               });
}

void DesignFormCreate(DesignContext& ctx) {
    TForm3& f = ctx.form3;
    ctx.Ran("FormCreate");
    f.Edit20->SetText("");
    f.Edit21->SetText("");
    f.Edit1->SetText("1");
    f.Edit2->SetText("1");

    const ScreenRect work = PrimaryWorkArea();
    const std::optional<QPoint> beside = BesideExpandedBox(Settings, DesignWindowWidth);
    const QPoint place = OpeningPlace(ReadDesignWindowPlace(ctx), f.frameGeometry().size(),
                                      ScreenRects(), beside.value_or(QPoint(work.x, work.y)));
    // Its lower controls stay within reach.
    MoveIntoWorkArea(f, place);

    // The boxes start unticked, so each one ticked here runs its option handler.
    f.CheckBox5->SetChecked(Settings.Flag(Setting::BorderLess));
    f.CheckBox6->SetChecked(Settings.Flag(Setting::ShowMenu));
    f.CheckBox7->SetChecked(Settings.Flag(Setting::ShowHint));
}

void DesignFormClose(DesignContext& ctx) {
    ctx.Ran("FormClose");
    TForm3& f = ctx.form3;
    f.RadioButton21->SetChecked(true);
    // Leaves design mode through the "D" box's own handler when it was ticked.
    ctx.form1.CheckBox2->SetChecked(false);
    if (ctx.links.setMainStaysOnTop)
        ctx.links.setMainStaysOnTop(true);
    f.Timer1->SetEnabled(false);
    Settings.SetFlag(Setting::AlwaysOnTop, true);
    f.GroupBox6->hide();
}

void DesignTimer1Timer(DesignContext& ctx) {
    ctx.form3.Label19->SetCaption(ctx.form3.Edit1->Text());
    ctx.form3.Label20->SetCaption(ctx.form3.Edit2->Text());
}

void DesignDragPress(DesignContext& ctx, const ui::MouseArgs& args) {
    if (args.Button != Qt::LeftButton && args.Button != Qt::RightButton)
        return;
    ctx.designDragX = args.X;
    ctx.designDragY = args.Y;
}

void DesignDragMove(DesignContext& ctx, const ui::MouseArgs& args) {
    // Both buttons held move the window twice as far: each button applies the step once.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
        if (!args.Buttons.testFlag(b))
            continue;
        TForm3& f = ctx.form3;
        f.move(f.x() + args.X - ctx.designDragX, f.y() + args.Y - ctx.designDragY);
    }
}

void InstallDesignWindowHandlers(const std::shared_ptr<DesignContext>& ctx) {
    TForm3& f = ctx->form3;
    f.OnHide = [ctx] {
        ctx->Ran("FormHide");
        StoreDesignWindowPlace(*ctx);
    };
    f.OnResize = [ctx] {
        ctx->Ran("FormResize");
        StoreDesignWindowPlace(*ctx);
    };
    // Closing stops the label refresh until the window is painted again. The window's own
    // surface is all covered by its panels, so it may never see a paint of its own: showing it
    // counts as one.
    f.OnPaint = [ctx] { ctx->form3.Timer1->SetEnabled(true); };
    f.OnShow = [ctx] { ctx->form3.Timer1->SetEnabled(true); };
    f.Timer1->OnTimer = [ctx] { DesignTimer1Timer(*ctx); };
    // The range labels are seen only on the window: a hidden window's timer need not wake the
    // program four times a second.
    f.Timer1->SleepWhileHidden(&f);
    f.OnClose = [ctx] { DesignFormClose(*ctx); };

    auto press = [ctx](const ui::MouseArgs& a) { DesignDragPress(*ctx, a); };
    auto move = [ctx](const ui::MouseArgs& a) { DesignDragMove(*ctx, a); };
    for (auto* p : {f.Panel4, f.Panel3, f.Panel1}) {
        p->OnMouseDown = press;
        p->OnMouseMove = move;
    }
    for (auto* g : {f.movekey, f.resizekey, f.turnkey, f.cam, f.GroupBox2, f.GroupBox4}) {
        g->OnMouseDown = press;
        g->OnMouseMove = move;
    }
    // The zoom box only moves (with the anchor of the last press elsewhere); the create panel
    // only takes the anchor.
    f.GroupBox5->OnMouseMove = move;
    f.GroupBox6->OnMouseDown = press;
}

std::shared_ptr<DesignContext> SetUpDesignWindow(TForm1& form1, TForm3& form3, DesignLinks links) {
    if (links.keySetKey.empty())
        links.keySetKey = KeySetKey(KeySetName);
    auto ctx = std::make_shared<DesignContext>(DesignContext{form1, form3, std::move(links)});
    InstallDesignWindowHandlers(ctx);
    InstallDesignOptionHandlers(ctx);
    DesignFormCreate(*ctx);
    return ctx;
}

} // namespace tolvane
