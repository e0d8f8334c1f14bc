// The text editor under a real X server: its tool bar moving text between the key-file memo,
// the system clipboard and the memo clipboards, the show/hide and font-size values, its
// remembered place, and the key-file text passing through its memo unchanged.
#include "editor/TextEditor.h"
#include "core/RegistryPath.h"
#include "editor/CommandEditorToolBar.h"
#include "editor/EditMenu.h"
#include "forms/TForm1.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Align.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>

#include <memory>
#include <optional>

using namespace tolvane;
using namespace tolvane::editor;

namespace {

using tolvane::test::WaitFor;

// The key set that SetUp installs the text editor under. kPlace is the subkey of it where the
// editor's window place is stored, and FirstUsePlaceThenTheRememberedOne reads that place back
// from there.
const std::string kKeySet = "software\\qtolvane 1.0\\editortest";
const std::string kPlace = kKeySet + "\\PosWindow\\EditorWindow";

// Goes through ui::ToBytes, so the system clipboard can be compared with the same byte strings the
// tests put into the memos.
std::string ClipboardText() {
    return ui::ToBytes(QGuiApplication::clipboard()->text());
}
void SetClipboardText(const std::string& bytes) {
    QGuiApplication::clipboard()->setText(ui::FromBytes(bytes));
}

// Selects `part` of the memo's text (its first occurrence); leaves the caret at its end.
void Select(ui::Memo* memo, const std::string& part) {
    // When the part is missing, ASSERT_GE leaves only this helper and prints the part. The calling
    // test then goes on with the memo's old selection.
    const int at = memo->toPlainText().indexOf(ui::FromBytes(part));
    ASSERT_GE(at, 0) << part;
    QTextCursor c = memo->textCursor();
    // The anchor is set at the start and the caret moved to the end with KeepAnchor, so the
    // selected range runs forward and the caret sits after it.
    c.setPosition(at);
    c.setPosition(at + static_cast<int>(part.size()), QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
}

// Moves the caret without selecting anything, so a following paste inserts at that point rather
// than replacing text.
void CaretTo(ui::Memo* memo, int position) {
    QTextCursor c = memo->textCursor();
    c.setPosition(position);
    memo->setTextCursor(c);
}

// Sends press, release, double-click and release, in that order, straight to the viewport at (10,
// 10). sendEvent delivers each one synchronously, so the memo has already reacted when this
// returns.
void DoubleClick(ui::Memo* memo) {
    const QPointF at(10, 10);
    QWidget* target = memo->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QApplication::sendEvent(target, &dbl);
    QApplication::sendEvent(target, &release);
}

// Reads a DWORD from HKEY_CURRENT_USER. It returns nullopt when the value is absent, so a test can
// tell "never written" apart from 0.
std::optional<int> Stored(const std::string& key, const std::string& name) {
    RegValue v;
    if (!RegQueryValue(key, name, v, HKEY_CURRENT_USER))
        return std::nullopt;
    return static_cast<int>(v.dword);
}

// TempHive gives each test its own registry. The main window is built first because the text
// editor takes its PopupMenu2; the editor is then installed under kKeySet, and the command editor
// gets its tool bar.
class TextEditorTest : public test::TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        test::App();
        main = std::make_unique<TForm1>();
        form = std::make_unique<TForm7>(main->PopupMenu2);
        InstallTextEditor(*form, kKeySet);
        quib = std::make_unique<TForm10>();
        InstallCommandEditorToolBar(*quib);
    }
    // Tears down in the reverse order of SetUp: the editors before the main window whose menu the
    // text editor holds, and all of them before the temporary hive goes.
    void TearDown() override {
        quib.reset();
        form.reset();
        main.reset();
        TempHive::TearDown();
    }
    ui::Memo* Clip(int n) { return TextEditorMemos(*form).Clipboard(n); }

    std::unique_ptr<TForm1> main;
    std::unique_ptr<TForm7> form;
    std::unique_ptr<TForm10> quib; // the command editor
};

