// The command editor's windows as real windows under Xvfb with openbox: the collapsed-window
// picture and the key-hint popup appear without taking the focus from the window the user
// works in; the picture stands in for the collapsed main window with its frame and gives way
// to the expanded box; the text editor comes back where the user left it, frame and all.
#include "editor/SmallWindows.h"
#include "core/Settings.h"
#include "editor/TextEditor.h"
#include "platform/window/X11Inspect.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"
#include "support/WaitFor.h"
#include "support/Xdotool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

#include <memory>

using namespace tolvane;
using namespace tolvane::editor;

namespace {

using tolvane::test::App;
using tolvane::test::WaitFor;
using tolvane::test::Xdotool;

// Where the window manager shows a window: its position and size as xdotool reports them.
QString XGeometry(QWidget* w) {
    return Xdotool({"getwindowgeometry", QString::number(w->winId())}).section('\n', 1);
}

void SetSettings(int left, int top, int width, int height, int borderLess) {
    std::vector<std::string> v(SettingCount, "0");
    v[0] = std::to_string(left);
    v[1] = std::to_string(top);
    v[2] = std::to_string(width);
    v[3] = std::to_string(height);
    v[17] = std::to_string(borderLess);
    Settings.Load(v);
}

class SmallWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        main = std::make_unique<TForm1>();
        picture = std::make_unique<TForm6>();
        popup = std::make_unique<TForm8>();
        InstallSmallWindows(*picture, *popup, *main, rearm);
        SetSettings(300, 200, 400, 300, 0);
    }

    // A normal window with a text field that has the keyboard focus.
    std::unique_ptr<QWidget> WorkWindow() {
        auto w = std::make_unique<QWidget>();
        w->setWindowTitle("work");
        w->setGeometry(600, 400, 300, 200);
        auto* edit = new QLineEdit(w.get());
        edit->setFocus();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(WaitFor([&] { return x.ActiveWindow() == w->winId() && edit->hasFocus(); }))
            << "the work window did not get the focus";
        return w;
    }

    x11::Inspector x;
    int rearm = 0;
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TForm6> picture;
    std::unique_ptr<TForm8> popup;
};

TEST_F(SmallWindowsTest, BothAppearWithoutTakingTheFocus) {
    ASSERT_TRUE(x.ok());
    auto work = WorkWindow();
    const QString focus = Xdotool({"getwindowfocus"});
    ASSERT_FALSE(focus.isEmpty());

    struct Case {
        const char* name;
        QWidget* window;
    } cases[] = {{"hint popup", popup.get()}, {"collapsed picture", picture.get()}};
    popup->Memo1->SetText(" a 1 a hint\r\n"); // the popup shows only with a text
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.window->show();
        ASSERT_TRUE(WaitFor([&] { return x.FrameExtents(c.window->winId()).size() == 4; }))
            << "the window manager did not take the window";
        WaitFor([] { return false; }, 300);
        EXPECT_EQ(x.FrameExtents(c.window->winId()), (std::vector<long>{0, 0, 0, 0}));
        EXPECT_EQ(x.AcceptsInput(c.window->winId()), false);
        EXPECT_EQ(Xdotool({"getwindowfocus"}), focus);
        EXPECT_EQ(x.ActiveWindow(), work->winId());
        EXPECT_TRUE(work->isActiveWindow());
    }
    auto opacity = x.Opacity(popup->winId());
    ASSERT_TRUE(opacity.has_value()) << "the popup is translucent";
    EXPECT_NEAR(*opacity / double(0xffffffffu), 200.0 / 255.0, 0.01);
}

TEST_F(SmallWindowsTest, HintPopupStartsHiddenAndEmpty) {
    TForm8 fresh;
    fresh.Label1->SetCaption("A 12");
    fresh.Label2->SetCaption("hint");
    fresh.Memo1->SetText("design text");
    fresh.show();
    FormCreate(fresh);
    EXPECT_TRUE(fresh.isHidden());
    EXPECT_EQ(fresh.Label1->Caption(), "");
    EXPECT_EQ(fresh.Label2->Caption(), "");
    EXPECT_EQ(fresh.Memo1->Text(), "");
    EXPECT_EQ(fresh.Memo1->geometry(), fresh.rect()) << "the memo covers the labels";
}

