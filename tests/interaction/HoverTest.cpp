// The pointer over the view without the left button: the hint popup shows the hovered key's
// group, number and hint text and takes a height by its lines; off every key it is emptied;
// every move places the popup and the menu panel and brings a collapsed window back.
#include "HoverFixture.h"

#include "platform/registry/RegStore.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using test::KeySpec;

class Hover : public test::HoverFixture {
protected:
    // Key 12 in group a at the centre of the view, with keys 1 to 11 elsewhere.
    scene::Object* AddKey12() {
        for (int k = 1; k <= 11; ++k) {
            KeySpec far;
            far.x = 50; // out of sight
            AddKey(k, far);
        }
        return AddKey(12, KeySpec{});
    }
    static std::string Lines(int n) {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
        return text;
    }
};

TEST_F(Hover, AHoveredKeyShowsItsGroupNumberAndHintSizedByItsLines) {
    struct Row {
        const char* what;
        std::optional<std::string> hint; // nullopt: no value in the registry
        std::string firstLine;
        int height;
    } rows[] = {
        {"one line", "Opens the mail", " a 12 Opens the mail", 20},
        {"no hint text", std::nullopt, " a 12 ", 20},
        {"69 lines", Lines(69), " a 12 line 1", 1380},
        {"100 lines", Lines(100), " a 12 line 1", 1400},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Rebuild();
        RegDeleteKey(std::string(test::kClickSetKey) + "\\KeyHintText", HKEY_CURRENT_USER);
        if (r.hint)
            RegWriteString(std::string(test::kClickSetKey) + "\\KeyHintText", "12", *r.hint,
                           HKEY_CURRENT_USER);
        scene::Object* key = AddKey12();
        Move(ScreenOf(key));
        EXPECT_EQ(ctx->state.PressedKey, key);
        EXPECT_EQ(form8->Memo1->Lines()[0], r.firstLine);
        EXPECT_EQ(form8->Label1->Caption(), "a 12");
        EXPECT_EQ(form8->Label2->Caption(), r.hint.value_or(""));
        EXPECT_EQ(form8->height(), r.height);
        EXPECT_EQ(processed, 1) << "pending events run once per hover";
    }
}

TEST_F(Hover, MovingOffEveryKeyEmptiesTheHintAndAHeldButtonLeavesIt) {
    RegWriteString(std::string(test::kClickSetKey) + "\\KeyHintText", "1", "Mail",
                   HKEY_CURRENT_USER);
    scene::Object* key = AddKey(1, KeySpec{});
    Move(ScreenOf(key));
    ASSERT_EQ(form8->Memo1->Text(), " a 1 Mail\r\n");

    // A drag does not touch the hint, wherever the pointer goes.
    DragTo({2, 2});
    EXPECT_EQ(form8->Memo1->Text(), " a 1 Mail\r\n");
    EXPECT_EQ(ctx->state.PressedKey, key);

    Move({2, 2});
    EXPECT_EQ(ctx->state.PressedKey, nullptr);
    EXPECT_EQ(form8->Memo1->Text(), "");
    EXPECT_EQ(form8->Label1->Caption(), "");
    EXPECT_EQ(form8->Label2->Caption(), "");
}

TEST_F(Hover, AnObjectThatIsNoKeyLeavesTheShownHint) {
    scene::Object* key = AddKey(1, KeySpec{});
    Move(ScreenOf(key));
    const std::string shown = form8->Memo1->Text();
    scene::Object* other = mainScene->GLDummyCube1->AddNew<scene::Plane>("GLPlane1");
    other->SetPosition({3, 0, 0});
    Move(ScreenOf(other));
    EXPECT_EQ(ctx->state.PressedKey, other);
    EXPECT_EQ(form8->Memo1->Text(), shown);
    EXPECT_EQ(form8->Label1->Caption(), "lane1") << "the name without its first three characters";
    EXPECT_TRUE(messages.empty());
}

