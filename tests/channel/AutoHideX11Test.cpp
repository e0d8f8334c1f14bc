// Auto-hide with real windows under Xvfb and openbox, the timers running and the real pointer
// moved by xdotool: the main window collapses behind the collapsed picture when the pointer
// leaves, comes back on its expanded box from the picture, and a script's expanded box with
// position words lands where the screen says.
#include "MixFixture.h"
#include "platform/window/X11Inspect.h"
#include "support/WaitFor.h"
#include "support/Xdotool.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using tolvane::test::WaitFor;
using tolvane::test::Xdotool;

void MovePointer(int x, int y) {
    Xdotool({"mousemove", "--sync", QString::number(x), QString::number(y)});
}

// Where the X server has a window.
QString XGeometry(QWidget* w) {
    return Xdotool({"getwindowgeometry", QString::number(w->winId())}).section('\n', 1);
}

class AutoHideX11Test : public test::MixFixture {
protected:
    void SetUp() override {
        MixFixture::SetUp();
        // The real pointer and the real screen.
        WindowCommandLinks links = commandLinks;
        links.cursorPos = nullptr;
        links.screen = ScreenInfo{};
        commands = InstallWindowCommands({*form1, *form3, *form8, *scene}, links, autoHide);
    }
    x11::Inspector x;
};

TEST_F(AutoHideX11Test, CollapsesAndComesBackOnTheScreen) {
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(WaitFor([&] { return x.FrameExtents(form1->winId()).size() == 4; }))
        << "the window manager did not take the main window";
    MovePointer(200, 100);
    form1->CheckBox4->SetChecked(true);
    const QString expanded = "  Position: 100,50 (screen: 0)\n  Geometry: 300x200";
    EXPECT_TRUE(WaitFor([&] { return XGeometry(form1.get()) == expanded; }, 10000))
        << XGeometry(form1.get()).toStdString();
    EXPECT_TRUE(form1->isVisible());

    MovePointer(900, 700);
    ASSERT_TRUE(WaitFor([&] { return form6->isVisible() && !form1->isVisible(); }))
        << "the window did not collapse";
    ASSERT_TRUE(WaitFor([&] { return x.FrameExtents(form6->winId()).size() == 4; }));
    EXPECT_TRUE(WaitFor(
        [&] {
            return XGeometry(form6.get()) == "  Position: 10,10 (screen: 0)\n  Geometry: 40x40";
        },
        10000))
        << XGeometry(form6.get()).toStdString();
    EXPECT_FALSE(form1->CheckBox4->Checked());
    EXPECT_EQ(rearm, 1);

    // The pointer onto the picture: the window is back on its expanded box and stays there
    // while the pointer is elsewhere (auto-hide waits to be re-armed by the view).
    MovePointer(30, 30);
    MovePointer(31, 30);
    ASSERT_TRUE(WaitFor([&] { return form1->isVisible() && !form6->isVisible(); }))
        << "the window did not come back";
    EXPECT_TRUE(WaitFor([&] { return XGeometry(form1.get()) == expanded; }, 10000))
        << XGeometry(form1.get()).toStdString();
    // Three ticks later it is still there: auto-hide waits to be re-armed by the view.
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(XGeometry(form1.get()), expanded);

    // A script's expanded box on the right and at the bottom of this 1920 x 1080 screen.
    WriteText("left", "right", "\\PosWindow\\MainMaxWindow");
    WriteText("top", "bottom", "\\PosWindow\\MainMaxWindow");
    WriteText("width", "320", "\\PosWindow\\MainMaxWindow");
    WriteText("height", "240", "\\PosWindow\\MainMaxWindow");
    WriteInt("StartAuto", 1, "\\PosWindow\\MainMaxWindow");
    ASSERT_TRUE(WaitFor([&] { return ReadInt("StartAuto", "\\PosWindow\\MainMaxWindow") == 0; }));
    EXPECT_TRUE(WaitFor([&] {
        return XGeometry(form1.get()) == "  Position: 1600,840 (screen: 0)\n  Geometry: 320x240";
    })) << XGeometry(form1.get()).toStdString();
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tolvane