TEST_F(SmallWindowsTest, CollapsedPictureStandsInForTheMainWindow) {
    QPixmap idle(16, 16);
    idle.fill(Qt::red);
    main->Image2->SetPicture(idle);
    main->setGeometry(50, 60, 120, 80); // the collapsed box
    main->CheckBox4->SetChecked(true);
    int unticked = 0;
    main->CheckBox4->OnChange = [&] { ++unticked; };

    picture->show();
    ASSERT_TRUE(WaitFor([&] { return x.FrameExtents(picture->winId()).size() == 4; }))
        << "the window manager did not take the window";
    // Where the X server has it (the toolkit's own idea of a frameless window's position can
    // lag behind the window manager's notifications).
    EXPECT_EQ(XGeometry(picture.get()), "  Position: 50,60 (screen: 0)\n  Geometry: 120x80");
    EXPECT_EQ(picture->Image2->geometry(), QRect(0, 0, 120, 80));
    EXPECT_EQ(picture->Image2->Picture().toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(main->CheckBox4->Checked());
    EXPECT_EQ(unticked, 1);
    EXPECT_EQ(rearm, 1);
    struct Frame {
        ui::Panel* panel;
        QRect place;
    } frame[] = {{picture->Panel1, {0, 0, 120, 8}},
                 {picture->Panel2, {112, 0, 8, 80}},
                 {picture->Panel3, {0, 72, 120, 8}},
                 {picture->Panel4, {0, 0, 8, 80}}};
    for (const Frame& f : frame) {
        EXPECT_EQ(f.panel->geometry(), f.place);
        EXPECT_TRUE(f.panel->isVisible());
    }

    // BorderLess switched on and off while shown: the frame follows within a second.
    picture->StartInitialTimers();
    SetSettings(300, 200, 400, 300, 1);
    EXPECT_TRUE(WaitFor([&] { return picture->Panel1->isHidden(); }, 1500));
    for (const Frame& f : frame)
        EXPECT_TRUE(f.panel->isHidden());
    SetSettings(300, 200, 400, 300, 0);
    EXPECT_TRUE(WaitFor([&] { return picture->Panel1->isVisible(); }, 1500));
    const auto children = picture->children();
    for (const Frame& f : frame)
        EXPECT_GT(children.indexOf(f.panel), children.indexOf(picture->Image2)) << "above";

    // The pointer on the picture: the expanded box as the settings hold it now.
    SetSettings(310, 220, 420, 330, 0);
    const QPoint at(50 + 60, 60 + 40);
    for (int dx : {0, 1})
        Xdotool({"mousemove", "--sync", QString::number(at.x() + dx), QString::number(at.y())});
    ASSERT_TRUE(WaitFor([&] { return picture->isHidden() && main->isVisible(); }))
        << "the picture did not give way";
    ASSERT_TRUE(WaitFor([&] { return x.FrameExtents(main->winId()).size() == 4; }));
    EXPECT_EQ(XGeometry(main.get()), "  Position: 310,220 (screen: 0)\n  Geometry: 420x330");
}

class EditorPlaceTest : public tolvane::test::TempHive {};

TEST_F(EditorPlaceTest, ComesBackWhereTheUserLeftIt) {
    App();
    x11::Inspector x;
    const std::string keySet = "software\\qtolvane 1.0\\placetest";
    QString moved;
    {
        TForm7 form;
        InstallTextEditor(form, keySet);
        form.show();
        ASSERT_TRUE(WaitFor([&] { return x.FrameExtents(form.winId()).size() == 4; }));
        // The user drags it elsewhere, then design mode ends and it hides.
        Xdotool({"windowmove", "--sync", QString::number(form.winId()), "230", "170"});
        Xdotool({"windowsize", "--sync", QString::number(form.winId()), "640", "480"});
        ASSERT_TRUE(WaitFor([&] { return form.size() == QSize(640, 480); }));
        WaitFor([] { return false; }, 300);
        moved = XGeometry(&form);
        ASSERT_TRUE(moved.contains("Geometry: 640x480")) << qPrintable(moved);
        form.hide();
    }
    TForm7 next;
    InstallTextEditor(next, keySet);
    next.show();
    ASSERT_TRUE(WaitFor([&] { return x.FrameExtents(next.winId()).size() == 4; }));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(XGeometry(&next), moved);
}

} // namespace
