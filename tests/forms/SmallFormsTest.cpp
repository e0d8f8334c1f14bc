/*
 * Checks the smaller forms' fixed layouts and window behaviour without running the program: the
 * text editor's tool bar and memos, the window flags of the collapsed picture and the hint popup,
 * the hint popup showing only while its memo holds text and fitting one line, the move-mode box
 * and its overlay, and labels showing markup as plain text. Each test first calls test::App(),
 * then builds its forms on the stack. Forms that need the main window's popup menus take them from
 * a TForm1 built before them.
 */
#include "forms/TForm1.h"
#include "forms/TForm10.h"
#include "forms/TForm3.h"
#include "forms/TForm4.h"
#include "forms/TForm5.h"
#include "forms/TForm6.h"
#include "forms/TForm7.h"
#include "forms/TForm8.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextDocument>

#include <functional>

#include <QLayout>

#include <cmath>

using namespace tolvane;

TEST(TForm7, ToolBarAndMemos) {
    test::App();
    TForm1 main;
    TForm7 form(main.PopupMenu2);
    EXPECT_EQ(form.windowTitle(), "Tolvane 1.0 - Editor");
    struct Row {
        ui::ToolButton* button;
        const char* name;
        const char* hint;
    } rows[] = {
        {form.ToolButton2, "ToolButton2", "Copy 1"},
        {form.ToolButton4, "ToolButton4", "Paste 1"},
        {form.ToolButton6, "ToolButton6", "Cut 1"},
        {form.ToolButton10, "ToolButton10", "Copy 2"},
        {form.ToolButton12, "ToolButton12", "Paste 2"},
        {form.ToolButton14, "ToolButton14", "Cut 2"},
        {form.ToolButton18, "ToolButton18", "Copy 3"},
        {form.ToolButton20, "ToolButton20", "Paste 3"},
        {form.ToolButton22, "ToolButton22", "Cut 3"},
        {form.ToolButton28, "ToolButton28", "Copy - Main"},
        {form.ToolButton30, "ToolButton30", "Paste - Main"},
        {form.ToolButton32, "ToolButton32", "Cut - Main"},
        {form.ToolButton36, "ToolButton36", "Select All"},
        {form.ToolButton38, "ToolButton38", "Show or Hide the  Memo clipboards."},
        {form.ToolButton41, "ToolButton41", "Resize the Fonts."},
    };
    // In bar order, none takes the focus from the memo.
    int x = -1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.button->objectName(), r.name);
        EXPECT_EQ(r.button->toolTip(), r.hint);
        EXPECT_EQ(r.button->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(r.button->parentWidget(), form.ToolBar1);
        // Activating the layout first makes each button's x current, so the strictly growing x
        // proves the bar order.
        form.ToolBar1->layout()->activate();
        EXPECT_GT(r.button->x(), x);
        x = r.button->x();
    }
    EXPECT_EQ(form.ToolBar1->toolTip(), "-");
    EXPECT_EQ(form.ToolBar1->palette().color(QPalette::Window), QColor(206, 183, 49));

    form.show();
    // Once shown, the bar takes the top 26 pixels of a 728-pixel-wide client area, and Memo1 takes
    // everything below it.
    EXPECT_EQ(form.ToolBar1->geometry(), QRect(0, 0, 728, 26));
    EXPECT_EQ(form.Memo1->geometry(), QRect(0, 26, 728, 944)) << "the memo fills the rest";
    EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form.Memo1->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.Memo1->Lines().Count(), 0);
    EXPECT_TRUE(form.Memo2->isHidden());
    struct Clip {
        ui::Memo* memo;
        int n;
        int left;
    } clips[] = {{form.Memo3, 1, 11}, {form.Memo4, 2, 132}, {form.Memo5, 3, 252}};
    for (const auto& c : clips) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(c.memo->geometry(), QRect(c.left, 32, 104, 50));
        EXPECT_TRUE(c.memo->isVisible());
        EXPECT_EQ(c.memo->Lines()[0], "Clipboard " + std::to_string(c.n));
        EXPECT_EQ(c.memo->toolTip().toStdString(),
                  "Clipboard " + std::to_string(c.n) + " - you can double click for full screen. ");
    }
    // The clipboards lie above the main memo.
    const auto children = form.children();
    // Memo3 comes after Memo1 among the children, so it is drawn above the main memo.
    EXPECT_GT(children.indexOf(form.Memo3), children.indexOf(form.Memo1));
}

