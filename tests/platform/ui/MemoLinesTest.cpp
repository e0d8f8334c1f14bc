/*
 * Tests the line list a memo exposes. Text set on the memo is split at CR LF, a lone CR and a lone
 * LF, a final break adds no line, and Text writes CR LF after every line, the last one included.
 * Each case edits through Lines() and reads back Count and Text. Then raw bytes are checked, and
 * so are indexes outside the list.
 */
#include "platform/ui/Controls.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tolvane;

TEST(MemoLines, ClassicListSemantics) {
    test::App();
    struct Case {
        const char* what;
        std::string start;
        std::function<void(ui::MemoLines&)> act;
        int count;
        std::string text;
    } cases[] = {
        {"empty memo", "", [](ui::MemoLines&) {}, 0, ""},
        {"one line without break", "abc", [](ui::MemoLines&) {}, 1, "abc\r\n"},
        {"final break adds no line", "a\nb\n", [](ui::MemoLines&) {}, 2, "a\r\nb\r\n"},
        {"empty lines inside count", "a\n\nb", [](ui::MemoLines&) {}, 3, "a\r\n\r\nb\r\n"},
        {"mixed line ends", "a\r\nb\rc\nd", [](ui::MemoLines&) {}, 4, "a\r\nb\r\nc\r\nd\r\n"},
        {"add to empty", "", [](ui::MemoLines& l) { l.Add("x"); }, 1, "x\r\n"},
        {"add after unbroken last line", "a", [](ui::MemoLines& l) { l.Add("b"); }, 2,
         "a\r\nb\r\n"},
        {"insert at 0", "a\nb", [](ui::MemoLines& l) { l.Insert(0, "z"); }, 3, "z\r\na\r\nb\r\n"},
        {"insert in the middle", "a\nb\n", [](ui::MemoLines& l) { l.Insert(1, "m"); }, 3,
         "a\r\nm\r\nb\r\n"},
        {"insert at min(2, count) twice lands reversed", "1\n2\n3\n",
         [](ui::MemoLines& l) {
             // From "1\n2\n3\n" the count is 3, so min(2, 3) puts "first" at 2. The count is then
             // 4 and min(2, 4) is still 2, so "second" lands before "first".
             l.Insert(std::min(2, l.Count()), "first");
             l.Insert(std::min(2, l.Count()), "second");
         },
         5, "1\r\n2\r\nsecond\r\nfirst\r\n3\r\n"},
        {"delete first", "a\nb\nc", [](ui::MemoLines& l) { l.Delete(0); }, 2, "b\r\nc\r\n"},
        {"delete last", "a\nb", [](ui::MemoLines& l) { l.Delete(1); }, 1, "a\r\n"},
        {"replace a line", "a\nb", [](ui::MemoLines& l) { l.SetStrings(1, "B"); }, 2, "a\r\nB\r\n"},
        {"clear", "a\nb", [](ui::MemoLines& l) { l.Clear(); }, 0, ""},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh memo, so no case sees lines left over by another.
        ui::Memo memo(nullptr);
        memo.SetText(c.start);
        c.act(memo.Lines());
        EXPECT_EQ(memo.Lines().Count(), c.count) << c.what;
        EXPECT_EQ(memo.Lines().Text(), c.text) << c.what;
    }
}

TEST(MemoLines, KeyFileBytesSurvive) {
    test::App();
    ui::Memo memo(nullptr);
    std::string bytes;
    // The line holds every byte value from 1 to 255 except CR and LF, so only the chosen breaks
    // can split it, and each high byte must come back unchanged.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes += static_cast<char>(b);
    // The three breaks have three shapes (CR LF, LF and a trailing CR), and Text turns all of them
    // into CR LF.
    memo.SetText("first\r\n" + bytes + "\nlast\r");
    EXPECT_EQ(memo.Lines().Count(), 3);
    EXPECT_EQ(memo.Lines()[1], bytes);
    EXPECT_EQ(memo.Text(), "first\r\n" + bytes + "\r\nlast\r\n");
}

TEST(MemoLines, IndexOutsideTheListThrows) {
    test::App();
    ui::Memo memo(nullptr);
    memo.SetText("a\nb");
    EXPECT_THROW(memo.Lines().Strings(2), std::out_of_range);
    EXPECT_THROW(memo.Lines().Strings(-1), std::out_of_range);
    EXPECT_THROW(memo.Lines().Delete(2), std::out_of_range);
    EXPECT_THROW(memo.Lines().Insert(3, "x"), std::out_of_range);
    // An index equal to Count is allowed for Insert and appends, while Strings and Delete stop at
    // Count minus one.
    EXPECT_NO_THROW(memo.Lines().Insert(2, "c"));
    EXPECT_EQ(memo.Lines().Count(), 3);
}
