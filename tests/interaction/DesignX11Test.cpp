// The options on real windows under Xvfb with a window manager: what the user and other
// programs see of the main window when the design window's bars and touch boxes change.
#include "forms/MainScene.h"
#include "interaction/DesignFixture.h"
#include "platform/window/WindowPlace.h"
#include "platform/window/WindowState.h"
#include "platform/window/X11Inspect.h"
#include "support/WaitFor.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <algorithm>

using namespace tolvane;
using namespace tolvane::test;

namespace {

using tolvane::test::WaitFor;

// What the toolkit and the window system say of a window's place, for a failure's message.
std::string Where(QWidget& w) {
    const QRect f = w.frameGeometry(), g = w.geometry(), r = WindowGeometry(w);
    return "frame " + std::to_string(f.x()) + "," + std::to_string(f.y()) + " client " +
           std::to_string(g.x()) + "," + std::to_string(g.y()) + " window system " +
           std::to_string(r.x()) + "," + std::to_string(r.y());
}

class DesignOnScreen : public DesignFixture {
protected:
    void SetUp() override {
        DesignFixture::SetUp();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
        MakeFramelessNoFocus(form1.get());
        form1->setGeometry(100, 100, 300, 200);
        form1->show();
        CreateDesignWindow();
        form3->show();
        // Framed first: a move asked before the window manager reports the frame is taken as
        // the client's place, and the frame then stands above and left of where the test asked.
        ASSERT_TRUE(WaitFor([&] {
            return form1->isVisible() && form3->isVisible() &&
                   form3->frameGeometry() != form3->geometry();
        }));
    }
};

} // namespace

TEST_F(DesignOnScreen, VolumeZeroSwitchesKeySoundsOff) {
    form3->ScrollBar1->SetPosition(4);
    EXPECT_TRUE(form1->CheckBox1->Checked());
    form3->ScrollBar1->SetPosition(0);
    EXPECT_FALSE(form1->CheckBox1->Checked()) << "\"S\" unticked";
    EXPECT_EQ(form3->Label4->Caption(), "0");
    EXPECT_EQ(Settings.Text(Setting::Volume), "0");
}

TEST_F(DesignOnScreen, TransparencySetsTheMainWindowsOpacity) {
    x11::Inspector x;
    ASSERT_TRUE(x.ok());
    const unsigned long win = form1->winId();
    form3->ScrollBar2->SetPosition(128);
    // 128/255 of the opaque 0xffffffff.
    const uint32_t expected = 0x80808080u;
    EXPECT_TRUE(WaitFor([&] { return x.Opacity(win) == expected; }))
        << std::hex << x.Opacity(win).value_or(0);
    EXPECT_EQ(form3->Label28->Caption(), "128");
    EXPECT_EQ(Settings.Text(Setting::WindowAlpha), "128");

    form3->ScrollBar2->SetPosition(255);
    EXPECT_TRUE(WaitFor([&] { return x.Opacity(win).value_or(0xffffffffu) == 0xffffffffu; }));
}

TEST_F(DesignOnScreen, TouchDelayTicksTouchScreenAndWritesBothGlobalValues) {
    ASSERT_FALSE(form3->CheckBox14->Checked());
    form3->CheckBox15->SetChecked(true);
    EXPECT_TRUE(form3->CheckBox14->Checked());
    EXPECT_TRUE(form3->CheckBox15->Checked());
    EXPECT_TRUE(form3->CheckBox15->isVisible()) << "TouchScreen shows its TouchDelay box";
    EXPECT_TRUE(form1->PosMousePointerResponsTimer1->Enabled());
    // The start reads them back in other spellings.
    EXPECT_EQ(RegReadInteger(kGlobalKey, "Touchscreen", HKEY_CURRENT_USER), 1);
    EXPECT_EQ(RegReadInteger(kGlobalKey, "TouchDelay", HKEY_CURRENT_USER), 1);
    EXPECT_EQ(RegReadInteger(kGlobalKey, "Touchdelay", HKEY_CURRENT_USER), 1);
}

// A real drag with the left button on the window's background panel: the grabbed point
// follows the pointer, also while the window manager is still catching up with the moves.
TEST_F(DesignOnScreen, DraggingThePanelMovesTheWindowWithThePointer) {
    form3->move(200, 150);
    ASSERT_TRUE(WaitFor([&] { return form3->pos() == QPoint(200, 150); })) << Where(*form3);
    test::RunFor(200);
    const QPoint start = form3->pos();
    // A point of Panel4 not covered by another control.
    const QPoint grab = form3->Panel4->mapToGlobal(QPoint(4, 300));
    auto xdotool = [](const QStringList& args) {
        QProcess p;
        p.start("xdotool", args);
        p.waitForFinished(5000);
    };
    xdotool({"mousemove", "--sync", QString::number(grab.x()), QString::number(grab.y())});
    test::RunFor(100);
    xdotool({"mousedown", "1"});
    test::RunFor(100);
    for (int i = 1; i <= 20; ++i) {
        xdotool(
            {"mousemove", QString::number(grab.x() + 6 * i), QString::number(grab.y() + 4 * i)});
        QCoreApplication::processEvents();
    }
    test::RunFor(300);
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return form3->pos() == start + QPoint(120, 80); }))
        << form3->pos().x() << "," << form3->pos().y();
    EXPECT_EQ(form3->Panel4->mapToGlobal(QPoint(4, 300)), grab + QPoint(120, 80));
}