TEST_F(Hover, EveryMovePlacesTheHintBesideThePointerAndSetsTheMenuPanel) {
    struct Row {
        const char* what;
        int pointerX; // the pointer's x on the screen, as the move reports it
        const char* pin;
        int hintLeft; // relative to the main window
        int panelHeight;
    } rows[] = {
        {"pointer away from the right edge", 1000, "1", 30, 85},
        {"pointer near the right edge", 1800, "0", 30 - 200, 17},
        {"pointer exactly 200 from the edge", 1720, "0", 30, 17},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Rebuild();
        form1->setGeometry(100, 50, 400, 300);
        Settings[Setting::PinShowmenu] = Cell(r.pin);
        Move({30, 40}, Qt::NoButton, QPoint(r.pointerX, 500));
        EXPECT_EQ(form8->pos(), QPoint(100 + r.hintLeft, 50 + 40 + 20));
        EXPECT_EQ(form1->Panel3->height(), r.panelHeight);
        // A drag places them as well.
        Move({35, 45}, Qt::LeftButton, QPoint(r.pointerX, 505));
        EXPECT_EQ(form8->pos(), QPoint(100 + r.hintLeft + 5, 50 + 45 + 20));
    }
}

TEST_F(Hover, TheFirstMoveBringsACollapsedWindowBackAndTheNextTicksAutoHide) {
    // Expanded box 100,50 300x200; collapsed box at left 10 (the click's settings line).
    form1->setGeometry(10, 10, 40, 40);
    form1->CheckBox4->SetChecked(false);
    Move({5, 5});
    EXPECT_EQ(form1->geometry(), QRect(100, 50, 300, 200));
    EXPECT_EQ(rearm, 1);
    EXPECT_FALSE(form1->CheckBox4->Checked());
    Move({6, 6});
    EXPECT_TRUE(form1->CheckBox4->Checked());

    // In idle mode the window stays where it is.
    Rebuild();
    Settings[Setting::IdleModus] = Cell("1");
    form1->setGeometry(10, 10, 40, 40);
    Move({5, 5});
    EXPECT_EQ(form1->geometry(), QRect(10, 10, 40, 40));
    EXPECT_EQ(rearm, 0);
}

TEST_F(Hover, OnlyAWindowOnItsWholeCollapsedBoxReArmsAutoHideAndNeverInDesignOrMoveMode) {
    // The expanded box is 100,50 300x200 (the click's settings line).
    const QRect expanded(100, 50, 300, 200);
    struct Row {
        const char* what;
        QRect collapsed;
        QRect window; // where the window sits before the moves
        bool pending; // a re-arm left pending by the collapsed picture
        bool returns; // outside design and move mode: back on the expanded box and re-armed
    } rows[] = {
        {"shared left edge", {100, 300, 40, 40}, expanded, false, false},
        {"shared top edge", {10, 50, 40, 40}, expanded, false, false},
        {"shared left and top", {100, 50, 40, 40}, expanded, false, false},
        {"identical boxes", expanded, expanded, false, false},
        {"collapsed for real", {10, 10, 40, 40}, {10, 10, 40, 40}, false, true},
        {"a pending re-arm", {100, 300, 40, 40}, expanded, true, true},
    };
    enum class Mode { Off, Design, MoveBoxes };
    for (const Row& r : rows) {
        for (Mode mode : {Mode::Off, Mode::Design, Mode::MoveBoxes}) {
            SCOPED_TRACE(std::string(r.what) + (mode == Mode::Off      ? ""
                                                : mode == Mode::Design ? ", design mode"
                                                                       : ", move mode"));
            Rebuild();
            Settings[Setting::MinWindowLeft] = Cell(r.collapsed.x());
            Settings[Setting::MinWindowTop] = Cell(r.collapsed.y());
            Settings[Setting::MinWindowWidth] = Cell(r.collapsed.width());
            Settings[Setting::MinWindowHeight] = Cell(r.collapsed.height());
            form1->CheckBox2->SetChecked(mode == Mode::Design);
            form1->CheckBox3->SetChecked(mode == Mode::MoveBoxes);
            form1->CheckBox4->SetChecked(false);
            form1->setGeometry(r.window);
            rearm = r.pending ? 1 : 0;
            Move({5, 5});
            Move({6, 6});
            Move({7, 7});
            EXPECT_EQ(form1->geometry(), expanded) << "a collapsed window comes back in every mode";
            EXPECT_EQ(form1->CheckBox4->Checked(), r.returns && mode == Mode::Off);
            if (mode != Mode::Off) {
                EXPECT_EQ(rearm, 0) << "nothing stays pending for later";
            }
        }
    }
}

} // namespace
} // namespace tolvane