TEST(SmallForms, CollapsedPictureAndHintPopup) {
    test::App();
    TForm6 picture;
    TForm8 popup;
    for (QWidget* w : {(QWidget*)&picture, (QWidget*)&popup}) {
        EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(w->isHidden());
    }
    EXPECT_EQ(picture.Timer1->Interval(), 1000);
    EXPECT_FALSE(picture.Timer1->Enabled());
    // Timer1 starts disabled and runs only after StartInitialTimers.
    picture.StartInitialTimers();
    EXPECT_TRUE(picture.Timer1->Enabled());
    EXPECT_TRUE(picture.Image2->hasScaledContents());

    EXPECT_EQ(popup.size(), QSize(260, 82));
    // The window opacity is 200 of 255, within 0.01.
    EXPECT_NEAR(popup.windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_EQ(popup.Label1->Caption(), "");
    EXPECT_EQ(popup.Label2->Caption(), "");
    EXPECT_EQ(popup.Memo1->Text(), "");
    EXPECT_TRUE(popup.Memo1->isReadOnly());
    EXPECT_EQ(popup.Memo1->geometry(), QRect(0, 0, 260, 82)) << "the memo covers the labels";
}

// The popup is on screen only while it has been asked to show and its memo holds text. A text that
// arrives while it is hidden does not show it, and after the last show ShowAsked stays true.
TEST(SmallForms, HintPopupIsOnTheScreenOnlyWithAText) {
    test::App();
    TForm8 popup;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    const Step steps[] = {
        {"shown while empty: it waits", [&] { popup.show(); }, false},
        {"a text comes: it appears", [&] { popup.Memo1->SetText(" a 1 red\r\n"); }, true},
        {"the text goes: it goes", [&] { popup.Memo1->Lines().Clear(); }, false},
        {"the next text brings it back", [&] { popup.Memo1->SetText(" a 2 blue\r\n"); }, true},
        {"hidden", [&] { popup.hide(); }, false},
        {"a text while hidden keeps it hidden", [&] { popup.Memo1->SetText(" a 3\r\n"); }, false},
        {"shown with a text", [&] { popup.show(); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(popup.isVisible(), s.shown);
    }
    EXPECT_TRUE(popup.ShowAsked());
}

TEST(SmallForms, HintPopupFitsOneLineWithoutScrollBars) {
    test::App();
    TForm8 popup;
    popup.Memo1->SetText(" a 12 Play the intro\r\n");
    // At 20 pixels high, only a frameless, margin-free memo with no scroll bars lets its viewport
    // cover the whole 260 by 20.
    popup.resize(260, 20); // one line
    popup.show();
    EXPECT_EQ(popup.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(popup.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(popup.Memo1->verticalScrollBar()->isVisible());
    EXPECT_EQ(popup.Memo1->frameWidth(), 0);
    EXPECT_EQ(popup.Memo1->document()->documentMargin(), 0);
    EXPECT_EQ(popup.Memo1->viewport()->geometry(), QRect(0, 0, 260, 20));
}

TEST(SmallForms, MoveModeWindows) {
    test::App();
    TForm4 box;
    EXPECT_EQ(box.windowTitle(), "Move modus");
    EXPECT_EQ(box.size(), QSize(372, 233));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(box.Panel1->geometry(), QRect(152, 80, 80, 48));
    EXPECT_EQ(box.RadioButton1->pos(), QPoint(8, 16));
    EXPECT_EQ(box.RadioButton2->pos(), QPoint(40, 16));
    EXPECT_TRUE(box.RadioButton1->Checked());
    EXPECT_FALSE(box.RadioButton2->Checked());
    EXPECT_EQ(box.Label1->Caption(), "push left mouse button = move window");
    EXPECT_EQ(box.Label2->Caption(), "push right mouse button = resize window");
    EXPECT_EQ(box.Label3->Caption(), "push double click close window");
    EXPECT_EQ(box.Label3->pos(), QPoint(104, 200));

    TForm5 overlay;
    EXPECT_TRUE(overlay.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(overlay.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_NEAR(overlay.windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_EQ(overlay.palette().color(QPalette::Window), QColor(0, 255, 0));
    // The overlay is a bare green window with no child controls.
    EXPECT_TRUE(overlay.findChildren<QWidget*>().isEmpty());
}

// Hint texts and other captions come from scripts through the registry: markup in them is
// shown as the characters it is, in every window's labels.
TEST(SmallForms, LabelsShowMarkupAsWritten) {
    test::App();
    TForm1 main;
    TForm8 popup;
    TForm3 design(main.PopupMenu2);
    TForm10 editor(main.PopupMenu2, main.PopupMenu3);
    // A tag and an image reference, so a rich-text label would change the text or try to load a
    // picture.
    const std::string markup = "<b>bold</b><img src=\"/nonexistent.png\">";
    struct Row {
        const char* what;
        QWidget* form;
    } rows[] = {
        {"hint popup", &popup},
        {"design window", &design},
        {"command editor", &editor},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int texts = 0;
        for (QLabel* shown : r.form->findChildren<QLabel*>()) {
            // Picture holders are labels too; they show no text.
            auto* label = dynamic_cast<ui::Label*>(shown);
            if (!label)
                continue;
            ++texts;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->Caption();
        }
        // Each form must have at least one text label, so the check above cannot pass with nothing
        // checked.
        EXPECT_GT(texts, 0);
    }
    popup.Label2->SetCaption(markup);
    EXPECT_EQ(popup.Label2->Caption(), markup);
    // The size hint is at least the markup's own width, so the tags take room as characters rather
    // than being dropped.
    EXPECT_GE(popup.Label2->sizeHint().width(),
              popup.Label2->fontMetrics().horizontalAdvance(QString::fromStdString(markup)))
        << "the tags take their room as text";
}