// For each of the three memo clipboards in both editors, with copy and then with cut, this checks
// what lands in the clipboard memo, on the system clipboard and in the main memo. It then checks
// that Paste n brings clipboard n's text back.
TEST_F(TextEditorTest, ClipboardMemosRoundTripInBothEditors) {
    struct Case {
        const char* editor;
        ClipboardMemos memos;
        int n;
        ui::ToolButton* copy;
        ui::ToolButton* cut;
        ui::ToolButton* paste;
    };
    const ClipboardMemos text = TextEditorMemos(*form);
    const ClipboardMemos script = CommandEditorMemos(*quib);
    const Case cases[] = {
        {"text", text, 1, form->ToolButton2, form->ToolButton6, form->ToolButton4},
        {"text", text, 2, form->ToolButton10, form->ToolButton14, form->ToolButton12},
        {"text", text, 3, form->ToolButton18, form->ToolButton22, form->ToolButton20},
        {"script", script, 1, quib->ToolButton1, quib->ToolButton3, quib->ToolButton2},
        {"script", script, 2, quib->ToolButton10, quib->ToolButton14, quib->ToolButton12},
        {"script", script, 3, quib->ToolButton18, quib->ToolButton22, quib->ToolButton20},
    };
    form->show();
    quib->show();
    for (const Case& c : cases) {
        for (bool cut : {false, true}) {
            SCOPED_TRACE(std::string(c.editor) + " " + std::to_string(c.n) +
                         (cut ? " cut" : " copy"));
            ui::Memo* main = c.memos.main;
            ui::Memo* clip = c.memos.Clipboard(c.n);
            // Line ends are CRLF. Only the middle line is selected, without its line end, so
            // clipboard n gets exactly that text plus the CRLF that Text() reports after a last
            // line. A cut leaves an empty middle line behind.
            main->SetText("first line\r\nabc \xE9t\xE9\r\nlast\r\n");
            main->setFocus();
            Select(main, "abc \xE9t\xE9");
            (cut ? c.cut : c.copy)->click();
            EXPECT_EQ(clip->Text(), "abc \xE9t\xE9\r\n") << "exactly the selection";
            EXPECT_EQ(ClipboardText(), "abc \xE9t\xE9");
            EXPECT_EQ(main->Text(), cut ? "first line\r\n\r\nlast\r\n"
                                        : "first line\r\nabc \xE9t\xE9\r\nlast\r\n");

            // Another program changes the system clipboard; Paste n brings clipboard n's text.
            SetClipboardText("from elsewhere");
            // A fresh "xy" with the caret at 1, so the paste must land between x and y.
            main->SetText("xy");
            CaretTo(main, 1);
            c.paste->click();
            EXPECT_EQ(main->Text(), "xabc \xE9t\xE9y\r\n") << "inserted at the caret";
            // Paste n also puts clipboard n's text back on the system clipboard, replacing "from
            // elsewhere".
            EXPECT_EQ(ClipboardText(), "abc \xE9t\xE9") << "clipboard n's text stays there";
            EXPECT_EQ(clip->Text(), "abc \xE9t\xE9\r\n");
            for (int other = 1; other <= 3; ++other) {
                if (other != c.n) {
                    EXPECT_EQ(c.memos.Clipboard(other)->Text(),
                              "Clipboard " + std::to_string(other) + "\r\n");
                }
            }
            // Puts clipboard n's starting text back, so the next cases' checks on the other two
            // memos still hold.
            clip->SetText("Clipboard " + std::to_string(c.n));
        }
    }
}

