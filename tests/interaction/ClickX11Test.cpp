// A click through the X server: the pointer moves over a key of the shown view and the button
// goes down and up as a user's would, with the program's own pointer, button state and event
// processing. Press and release arrive together, so the press must be complete before the
// release is handled; a touch press puts the real pointer back.
#include "ClickFixture.h"
#include "support/WaitFor.h"

#include <QCursor>
#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <cmath>

namespace tolvane {
namespace {

using test::KeySpec;

class ClickX11 : public test::ClickFixture {
protected:
    void SetUp() override {
        platformHooks = true;
        ClickFixture::SetUp();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        form1->setGeometry(0, 0, 400, 300);
        form1->show();
        test::RunFor(300);
    }
    void TearDown() override {
        if (display)
            XCloseDisplay(display);
        ClickFixture::TearDown();
    }
    void MoveTo(QPoint global) {
        XTestFakeMotionEvent(display, -1, global.x(), global.y(), 0);
        XFlush(display);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, 0);
        XFlush(display);
    }
    Display* display = nullptr;
};

TEST_F(ClickX11, AUsersClickPlaysStartsAndPressesTheKeyUntilReleased) {
    KeySpec def;
    def.pushScale = 30;
    def.pushTurn = 20;
    def.sound = Tone("beep.wav");
    scene::Object* key = AddKey(1, def);
    test::RunFor(100);
    MoveTo(viewer->mapToGlobal(ScreenOf(key)));
    test::RunFor(100);

    Button(true);
    EXPECT_TRUE(test::WaitFor([&] { return ctx->state.PressedKey == key; })) << "the press";
    EXPECT_NEAR(key->Scale().x(), 1.3f, 1e-5f);
    EXPECT_FLOAT_EQ(key->TurnAngle(), 20);
    EXPECT_EQ(Voices(), 1);
    EXPECT_EQ(launcher->started, std::vector<std::vector<std::string>>{ScriptOf(1)});
    Button(false);
    EXPECT_TRUE(test::WaitFor([&] { return std::abs(key->Scale().x() - 1.0f) < 1e-5f; }))
        << "the release";
    EXPECT_NEAR(key->Scale().x(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(key->TurnAngle(), 0);

    // Press and release queued together: the release undoes a complete press.
    Button(true);
    Button(false);
    EXPECT_TRUE(test::WaitFor([&] { return launcher->started.size() == 2u; })) << "the click";
    test::WaitFor([&] { return std::abs(key->Scale().x() - 1.0f) < 1e-5f; });
    EXPECT_NEAR(key->Scale().x(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(key->TurnAngle(), 0);
    EXPECT_EQ(launcher->started.size(), 2u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ClickX11, ATouchPressPutsThePointerBackWhereItWas) {
    scene::Object* key = AddKey(1, KeySpec{});
    Settings[Setting::PosMousePointerRespons] = Cell("250");
    form3->CheckBox15->SetChecked(true);
    form1->PosMousePointerResponsTimer1->SetInterval(50);
    form1->PosMousePointerResponsTimer1->SetEnabled(true);

    // The pointer rests on the other monitor, then a touch lands on the key.
    MoveTo({1500, 900});
    EXPECT_TRUE(test::WaitFor(
        [&] { return RegReadInteger(test::kPointerKey, "x", HKEY_CURRENT_USER) == 1500; }));
    form1->PosMousePointerResponsTimer1->SetEnabled(false);
    MoveTo(viewer->mapToGlobal(ScreenOf(key)));
    Button(true);
    Button(false);
    EXPECT_TRUE(test::WaitFor([&] {
        return ctx->state.PressedKey == key && QCursor::pos() == QPoint(1500, 900);
    })) << "the touch is taken and the pointer goes back";
    EXPECT_EQ(ctx->state.PressedKey, key) << "the press picks where the touch was";
    EXPECT_EQ(QCursor::pos(), QPoint(1500, 900));
    EXPECT_EQ(launcher->started.size(), 1u);
}

} // namespace
} // namespace tolvane
