/*
 * Checks the ui controls that wrap Qt widgets: change handlers run only when a value really
 * changes, handler errors become messages when the toolkit ran the handler but reach code that set
 * a control directly, alignment fills and restores geometry, texts cross as byte strings, and
 * Image keeps its picture when a load fails. Each test calls test::App before making widgets, and
 * puts its controls under a parent on the stack, which deletes them with it.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Align.h"
#include "platform/ui/Messages.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <stdexcept>

using namespace tolvane;

TEST(Controls, ChangeHandlerRunsOnlyOnARealChange) {
    test::App();
    QWidget parent;
    auto* box = new ui::CheckBox("S", &parent);
    auto* bar = new ui::ScrollBar(&parent);
    bar->setRange(0, 10);
    auto* radioA = new ui::RadioButton("a", &parent);
    auto* radioB = new ui::RadioButton("b", &parent);
    int boxCalls = 0, barCalls = 0, aCalls = 0, bCalls = 0;
    box->OnChange = [&] { ++boxCalls; };
    bar->OnChange = [&] { ++barCalls; };
    radioA->OnChange = [&] { ++aCalls; };
    radioB->OnChange = [&] { ++bCalls; };

    // Expected counts are running totals, so a row that adds nothing to a column proves that its
    // step ran no handler.
    struct Step {
        const char* what;
        std::function<void()> act;
        int box, bar, a, b; // handler calls expected so far
    } steps[] = {
        {"box to its own state", [&] { box->SetChecked(false); }, 0, 0, 0, 0},
        {"box ticked by code", [&] { box->SetChecked(true); }, 1, 0, 0, 0},
        {"box ticked again", [&] { box->SetChecked(true); }, 1, 0, 0, 0},
        {"box clicked", [&] { box->click(); }, 2, 0, 0, 0},
        {"bar to its own position", [&] { bar->SetPosition(0); }, 2, 0, 0, 0},
        {"bar moved by code", [&] { bar->SetPosition(4); }, 2, 1, 0, 0},
        {"bar clamped to the same end", [&] { bar->SetPosition(40); }, 2, 2, 0, 0},
        {"bar past its end again", [&] { bar->SetPosition(50); }, 2, 2, 0, 0},
        {"radio a checked", [&] { radioA->SetChecked(true); }, 2, 2, 1, 0},
        {"radio b checked unchecks a", [&] { radioB->SetChecked(true); }, 2, 2, 2, 1},
        {"radio b checked again", [&] { radioB->SetChecked(true); }, 2, 2, 2, 1},
        {"radio b unchecked by code", [&] { radioB->SetChecked(false); }, 2, 2, 2, 2},
    };
    // Range 0..10: position 40 clamps to 10, a change from 4 and one call; 50 clamps to 10 again,
    // no change and no call.
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(boxCalls, s.box) << s.what;
        EXPECT_EQ(barCalls, s.bar) << s.what;
        EXPECT_EQ(aCalls, s.a) << s.what;
        EXPECT_EQ(bCalls, s.b) << s.what;
    }
    // Unchecking radio b by code leaves neither radio checked, and each unchecking ran its own
    // handler.
    EXPECT_EQ(bar->Position(), 10);
    EXPECT_FALSE(radioA->Checked());
    EXPECT_FALSE(radioB->Checked());
}

// A toolkit-run handler, here the box's or the bar's, turns an escaping error into one message;
// code outside any handler gets the exception itself.
TEST(Controls, HandlerErrorsBecomeMessagesOrReachTheCodeThatSetTheControl) {
    test::App();
    std::vector<std::string> messages;
    SetMessageHook([&](const std::string&, const std::string& text) { messages.push_back(text); });
    QWidget parent;
    auto* box = new ui::CheckBox("D", &parent);
    auto* bar = new ui::ScrollBar(&parent);
    box->OnChange = [] { throw std::runtime_error("error, nr"); };
    bool caught = false;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> messages; // recorded by the end of the case
        bool caught;                       // the outer handler saw the error
    } cases[] = {
        {"a click: the toolkit runs the handler", [&] { box->click(); }, {"error, nr"}, false},
        {"a handler sets the box and lets the error go",
         [&] {
             // Each case replaces the bar's handler; a single step moves the bar, a real change,
             // so the toolkit runs it, and the box's error passes through it.
             bar->OnChange = [&] { box->SetChecked(!box->Checked()); };
             bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); // as a user would
         },
         {"error, nr"},
         false},
        {"a handler sets the box and catches the error",
         [&] {
             // Catching the error inside the outer handler leaves nothing for the toolkit to
             // report, so no message is recorded.
             bar->OnChange = [&] {
                 try {
                     box->SetChecked(!box->Checked());
                 } catch (const std::runtime_error&) {
                     caught = true;
                 }
             };
             bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         },
         {},
         true},
        {"a handler that a change handler's modal loop runs reports its own error",
         [&] {
             auto* other = new ui::CheckBox("M", &parent);
             // RunGuarded reports "inner" itself, so SetChecked from test code sees no exception.
             other->OnChange = [] { ui::RunGuarded([] { throw std::runtime_error("inner"); }); };
             EXPECT_NO_THROW(other->SetChecked(true));
         },
         {"inner"},
         false},
        {"a direct call", [&] { EXPECT_THROW(box->OnChange(), std::runtime_error); }, {}, false},
        {"code outside any handler",
         [&] { EXPECT_THROW(box->SetChecked(!box->Checked()), std::runtime_error); },
         {},
         false},
        {"a guarded callable",
         [&] { ui::GuardHandler([](int n) { throw std::out_of_range(std::to_string(n)); })(7); },
         {"7"},
         false},
        {"not an exception class",
         [&] { ui::RunGuarded([] { throw 42; }); },
         {"error, unknown failure"},
         false},
    };
    for (const auto& c : cases) {
        // Both records are reset so each case is judged on its own messages and catch.
        messages.clear();
        caught = false;
        c.act();
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(caught, c.caught) << c.what;
    }
    // The hook is cleared because it writes into a local vector that dies with this test.
    SetMessageHook({});
}

// Top keeps the bar's height of 26 at the parent's full width; Client takes the rest, 300 by 200 -
// 26 = 174, and follows the 400 by 300 resize to 400 by 274.
TEST(Controls, AlignClientFillsAndNoneRestores) {
    test::App();
    QWidget parent;
    parent.resize(300, 200);
    parent.show(); // a hidden window hears of its resize only when it shows
    auto* bar = new QWidget(&parent);
    ui::Place(bar, 5, 5, 50, 26);
    auto* memo = new QWidget(&parent);
    ui::Place(memo, 11, 32, 104, 50);
    ui::SetAlign(bar, ui::Align::Top);
    ui::SetAlign(memo, ui::Align::Client);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 300, 26));
    EXPECT_EQ(memo->geometry(), QRect(0, 26, 300, 174));
    parent.resize(400, 300);
    EXPECT_EQ(memo->geometry(), QRect(0, 26, 400, 274));
    // None puts back the geometry set by Place before alignment.
    ui::SetAlign(memo, ui::Align::None);
    EXPECT_EQ(memo->geometry(), QRect(11, 32, 104, 50));
}

// Bytes above 0x7F that are not valid UTF-8 must come back unchanged from both Edit and Label.
TEST(Controls, TextsCrossAsLatin1) {
    test::App();
    QWidget parent;
    auto* edit = new ui::Edit("", &parent);
    const std::string bytes = "caf\xe9 \xff\x80";
    edit->SetText(bytes);
    EXPECT_EQ(edit->Text(), bytes);
    auto* label = new ui::Label("x", &parent, 3, 4);
    label->SetCaption(bytes);
    EXPECT_EQ(label->Caption(), bytes);
    EXPECT_EQ(label->pos(), QPoint(3, 4));
}

TEST(Controls, ImageLoadsAPictureFileOrKeepsItsPicture) {
    test::App();
    const std::string dir = ::testing::TempDir();
    // The PNG is encoded in memory and written with std::ofstream, so the file name's bytes reach
    // the file system as they are.
    const std::string good = dir + "/tolvane-image-\xe9.png"; // a name that is not UTF-8
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
        std::ofstream(good, std::ios::binary).write(png.constData(), png.size());
    }
    const std::string bad = dir + "/tolvane-image-bad.png";
    std::ofstream(bad, std::ios::binary) << "not a picture";

    ui::Image image(nullptr);
    EXPECT_TRUE(image.hasScaledContents());
    EXPECT_TRUE(image.LoadFromFile(good));
    EXPECT_EQ(image.Picture().size(), QSize(4, 3));
    // Neither bad content nor a missing file replaces the 4 by 3 picture loaded before.
    EXPECT_FALSE(image.LoadFromFile(bad));
    EXPECT_FALSE(image.LoadFromFile(dir + "/missing.png"));
    EXPECT_EQ(image.Picture().size(), QSize(4, 3));
    std::remove(good.c_str());
    std::remove(bad.c_str());
}
