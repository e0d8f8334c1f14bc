// The design window itself: where it opens, the place it remembers, dragging it by its
// surfaces, its creation and its close box.
#include "interaction/DesignFixture.h"

#include "core/KeyTable.h"

#include <QGuiApplication>
#include <QScreen>

using namespace tolvane;
using namespace tolvane::test;

namespace {

constexpr int32_t M = MissingDword;

} // namespace

TEST(DesignWindowPlace, StoredPlaceOrBesideTheMainWindowsBox) {
    const QSize size(363, 700);
    const std::vector<QRect> one = {QRect(0, 0, 1920, 1080)};
    const std::vector<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QPoint fallback(0, 24);
    struct Case {
        const char* name;
        StoredPlace stored;
        std::optional<int> maxLeft, maxTop;
        std::vector<QRect> screens;
        QPoint expected;
    } cases[] = {
        {"first use, box left of 400", {M, M, M}, 399, 100, one, {409, 80}},
        {"first use, box at 400", {M, M, M}, 400, 100, one, {42, 80}},
        {"box near the top: negative top", {M, M, M}, 100, 10, one, {110, -10}},
        {"stored place", {1, 50, 60}, 399, 100, one, {50, 60}},
        {"stored place partly off the screen", {1, -300, -650}, 399, 100, one, {-300, -650}},
        {"stored place on the second screen", {1, 2500, 100}, 399, 100, two, {2500, 100}},
        {"rememberpos 0", {0, 50, 60}, 399, 100, one, {409, 80}},
        {"Left missing", {1, M, 60}, 399, 100, one, {409, 80}},
        {"Top missing", {1, 50, M}, 399, 100, one, {409, 80}},
        {"off every screen", {1, 2500, 100}, 399, 100, one, {409, 80}},
        {"just beside the screen", {1, 1920, 0}, 399, 100, one, {409, 80}},
        {"no screen known", {1, 50, 60}, 399, 100, {}, {409, 80}},
        {"box left is no number", {M, M, M}, std::nullopt, 100, one, fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesignWindowPlace(c.stored, c.maxLeft, c.maxTop, size, c.screens, fallback),
                  c.expected)
            << c.name;
}

class DesignWindow : public DesignFixture {};

// First use goes beside the box; a hide stores the place; the next creation (the next start of
// the key set) uses it whatever the box says; a stored place that is half missing or off
// every screen falls back to the rule.
TEST_F(DesignWindow, RemembersItsPlaceAcrossCreations) {
    Settings[Setting::MaxWindowLeft] = Cell(399);
    Settings[Setting::MaxWindowTop] = Cell(100);
    CreateDesignWindow();
    EXPECT_EQ(form3->pos(), QPoint(409, 80));
    EXPECT_EQ(ReadPlace("rememberpos"), M) << "creation stores nothing";

    form3->show();
    form3->move(123, 45);
    rec.Clear();
    form3->hide();
    EXPECT_EQ(rec.handlers, std::vector<std::string>{"FormHide"});
    EXPECT_EQ(ReadPlace("rememberpos"), 1);
    EXPECT_EQ(ReadPlace("Left"), 123);
    EXPECT_EQ(ReadPlace("Top"), 45);

    Settings[Setting::MaxWindowLeft] = Cell(600);
    CreateDesignWindow();
    EXPECT_EQ(form3->pos(), QPoint(123, 45));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    RegWriteInteger(kPlaceKey, "Left", screen.right() + 50, HKEY_CURRENT_USER);
    CreateDesignWindow();
    EXPECT_EQ(form3->pos(), QPoint(600 - 363 + 5, 80)) << "off every screen";

    RegWriteInteger(kPlaceKey, "Left", 10, HKEY_CURRENT_USER);
    RegDeleteValue(kPlaceKey, "Top", HKEY_CURRENT_USER);
    CreateDesignWindow();
    EXPECT_EQ(form3->pos(), QPoint(600 - 363 + 5, 80)) << "Top missing";
}

// Also: without a key given, the place goes under the running key set's key.
TEST_F(DesignWindow, AResizeStoresThePlace) {
    KeySetName = "testset";
    DesignLinks links = Links();
    links.keySetKey.clear();
    form3 = std::make_unique<TForm3>(form1->PopupMenu2);
    ctx = SetUpDesignWindow(*form1, *form3, std::move(links));
    form3->move(30, 40);
    form3->show();
    form3->setFixedSize(363, 650);
    test::RunFor(20);
    EXPECT_EQ(ReadPlace("rememberpos"), 1);
    EXPECT_EQ(ReadPlace("Left"), 30);
    EXPECT_EQ(ReadPlace("Top"), 40);
}

// Creation empties the key-hide range, sets the key range to 1..1 and ticks Borderless,
// Showmenu and Showhint from the settings, running their handlers: a borderless key set loses
// its frame at that moment.
TEST_F(DesignWindow, CreationTicksTheBoxesOfTheSettings) {
    Settings[Setting::MaxWindowLeft] = Cell(10);
    Settings[Setting::MaxWindowTop] = Cell(30);
    Settings[Setting::BorderLess] = Cell(1);
    Settings[Setting::ShowMenu] = Cell("1");
    Settings[Setting::ShowHint] = Cell(0);
    form3 = std::make_unique<TForm3>(form1->PopupMenu2);
    form3->Edit20->SetText("4");
    form3->Edit2->SetText("9");
    ctx = SetUpDesignWindow(*form1, *form3, Links());
    EXPECT_EQ(rec.handlers,
              (std::vector<std::string>{"FormCreate", "CheckBox5Change", "CheckBox6Change"}));
    EXPECT_TRUE(form3->CheckBox5->Checked());
    EXPECT_TRUE(form3->CheckBox6->Checked());
    EXPECT_FALSE(form3->CheckBox7->Checked());
    for (QWidget* p : {form1->Panel4, form1->Panel5, form1->Panel6, form1->Panel7})
        EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(form3->Edit20->Text(), "");
    EXPECT_EQ(form3->Edit21->Text(), "");
    EXPECT_EQ(form3->Edit1->Text(), "1");
    EXPECT_EQ(form3->Edit2->Text(), "1");
    EXPECT_TRUE(form3->Edit19->isHidden());
}

// Pressing the left or right button on a drag surface takes the anchor; moving with a button
// held moves the window by the pointer's offset from it, twice with both buttons.
TEST_F(DesignWindow, DraggingItsSurfacesMovesTheWindow) {
    CreateDesignWindow();
    TForm3& f = *form3;
    auto args = [](Qt::MouseButton button, Qt::MouseButtons held, int x, int y) {
        return ui::MouseArgs{button, held, Qt::NoModifier, x, y};
    };
    const Qt::MouseButtons none;
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
    struct Case {
        const char* name;
        ui::Event<const ui::MouseArgs&>* press; // null: no press first
        Qt::MouseButton button;
        ui::Event<const ui::MouseArgs&>* move;
        Qt::MouseButtons held;
        QPoint moved;
    } cases[] = {
        {"Panel4, left",
         &f.Panel4->OnMouseDown,
         Qt::LeftButton,
         &f.Panel4->OnMouseMove,
         Qt::LeftButton,
         {5, 3}},
        {"Panel3, right",
         &f.Panel3->OnMouseDown,
         Qt::RightButton,
         &f.Panel3->OnMouseMove,
         Qt::RightButton,
         {5, 3}},
        {"Panel1, both",
         &f.Panel1->OnMouseDown,
         Qt::LeftButton,
         &f.Panel1->OnMouseMove,
         both,
         {10, 6}},
        {"movekey",
         &f.movekey->OnMouseDown,
         Qt::LeftButton,
         &f.movekey->OnMouseMove,
         Qt::LeftButton,
         {5, 3}},
        {"resizekey",
         &f.resizekey->OnMouseDown,
         Qt::LeftButton,
         &f.resizekey->OnMouseMove,
         Qt::LeftButton,
         {5, 3}},
        {"turnkey",
         &f.turnkey->OnMouseDown,
         Qt::LeftButton,
         &f.turnkey->OnMouseMove,
         Qt::LeftButton,
         {5, 3}},
        {"cam", &f.cam->OnMouseDown, Qt::LeftButton, &f.cam->OnMouseMove, Qt::LeftButton, {5, 3}},
        {"GroupBox2",
         &f.GroupBox2->OnMouseDown,
         Qt::LeftButton,
         &f.GroupBox2->OnMouseMove,
         Qt::LeftButton,
         {5, 3}},
        {"GroupBox4",
         &f.GroupBox4->OnMouseDown,
         Qt::LeftButton,
         &f.GroupBox4->OnMouseMove,
         Qt::LeftButton,
         {5, 3}},
        {"no button held",
         &f.Panel4->OnMouseDown,
         Qt::LeftButton,
         &f.Panel4->OnMouseMove,
         none,
         {0, 0}},
        // A middle press takes no anchor: the one of the last press (10, 10) stays.
        {"middle press",
         &f.Panel4->OnMouseDown,
         Qt::MiddleButton,
         &f.Panel4->OnMouseMove,
         Qt::LeftButton,
         {5, 3}},
        // The zoom box has no press handler: it moves with the anchor of the last press.
        {"GroupBox5", nullptr, Qt::NoButton, &f.GroupBox5->OnMouseMove, Qt::LeftButton, {5, 3}},
        // The create panel takes the anchor but does not move the window.
        {"GroupBox6",
         &f.GroupBox6->OnMouseDown,
         Qt::LeftButton,
         &f.GroupBox6->OnMouseMove,
         Qt::LeftButton,
         {0, 0}},
    };
    // Each press is at (10, 10), a middle one at (40, 40); the move at (15, 13).
    f.Panel4->OnMouseDown(args(Qt::LeftButton, Qt::LeftButton, 10, 10));
    for (const Case& c : cases) {
        f.move(200, 100);
        const int at = c.button == Qt::MiddleButton ? 40 : 10;
        if (c.press)
            (*c.press)(args(c.button, Qt::MouseButtons(c.button), at, at));
        (*c.move)(args(Qt::NoButton, c.held, 15, 13));
        EXPECT_EQ(f.pos(), QPoint(200, 100) + c.moved) << c.name;
    }

    // With no press at all since start, the anchor is (0, 0): the window jumps by the offset.
    CreateDesignWindow();
    form3->move(200, 100);
    form3->GroupBox5->OnMouseMove(args(Qt::NoButton, Qt::LeftButton, 7, 9));
    EXPECT_EQ(form3->pos(), QPoint(207, 109));
}

// Closing leaves design mode, puts the main window back on top, stops the label refresh
// until the next paint, hides the create panel and stores the place.
TEST_F(DesignWindow, CloseBoxLeavesDesignMode) {
    CreateDesignWindow();
    int designModeLeft = 0;
    form1->CheckBox2->SetChecked(true);
    form1->CheckBox2->OnChange = [&] { designModeLeft += !form1->CheckBox2->Checked(); };
    Settings.SetFlag(Setting::AlwaysOnTop, false);
    form3->RadioButton3->SetChecked(true);
    form3->show();
    form3->GroupBox6->show();
    form3->move(60, 70);
    test::RunFor(20);
    ASSERT_TRUE(form3->Timer1->Enabled()) << "a paint enables the label refresh";
    rec.Clear();

    form3->close();
    EXPECT_EQ(rec.handlers.front(), "FormClose");
    EXPECT_TRUE(form3->RadioButton21->Checked());
    EXPECT_FALSE(form1->CheckBox2->Checked());
    EXPECT_EQ(designModeLeft, 1);
    EXPECT_EQ(rec.onTop, true);
    EXPECT_FALSE(form3->Timer1->Enabled());
    EXPECT_EQ(Settings.Text(Setting::AlwaysOnTop), "1");
    EXPECT_TRUE(form3->GroupBox6->isHidden());
    EXPECT_TRUE(form3->isHidden());
    EXPECT_EQ(ReadPlace("rememberpos"), 1);
    EXPECT_EQ(ReadPlace("Left"), 60);
    EXPECT_EQ(ReadPlace("Top"), 70);

    // The "D" box already unticked: closing again runs no design-mode handler.
    form3->show();
    form3->close();
    EXPECT_EQ(designModeLeft, 1);
}

TEST_F(DesignWindow, RangeLabelsFollowTheRangeEdits) {
    CreateDesignWindow();
    form3->Edit1->SetText("3");
    form3->Edit2->SetText("17");
    form3->show();
    test::RunFor(400);
    EXPECT_EQ(form3->Label19->Caption(), "3");
    EXPECT_EQ(form3->Label20->Caption(), "17");
}