TEST_F(TextEditorTest, ActionsFollowTheFocusAndTheMainMemo) {
    form->show();
    // Copy 1 copies from the control that has the focus: here clipboard 2.
    form->Memo1->SetText("main text");
    // Copy 1 reads from whichever control has the focus, so focusing clipboard 2 makes it the
    // source.
    Clip(2)->setFocus();
    Select(Clip(2), "Clipboard 2");
    form->ToolButton2->click();
    EXPECT_EQ(Clip(1)->Text(), "Clipboard 2\r\n");

    // Paste n replaces the main memo's selection.
    form->Memo1->setFocus();
    Select(form->Memo1, "text");
    form->ToolButton4->click();
    EXPECT_EQ(form->Memo1->Text(), "main Clipboard 2\r\n");

    // An empty clipboard memo pastes nothing and leaves the system clipboard alone.
    Clip(3)->clear();
    SetClipboardText("outside");
    form->ToolButton20->click();
    EXPECT_EQ(form->Memo1->Text(), "main Clipboard 2\r\n");
    EXPECT_EQ(ClipboardText(), "outside");

    // Select all, Cut main, Paste main, Copy main.
    form->ToolButton36->click();
    EXPECT_EQ(form->Memo1->textCursor().selectedText(), "main Clipboard 2");
    form->ToolButton32->click();
    EXPECT_EQ(form->Memo1->Text(), "");
    EXPECT_EQ(ClipboardText(), "main Clipboard 2");
    form->ToolButton30->click();
    form->ToolButton30->click();
    EXPECT_EQ(form->Memo1->Text(), "main Clipboard 2main Clipboard 2\r\n");
    // The selection spans the join between the two pasted copies, so Copy main (28) is seen
    // copying exactly the selected range.
    Select(form->Memo1, "2main");
    form->ToolButton28->click();
    EXPECT_EQ(ClipboardText(), "2main");

    // The main window's edit menu acts on the control whose menu opened.
    InstallEditMenu(*main);
    form->activateWindow(); // a right click comes to an active window and focuses its control
    Clip(1)->setFocus();
    // Focus moves between windows asynchronously under X, so the test waits until clipboard 1
    // really has it.
    ASSERT_TRUE(WaitFor([&] { return Clip(1)->hasFocus(); }));
    Select(Clip(1), "Clip");
    // Emitting aboutToShow stands in for the menu opening over the focused control. Cut
    // (MenuItem5) takes "Clip" from clipboard 1, and Paste (MenuItem7) puts it back at the caret,
    // which the cut left at the start.
    emit main->PopupMenu2->aboutToShow();
    main->MenuItem5->trigger();
    EXPECT_EQ(Clip(1)->Text(), "board 2\r\n");
    EXPECT_EQ(ClipboardText(), "Clip");
    main->MenuItem7->trigger();
    EXPECT_EQ(Clip(1)->Text(), "Clipboard 2\r\n");
}

// The button reads the stored value: 1 hides the clipboards and writes 0, and any other value, or
// none, shows them and writes 1. For example, a stored 5 gives visible clipboards and a 1 written.
TEST_F(TextEditorTest, ShowOrHideTheClipboards) {
    const char* value = "HideShowTheMemoClipboards2";
    struct Case {
        std::optional<int> stored;
        bool visible;
        int written;
    } cases[] = {{std::nullopt, true, 1}, {0, true, 1}, {1, false, 0}, {5, true, 1}};
    form->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        if (c.stored)
            RegWriteInteger(GlobalKey, value, *c.stored, HKEY_CURRENT_USER);
        else
            RegDeleteValue(GlobalKey, value, HKEY_CURRENT_USER);
        // Filling the window first shows that the button also returns the memo to its box, (252,
        // 32, 104, 50), with no alignment.
        DoubleClick(Clip(3)); // fills the window; the button puts it back in its box
        form->ToolButton38->click();
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(Clip(n)->isVisible(), c.visible);
            EXPECT_EQ(ui::GetAlign(Clip(n)), ui::Align::None);
        }
        EXPECT_EQ(Clip(3)->geometry(), QRect(252, 32, 104, 50));
        EXPECT_EQ(Stored(GlobalKey, value), c.written);
    }
    // The command editor's button keeps its own value.
    EXPECT_EQ(Stored(GlobalKey, "HideShowTheMemoClipboards"), std::nullopt);
    quib->show();
    quib->ToolButton28->click();
    EXPECT_EQ(Stored(GlobalKey, "HideShowTheMemoClipboards"), 1);
    quib->ToolButton28->click();
    EXPECT_EQ(Stored(GlobalKey, "HideShowTheMemoClipboards"), 0);
    EXPECT_TRUE(quib->Memo6->isHidden() && quib->Memo7->isHidden() && quib->Memo8->isHidden());
    EXPECT_EQ(Stored(GlobalKey, value), 1);
}

