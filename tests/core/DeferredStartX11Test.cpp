// The deferred start on a real X server with a window manager: the keys appear with it and not
// before, and the main window takes its box, its stay-on-top state and its opacity as the
// window manager sees them.
#include "platform/window/X11Inspect.h"
#include "support/Frames.h"
#include "support/WaitFor.h"
#include "support/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvane {
namespace {

using tolvane::test::Close;

class DeferredStartX11 : public test::Windows {
protected:
    // As the program entry: handlers installed, the window shown, the initial timers running.
    void Start() {
        InstallSoundHandlers(*form1, *mainScene);
        InstallDeferredStart(Both());
        form1->setGeometry(100, 50, 300, 200);
        form1->show();
        form1->StartInitialTimers();
    }
    QColor PixelOf(const QVector3D& world) {
        const QImage frame = mainScene->GLSceneViewer1->GrabFrame();
        QPointF p;
        EXPECT_TRUE(mainScene->GLSceneViewer1->CurrentProjection().WorldToScreen(world, &p));
        EXPECT_TRUE(frame.rect().contains(p.toPoint())) << p.x() << "," << p.y();
        return frame.pixelColor(p.toPoint());
    }
};

TEST_F(DeferredStartX11, KeysAppearWithTheDeferredStartAndNotBefore) {
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    ASSERT_TRUE(red.save(QString::fromStdString((dir / "red.png").string())));
    auto* key = mainScene->GLDummyCube1->AddNew<scene::Plane>("key1");
    key->SetPosition({0, 2.2f, 0}); // in the sky above the floor, in a 300 x 200 view
    ASSERT_EQ(key->GetMaterial().LoadTexture(dir / "red.png"), scene::LoadStatus::Ok);

    // Before the deferred start has had its chance (no event handled yet, so however slow the
    // machine, its 200 ms timer cannot have fired) the key is not drawn; once the timer has run
    // it is.
    Start();
    ASSERT_TRUE(form1->ShowOBJTimer1->Enabled());
    EXPECT_TRUE(Close(PixelOf(key->Position()), scene::SkyBlue, 1));
    ASSERT_TRUE(test::WaitFor([&] { return !form1->ShowOBJTimer1->Enabled(); }, 10000));
    EXPECT_TRUE(Close(PixelOf(key->Position()), QColor(220, 30, 30), 2));
    EXPECT_TRUE(messages.empty());
}

TEST_F(DeferredStartX11, TheWindowTakesItsBoxStateAndOpacity) {
    Settings[Setting::AutoHide] = Cell("1");
    Settings[Setting::AlwaysOnTop] = Cell("1");
    Settings[Setting::WindowAlpha] = Cell("200");
    Start();
    ASSERT_TRUE(test::WaitFor([&] { return !form1->ShowOBJTimer1->Enabled(); }, 10000));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form1->geometry(), QRect(10, 10, 40, 40));
    x11::Inspector x;
    ASSERT_TRUE(x.ok());
    // The window manager answers in its own time.
    EXPECT_TRUE(test::WaitFor(
        [&] {
            const auto states = x.NetWmState(form1->winId());
            return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
        },
        10000));
    ASSERT_TRUE(test::WaitFor([&] { return x.Opacity(form1->winId()).has_value(); }, 10000));
    EXPECT_NEAR(double(*x.Opacity(form1->winId())) / 0xffffffffu, 200 / 255.0, 0.005);
}

} // namespace
} // namespace tolvane
