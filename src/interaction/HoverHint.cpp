#include "interaction/HoverHint.h"

#include "core/KeyTable.h"
#include "core/RegistryPath.h"
#include "core/Settings.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm8.h"
#include "interaction/Dragging.h"
#include "interaction/KeyObjects.h"
#include "platform/registry/RegStore.h"
#include "platform/scene/Object.h"
#include "platform/window/WindowPlace.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace tolvane {
namespace {

constexpr int kMenuPinnedHeight = 85;
constexpr int kMenuHeight = 17;
constexpr int kHintOffset = 200; // the popup flips left of the pointer this near the right edge
constexpr int kHintBelow = 20;

void placeMenuPanel(TForm1& f) {
    const int height = Settings.Flag(Setting::PinShowmenu) ? kMenuPinnedHeight : kMenuHeight;
    if (f.Panel3->height() != height)
        f.Panel3->resize(f.Panel3->width(), height);
}

// `pointer` is the move's own screen place: a pointer sampled earlier can still be where it was
// before the window came back from its collapsed picture, and flip the popup away from it.
void placeHint(HoverContext& ctx, int x, int y, QPoint pointer) {
    const QRect main = WindowGeometry(ctx.click->form1);
    int left = main.x() + x;
    if (pointer.x() > ctx.links.screenWidth() - kHintOffset)
        left -= kHintOffset;
    const QPoint at(left, main.y() + y + kHintBelow);
    if (ctx.form8.pos() != at)
        ctx.form8.move(at);
}

QRect boxOf(WindowBox which) {
    const BoxRect box = BoxRectOf(Settings, which);
    return QRect(box.left, box.top, box.width, box.height);
}

// While the user designs the key set or moves the window's boxes, auto-hide stays as the user
// set it: a window collapsing under the pointer would take the work away.
bool autoHideHeld(const TForm1& f) {
    return f.CheckBox2->Checked() || f.CheckBox3->Checked();
}

// The window still on its collapsed box (IdleModus off) comes back on its expanded box; the
// next move then ticks auto-hide again. Collapsed means the whole box, and one the expanded
// box is not: boxes that only share their left edge (both "left", say), or are the same box,
// would otherwise have every move over the expanded window switch auto-hide on. (A window that
// really collapsed was re-armed by the collapsed-window picture already.)
void returnFromCollapsedBox(HoverContext& ctx) {
    if (!Settings.Equals(Setting::IdleModus, 0))
        return;
    TForm1& f = ctx.click->form1;
    const QRect now = WindowGeometry(f);
    const QRect expanded = boxOf(WindowBox::Expanded);
    if (now != boxOf(WindowBox::Collapsed) || now == expanded)
        return;
    f.setGeometry(expanded);
    if (!autoHideHeld(f))
        ctx.autohideRearm = 1;
}

void emptyHint(TForm8& hint) {
    hint.Memo1->Lines().Clear();
    hint.Label1->SetCaption("");
    hint.Label2->SetCaption("");
}

} // namespace

int HintHeight(int lines) {
    constexpr int kLineHeight = 20;
    constexpr int kMaxLines = 70;
    constexpr int kMaxHeight = 1400;
    return lines < kMaxLines ? kLineHeight * lines : kMaxHeight;
}

void HoverHead(HoverContext& ctx, int x, int y, QPoint pointer) {
    placeMenuPanel(ctx.click->form1);
    placeHint(ctx, x, y, pointer);
    TForm1& f = ctx.click->form1;
    if (autoHideHeld(f))
        ctx.autohideRearm = 0; // a re-arm left pending before design or move mode lapses
    else if (ctx.autohideRearm == 1)
        f.CheckBox4->SetChecked(true);
    returnFromCollapsedBox(ctx);
}

void HoverStep(HoverContext& ctx, int x, int y) {
    ClickContext& click = *ctx.click;
    click.state.PressedKey = click.Pick(x, y);
    click.links.processEvents();
    // Timers that ran meanwhile cannot pick; PressedKey is what it is now.
    scene::Object* hovered = click.state.PressedKey;
    TForm8& hint = ctx.form8;
    if (!hovered) {
        emptyHint(hint);
        return;
    }
    const std::string& name = hovered->Name();
    const std::string number = name.size() > 3 ? name.substr(3) : std::string();
    hint.Label1->SetCaption(number);
    const std::string text =
        RegReadString(click.KeySetKey() + KeyHintSubkey, number, HKEY_CURRENT_USER);
    hint.Label2->SetCaption(text);
    const std::optional<int> key = KeyNumberOfName(name);
    if (!key)
        return; // no key: the texts stay as far as they were set
    const std::string title = KeyFields(*key, ColKeygroup).Text() + " " + number;
    hint.Label1->SetCaption(title);
    hint.Memo1->SetText(" " + title + " " + text);
    const int height = HintHeight(hint.Memo1->Lines().Count());
    if (hint.height() != height)
        hint.resize(hint.width(), height);
}

void GLSceneViewer1MouseMove(HoverContext& ctx, Qt::MouseButtons buttons, int x, int y,
                             QPoint pointer) {
    HoverHead(ctx, x, y, pointer);
    // The hover step and the drags fail silently, leaving what they had done.
    try {
        if (buttons & Qt::LeftButton)
            DragStep(*ctx.click, x, y);
        else
            HoverStep(ctx, x, y);
    } catch (const std::exception&) {
    }
}

std::shared_ptr<HoverContext> InstallHoverAndDrag(std::shared_ptr<ClickContext> click,
                                                  TForm8& form8, int& autohideRearm,
                                                  HoverLinks links) {
    if (!links.screenWidth)
        links.screenWidth = [] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            return screen ? screen->geometry().width() : 0;
        };
    auto ctx = std::make_shared<HoverContext>(
        HoverContext{std::move(click), form8, autohideRearm, std::move(links)});
    if (scene::Viewer* viewer = ctx->click->scene.GLSceneViewer1) {
        viewer->onMouseMove = [ctx](QMouseEvent* e) {
            const QPoint p = e->position().toPoint();
            const QPoint pointer = e->globalPosition().toPoint();
            const Qt::MouseButtons buttons = e->buttons();
            // Through the click's queue: a move never runs inside a press or a release.
            RunMouseHandler(*ctx->click, [&hover = *ctx, buttons, p, pointer] {
                GLSceneViewer1MouseMove(hover, buttons, p.x(), p.y(), pointer);
            });
        };
    }
    return ctx;
}

} // namespace tolvane