TEST_F(TextEditorTest, DoubleClickFillsTheWindowAndBack) {
    form->show();
    DoubleClick(Clip(3));
    EXPECT_EQ(Clip(3)->geometry(), form->Memo1->geometry()) << "fills the window below the bar";
    const auto children = form->children();
    // The last child in the list is drawn above its siblings, so a filled clipboard covers the
    // main memo.
    EXPECT_EQ(children.last(), Clip(3)) << "on top";
    DoubleClick(Clip(3));
    EXPECT_EQ(Clip(3)->geometry(), QRect(252, 32, 104, 50));

    // The command editor: a clipboard fills the script area; the script fills the window.
    quib->show();
    // Saved before any double click, so the restore can be compared with it.
    const QRect scriptArea = quib->GroupBox4->geometry();
    DoubleClick(quib->Memo7);
    EXPECT_EQ(quib->Memo7->geometry(), quib->Memo5->geometry());
    DoubleClick(quib->Memo7);
    EXPECT_EQ(quib->Memo7->geometry(), QRect(144, 232, 104, 48));
    // Double-clicking the script memo grows GroupBox4 to the whole window and moves it to the
    // front. Inside the group box, the script memo comes in front of the clipboards.
    DoubleClick(quib->Memo5);
    EXPECT_EQ(quib->GroupBox4->geometry(), quib->rect());
    EXPECT_EQ(quib->children().last(), quib->GroupBox4);
    EXPECT_EQ(quib->Memo5->parentWidget()->children().last(), quib->Memo5);
    DoubleClick(quib->Memo5);
    EXPECT_EQ(quib->GroupBox4->geometry(), scriptArea);
    // After the restore, Memo8 is last again, so the clipboards are back above the script memo.
    EXPECT_EQ(quib->Memo5->parentWidget()->children().last(), quib->Memo8) << "clipboards in front";
}