// Under a window manager that frames the window: hidden at a place, the next creation opens
// it there again, frame included.
TEST_F(DesignOnScreen, TheNextCreationOpensWhereTheWindowWasHidden) {
    form3->move(321, 123);
    ASSERT_TRUE(WaitFor([&] { return form3->frameGeometry().topLeft() == QPoint(321, 123); }))
        << Where(*form3);
    form3->hide();
    EXPECT_EQ(RegReadInteger(kPlaceKey, "rememberpos", HKEY_CURRENT_USER), 1);
    EXPECT_EQ(RegReadInteger(kPlaceKey, "Left", HKEY_CURRENT_USER), 321);
    EXPECT_EQ(RegReadInteger(kPlaceKey, "Top", HKEY_CURRENT_USER), 123);

    CreateDesignWindow();
    form3->show();
    EXPECT_TRUE(WaitFor([&] {
        return form3->isVisible() && form3->frameGeometry().topLeft() == QPoint(321, 123) &&
               form3->geometry().top() > 123;
    })) << form3->frameGeometry().x()
        << "," << form3->frameGeometry().y();
}

// A remembered place low on the screen: the window opens moved up just enough that its frame,
// with the bars and buttons at its bottom, lies within the work area; its left stays.
TEST_F(DesignOnScreen, ARememberedPlaceBelowTheWorkAreaMovesUpJustEnough) {
    form3->hide();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    RegWriteInteger(kPlaceKey, "rememberpos", 1, HKEY_CURRENT_USER);
    RegWriteInteger(kPlaceKey, "Left", 200, HKEY_CURRENT_USER);
    RegWriteInteger(kPlaceKey, "Top", work.bottom() - 300, HKEY_CURRENT_USER);

    CreateDesignWindow();
    TrackWindowPlace(*form3).KeepInWorkArea();
    form3->show();
    EXPECT_TRUE(WaitFor(
        [&] {
            const QRect frame = form3->frameGeometry();
            return form3->isVisible() && frame.height() > form3->height() &&
                   frame.bottom() == work.bottom() && frame.left() == 200;
        },
        10000))
        << form3->frameGeometry().x() << "," << form3->frameGeometry().y() << " "
        << form3->frameGeometry().width() << "x" << form3->frameGeometry().height();
}

// The links of the running program: the options reach the main window's window-manager
// states and the scene's objects.
TEST_F(DesignFixture, TheProgramsLinksReachTheWindowManagerAndTheScene) {
    MakeFramelessNoFocus(form1.get());
    form1->setGeometry(100, 100, 300, 200);
    form1->show();
    MainScene scene;
    form3 = std::make_unique<TForm3>(form1->PopupMenu2);
    ctx = SetUpDesignWindow(*form1, *form3, DesignLinksFor(*form1, scene));
    x11::Inspector x;
    ASSERT_TRUE(x.ok());
    const unsigned long win = form1->winId();
    auto has = [&](const char* atom) {
        const auto states = x.NetWmState(win);
        return std::find(states.begin(), states.end(), atom) != states.end();
    };

    form3->CheckBox9->SetChecked(true);
    EXPECT_TRUE(WaitFor([&] { return has("_NET_WM_STATE_ABOVE"); }));
    form3->CheckBox9->SetChecked(false);
    EXPECT_TRUE(WaitFor([&] { return !has("_NET_WM_STATE_ABOVE"); }));
    form3->CheckBox10->SetChecked(true);
    EXPECT_TRUE(WaitFor([&] { return !has("_NET_WM_STATE_SKIP_TASKBAR"); }));
    form3->CheckBox10->SetChecked(false);
    EXPECT_TRUE(WaitFor([&] { return has("_NET_WM_STATE_SKIP_TASKBAR"); }));

    ASSERT_FALSE(scene.GLDummyCube1->Visible());
    form3->CheckBox11->SetChecked(true);
    EXPECT_TRUE(scene.GLDummyCube1->Visible());
    EXPECT_TRUE(scene.GLDummyCube2->ShowAxes());
    form3->CheckBox11->SetChecked(false);
    EXPECT_TRUE(scene.GLDummyCube1->Visible()) << "the keys' parent stays shown";
    EXPECT_FALSE(scene.GLDummyCube2->ShowAxes());

    form3->ScrollBar1->SetPosition(7);
    EXPECT_EQ(scene.speaker1->Position().x(), 7.0f);

    form3.reset();
    form1.reset();
}
