// The options on real windows under Xvfb with a window manager: what the user and other
// programs see of the main window when the design window's bars and touch boxes change.
#include "design/DesignFixture.h"
#include "platform/window/WindowState.h"
#include "platform/window/X11Inspect.h"

#include <QElapsedTimer>
#include <QThread>

using namespace tolvane;
using namespace tolvane::test;

namespace {

// Pumps Qt events for up to 20 ms, tests the predicate, sleeps 10 ms and repeats until `ms` has
// passed. The last check after the loop still counts a condition that came true during the final
// sleep.
template <class Pred> bool WaitFor(Pred pred, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (pred())
            return true;
        QThread::msleep(10);
    }
    return pred();
}

// Each test starts with the main window frameless and unfocusable at 100,100, 300 x 200, with the
// design window open beside it, and waits until both report visible.
class DesignOnScreen : public DesignFixture {
protected:
    void SetUp() override {
        DesignFixture::SetUp();
        // With no X display the setup stops here and the test fails.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
        MakeFramelessNoFocus(form1.get());
        form1->setGeometry(100, 100, 300, 200);
        form1->show();
        CreateDesignWindow();
        form3->show();
        ASSERT_TRUE(WaitFor([&] { return form1->isVisible() && form3->isVisible(); }));
    }
};

} // namespace

TEST_F(DesignOnScreen, VolumeZeroSwitchesKeySoundsOff) {
    // Starting from 4 makes the box ticked first, so the test sees the change from ticked to
    // unticked and not a box that was never ticked.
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
    // Polled, since the value is read back from the X server and may lag the scroll bar.
    // 0xffffffff / 255 is 0x01010101, and times 128 that is 0x80808080. On failure the hex value
    // read is shown, or 0 when the property is absent.
    EXPECT_TRUE(WaitFor([&] { return x.Opacity(win) == expected; }))
        << std::hex << x.Opacity(win).value_or(0);
    EXPECT_EQ(form3->Label28->Caption(), "128");
    EXPECT_EQ(Settings.Text(Setting::WindowAlpha), "128");

    form3->ScrollBar2->SetPosition(255);
    // value_or treats an absent opacity property as fully opaque as well, so either outcome passes
    // at 255.
    EXPECT_TRUE(WaitFor([&] { return x.Opacity(win).value_or(0xffffffffu) == 0xffffffffu; }));
}

TEST_F(DesignOnScreen, TouchDelayTicksTouchScreenAndWritesBothGlobalValues) {
    // Precondition: TouchScreen starts unticked, so its ticked state afterwards can only come from
    // ticking TouchDelay.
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