// From 8, each click adds 4 up to 36 and then wraps to 8. A stored value off that list (2, 3, 4,
// 33, -5 or none) gives 8 on the first click. The text size is bold throughout.
TEST_F(TextEditorTest, FontSizeCycle) {
    struct Case {
        std::optional<int> stored;
        std::vector<int> clicks; // the size after each click
    } cases[] = {
        {8, {12, 16, 20, 24, 28, 32, 36, 8, 12}},
        {32, {36, 8}},
        {2, {8}},
        {3, {8}},
        {4, {8}},
        {33, {8}},
        {std::nullopt, {8}},
        {-5, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        if (c.stored)
            RegWriteInteger(GlobalKey, "fontsize", *c.stored, HKEY_CURRENT_USER);
        else
            RegDeleteValue(GlobalKey, "fontsize", HKEY_CURRENT_USER);
        // Clicks alternate between the two editors' buttons, which shows that both step one shared
        // registry value and both main memos follow it.
        bool textEditor = true; // both editors' buttons step the same value
        for (int size : c.clicks) {
            (textEditor ? form->ToolButton41 : quib->ToolButton35)->click();
            textEditor = !textEditor;
            EXPECT_EQ(Stored(GlobalKey, "fontsize"), size);
            EXPECT_EQ(form->Memo1->font().pointSize(), size);
            EXPECT_EQ(quib->Memo5->font().pointSize(), size);
            EXPECT_TRUE(form->Memo1->font().bold() && quib->Memo5->font().bold());
        }
    }
    // Only the main memos change size; clipboard 1 keeps the form's point size.
    EXPECT_EQ(Clip(1)->font().pointSize(), form->font().pointSize()) << "clipboards keep theirs";
}

// ApplyStoredEditorFontSize returns the value it leaves in the registry. A stored 7, 33 or missing
// value becomes 8, and 8 itself also leaves the layout font in place. Only 12 and 32 are applied
// to both memos.
TEST_F(TextEditorTest, StoredFontSizeAtStart) {
    const QFont layoutFont = form->Memo1->font();
    struct Case {
        std::optional<int> stored;
        int written;  // the value afterwards
        int memoSize; // -1: the layout's font
    } cases[] = {{7, 8, -1}, {33, 8, -1},  {std::nullopt, 8, -1},
                 {8, 8, -1}, {12, 12, 12}, {32, 32, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        // Resets both memos before each case, so a size applied by an earlier case cannot satisfy
        // a later one.
        form->Memo1->setFont(layoutFont);
        quib->Memo5->setFont(layoutFont);
        if (c.stored)
            RegWriteInteger(GlobalKey, "fontsize", *c.stored, HKEY_CURRENT_USER);
        else
            RegDeleteValue(GlobalKey, "fontsize", HKEY_CURRENT_USER);
        EXPECT_EQ(ApplyStoredEditorFontSize(), c.written);
        EXPECT_EQ(Stored(GlobalKey, "fontsize"), c.written);
        for (ui::Memo* m : {form->Memo1, quib->Memo5}) {
            if (c.memoSize < 0)
                EXPECT_EQ(m->font(), layoutFont);
            else
                EXPECT_EQ(m->font().pointSize(), c.memoSize);
        }
    }
}

TEST_F(TextEditorTest, FirstUsePlaceThenTheRememberedOne) {
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The first-use place is (10, 10) with a width of 800 and a height of the screen's height
    // minus 150; for example, a 1080-pixel screen gives 930.
    EXPECT_EQ(form->pos(), QPoint(10, 10));
    EXPECT_EQ(form->size(), QSize(800, screenHeight - 150));
    EXPECT_TRUE(form->Memo2->isHidden());

    form->show();
    EXPECT_EQ(Stored(kPlace, "rememberpos"), 1);
    // setGeometry and then move, so the stored Left and Top must be the later 210 and 160. By the
    // time the window is hidden, its last place is in the registry.
    form->setGeometry(200, 150, 640, 480);
    form->move(210, 160);
    form->hide();
    EXPECT_EQ(Stored(kPlace, "Left"), 210);
    EXPECT_EQ(Stored(kPlace, "Top"), 160);
    EXPECT_EQ(Stored(kPlace, "Width"), 640);
    EXPECT_EQ(Stored(kPlace, "Height"), 480);

    // The next start of this key set opens it there; another key set still at first use.
    TForm7 next(main->PopupMenu2);
    InstallTextEditor(next, kKeySet);
    EXPECT_EQ(next.pos(), QPoint(210, 160));
    EXPECT_EQ(next.size(), QSize(640, 480));
    TForm7 other(main->PopupMenu2);
    InstallTextEditor(other, "software\\qtolvane 1.0\\another");
    EXPECT_EQ(other.pos(), QPoint(10, 10));
}

TEST_F(TextEditorTest, KeyFileTextPassesThroughUnchangedButForLineEnds) {
    // Every byte from 1 to 255 except CR and LF forms a single line. The bare LF and the bare CR
    // in the input each come out as CRLF, and a final CRLF is added, giving 4 lines.
    std::string line;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            line += static_cast<char>(b);
    const std::string in = "head\r\n" + line + "\n\xA0\xE9\xFF tail\rlast line";
    const std::string out = "head\r\n" + line + "\r\n\xA0\xE9\xFF tail\r\nlast line\r\n";
    form->Memo1->SetText(in);
    EXPECT_EQ(form->Memo1->Lines().Count(), 4);
    EXPECT_EQ(form->Memo1->Text(), out);
    // The high-byte line comes back byte for byte.
    EXPECT_EQ(form->Memo1->Lines()[1], line);

    // Through a memo clipboard and back.
    form->show();
    form->Memo1->setFocus();
    // Select all, Copy 2, clear, Paste 2: the text makes the round trip through clipboard memo 2
    // unchanged.
    form->ToolButton36->click();
    form->ToolButton10->click();
    form->Memo1->clear();
    form->ToolButton12->click();
    EXPECT_EQ(form->Memo1->Text(), out);
}

} // namespace
