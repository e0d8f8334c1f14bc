/*
 * Tests the settings table: its 26 fields loaded from a settings line and read as text, real,
 * integer, byte or flag. It also tests half-even rounding and the resolving of position words in a
 * window box against a 1920 x 1080 screen whose work area ends at 1040. Words placed on the wrong
 * axis give error messages, and those messages are shown with a pause. Boxes are clamped to the
 * desktop. Screen1080 can count its work-area reads, which shows that the collapsed box reuses the
 * work area the expanded box read, through the WorkArea passed by reference.
 */
#include "core/Settings.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tolvane;

namespace {

// A 1920 x 1080 screen whose work area ends at 1040 (a 40-pixel panel at the bottom).
ScreenInfo Screen1080(int* workAreaReads = nullptr) {
    ScreenInfo s;
    s.width = 1920;
    s.height = 1080;
    // Captures the counter pointer. A null pointer means the reads go uncounted.
    s.readWorkArea = [workAreaReads] {
        if (workAreaReads)
            ++*workAreaReads;
        return WorkArea{0, 0, 1920, 1040};
    };
    return s;
}

// Fills only the four entries of one box, as EntriesOf maps them. Every other entry stays empty.
SettingsTable WithBox(WindowBox box, const std::string& l, const std::string& t,
                      const std::string& w, const std::string& h) {
    SettingsTable s;
    const BoxEntries e = EntriesOf(box);
    s[e.left] = Cell(l);
    s[e.top] = Cell(t);
    s[e.width] = Cell(w);
    s[e.height] = Cell(h);
    return s;
}

} // namespace

TEST(Settings, LoadKeepsTextsUntilNumbersAreStored) {
    // 28 texts: the 27th and 28th are past the 26 kept fields and are dropped.
    std::vector<std::string> values = {
        "center", "bottom", "301", "200",  "255",           "0",    "10", "10", "40", "40", "ab",
        "0",      "1",      "1",   "12.5", "-300",          "1000", "",   "1",  "0",  "0",  "4",
        "1",      "100",    "1",   "0",    "comment piece", "more"};
    SettingsTable s;
    s.Load(values);
    EXPECT_EQ(s.Text(Setting::MaxWindowLeft), "center");
    EXPECT_EQ(s.Text(Setting::CamPosX), "12.5");
    EXPECT_DOUBLE_EQ(s.Real(Setting::CamPosX), 12.5);
    EXPECT_EQ(s.Integer(Setting::CamPosY), -300);
    EXPECT_EQ(s.Text(Setting::PinShowmenu), "0");
    // Indices run from 1 to 26, so both 0 and 27 are out of range.
    EXPECT_THROW(s[27], std::out_of_range); // fields past the 26th are not kept
    EXPECT_THROW(s[0], std::out_of_range);

    // Flags: on only when equal to 1; empty (BorderLess here) is off.
    EXPECT_TRUE(s.Flag(Setting::ShowInTaskbar));
    EXPECT_FALSE(s.Flag(Setting::BorderLess));
    EXPECT_TRUE(s.Flag(Setting::FolowToTheMousePointer));
    // An empty field reads as a false flag but cannot be read as an integer.
    EXPECT_THROW(s.Integer(Setting::BorderLess), ConversionError);

    // 0.125 * 100 = 12.5 is stored as a number, not as text.
    s.SetNumber(Setting::CamPosX, 0.125 * 100);
    EXPECT_TRUE(s[Setting::CamPosX].IsNumber());
    s.SetFlag(Setting::BorderLess, true);
    EXPECT_TRUE(s.Flag(Setting::BorderLess));
    EXPECT_EQ(s.Text(Setting::BorderLess), "1");

    SettingsTable shortLine;
    // Fields past the two loaded values stay empty.
    shortLine.Load({"1", "2"});
    EXPECT_TRUE(shortLine[Setting::MaxWindowWidth].IsEmpty());
    EXPECT_TRUE(shortLine[Setting::PinShowmenu].IsEmpty());
}

TEST(Settings, ByteConversionClamps) {
    struct Case {
        const char* text;
        int byte;
    } cases[] = {{"0", 0}, {"128", 128}, {"255", 255}, {"300", 255}, {"-5", 0}, {"127.5", 128}};
    for (const auto& c : cases) {
        SettingsTable s;
        s[Setting::WindowAlpha] = Cell(c.text);
        EXPECT_EQ(s.Byte(Setting::WindowAlpha), c.byte) << c.text;
    }
}

TEST(Settings, RoundHalfEven) {
    // Only exact halves go to the even integer (808.5 becomes 808, -0.5 becomes 0). Other values
    // round to the nearest, so 2.49 becomes 2 and 2.51 becomes 3.
    const std::pair<double, int> cases[] = {{809.5, 810}, {808.5, 808}, {0.5, 0},  {1.5, 2},
                                            {-0.5, 0},    {-1.5, -2},   {2.49, 2}, {2.51, 3}};
    for (auto [v, r] : cases)
        EXPECT_EQ(RoundHalfEven(v), r) << v;
}

// A horizontal center is (1920 - width) / 2, rounded half to even: 301 gives 809.5, then 810, and
// 303 gives 808.5, then 808. Right is 1920 - 300 = 1620. Bottom uses the work area: 1040 - 200 =
// 840. A vertical center uses the screen: 540 - 100 = 440. Only lowercase words count.
TEST(Settings, PositionWordsOn1080Screen) {
    struct Case {
        std::string left, top, width, height;
        std::string wantLeft, wantTop; // texts after resolving
    } cases[] = {
        {"center", "10", "301", "50", "810", "10"},
        {"center", "10", "303", "50", "808", "10"},
        {"right", "0", "300", "50", "1620", "0"},
        {"5", "bottom", "300", "200", "5", "840"},
        {"left", "center", "300", "200", "0", "440"},
        {"left", "top", "300", "201", "0", "0"},
        {"right", "center", "300", "201", "1620", "440"},       // 540 - 100.5 = 439.5 -> 440
        {"Center", "Bottom", "300", "200", "Center", "Bottom"}, // not words: left as they are
        {"middle", "7", "x", "y", "middle", "7"},               // no word, size not needed
    };
    for (const auto& c : cases) {
        SettingsTable s = WithBox(WindowBox::Expanded, c.left, c.top, c.width, c.height);
        WorkArea wa;
        // Success is nullopt; failure is the message text.
        EXPECT_EQ(ResolvePositionWords(s, WindowBox::Expanded, Screen1080(), wa), std::nullopt);
        EXPECT_EQ(s.Text(Setting::MaxWindowLeft), c.wantLeft) << c.left << " " << c.width;
        EXPECT_EQ(s.Text(Setting::MaxWindowTop), c.wantTop) << c.top << " " << c.height;
    }
}

// A vertical word in left, or a horizontal word in top, gives that axis's message. Center is valid
// on both axes.
TEST(Settings, WrongPositionWordsGiveTheirMessage) {
    struct Case {
        std::string left, top, message;
    } cases[] = {
        {"top", "0", "error, top or bottom see qb file"},
        {"bottom", "center", "error, top or bottom see qb file"},
        {"0", "left", "error, left or right see qb file"},
        {"center", "right", "error, left or right see qb file"},
    };
    for (const auto& c : cases) {
        SettingsTable s = WithBox(WindowBox::Expanded, c.left, c.top, "300", "200");
        WorkArea wa;
        EXPECT_EQ(ResolvePositionWords(s, WindowBox::Expanded, Screen1080(), wa), c.message);
    }
    // A word that needs the size fails to convert a size that is no number.
    SettingsTable s = WithBox(WindowBox::Expanded, "center", "0", "wide", "200");
    WorkArea wa;
    EXPECT_THROW(ResolvePositionWords(s, WindowBox::Expanded, Screen1080(), wa), ConversionError);
}

TEST(Settings, CollapsedBoxUsesTheWorkAreaLastRead) {
    int reads = 0;
    ScreenInfo screen = Screen1080(&reads);
    SettingsTable s;
    s.Load({"center", "bottom", "301", "200", "255", "0", "right", "bottom", "40", "40"});
    // Expanded: center gives 810 and bottom gives 1040 - 200 = 840. Collapsed: right gives 1920 -
    // 40 = 1880 and bottom gives 1040 - 40 = 1000. Only the expanded box reads the work area; the
    // collapsed box uses what wa already holds.
    WorkArea wa; // nothing read yet
    ASSERT_EQ(ResolvePositionWords(s, WindowBox::Expanded, screen, wa), std::nullopt);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(wa.bottom, 1040);
    ASSERT_EQ(ResolvePositionWords(s, WindowBox::Collapsed, screen, wa), std::nullopt);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(BoxRectOf(s, WindowBox::Expanded), (BoxRect{810, 840, 301, 200}));
    EXPECT_EQ(BoxRectOf(s, WindowBox::Collapsed), (BoxRect{1880, 1000, 40, 40}));

    // A WorkArea never filled: the collapsed bottom is 0 - 40 = -40, and the screen is not read.
    WorkArea never;
    SettingsTable t;
    t.Load({"0", "0", "1", "1", "", "", "0", "bottom", "40", "40"});
    ASSERT_EQ(ResolvePositionWords(t, WindowBox::Collapsed, screen, never), std::nullopt);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(t.Integer(Setting::MinWindowTop), -40); // bottom of a work area never read is 0
}

TEST(Settings, ReportPositionWordErrorShowsAndPauses100s) {
    std::vector<std::string> shown;
    std::vector<double> pauses;
    // The hooks stand in for the message box and the pause, and they are emptied afterwards.
    SetMessageHook([&](const std::string&, const std::string& text) { shown.push_back(text); });
    SetPauseHook([&](double s) { pauses.push_back(s); });
    ReportPositionWordError(TopOrBottomInLeftError);
    SetMessageHook({});
    SetPauseHook({});
    EXPECT_EQ(shown, std::vector<std::string>{"error, top or bottom see qb file"});
    EXPECT_EQ(pauses, std::vector<double>{100});
}

TEST(Settings, BoxesAreClampedToTheDesktop) {
    // Two screens side by side, 1920 + 1280 wide, 1080 high.
    ScreenInfo screen = Screen1080();
    screen.desktop = ScreenRect{0, 0, 3200, 1080};
    struct Case {
        const char* what;
        std::string left, top, width, height;
        std::string wantLeft, wantTop, wantWidth, wantHeight;
    } cases[] = {
        {"within the desktop: texts kept", "100", "50", "300.0", "200", "100", "50", "300.0",
         "200"},
        {"16000 square", "0", "0", "16000", "16000", "0", "0", "3200", "1080"},
        {"32767 square", "10", "10", "32767", "32767", "10", "10", "3200", "1080"},
        {"negative size", "10", "10", "-5", "-2147483648", "10", "10", "0", "0"},
        {"corner just off the desktop", "-3200", "2160", "10", "10", "-3200", "2160", "10", "10"},
        {"corner far off the desktop", "-3201", "2161", "10", "10", "-3200", "2160", "10", "10"},
        {"corner at the int range's end", "2147483647", "-2147483648", "10", "10", "6400", "-1080",
         "10", "10"},
        {"beyond the int range", "1e30", "-1e30", "1e30", "1e30", "6400", "-1080", "3200", "1080"},
        {"no numbers: left for their users", "middle", "x", "y", "z", "middle", "x", "y", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (WindowBox box : {WindowBox::Expanded, WindowBox::Collapsed}) {
            SettingsTable s = WithBox(box, c.left, c.top, c.width, c.height);
            ClampBoxEntries(s, box, screen);
            const BoxEntries e = EntriesOf(box);
            EXPECT_EQ(s.Text(e.left), c.wantLeft);
            EXPECT_EQ(s.Text(e.top), c.wantTop);
            EXPECT_EQ(s.Text(e.width), c.wantWidth);
            EXPECT_EQ(s.Text(e.height), c.wantHeight);
        }
    }
    // Without a desktop given, the primary screen stands for it.
    SettingsTable s = WithBox(WindowBox::Expanded, "0", "0", "16000", "16000");
    // The primary screen's 1920 x 1080 stands in when no desktop is given.
    ClampBoxEntries(s, WindowBox::Expanded, Screen1080());
    EXPECT_EQ(BoxRectOf(s, WindowBox::Expanded), (BoxRect{0, 0, 1920, 1080}));
    // An empty ScreenRect clamps nothing. With 800 x 600, the width becomes 800 and -1 becomes 0.
    EXPECT_EQ(ClampBox({5, 5, 40000, -1}, ScreenRect{}), (BoxRect{5, 5, 40000, -1}));
    EXPECT_EQ(ClampBox({5, 5, 40000, -1}, ScreenRect{0, 0, 800, 600}), (BoxRect{5, 5, 800, 0}));
}

TEST(Settings, PositionWordsWithAbsurdSizesDoNotOverflow) {
    // A center with a width of 1e300 gives a far negative left, and a bottom with a height of
    // -1e300 gives a far positive top. Both saturate at the int limits rather than overflowing.
    SettingsTable s = WithBox(WindowBox::Expanded, "center", "bottom", "1e300", "-1e300");
    WorkArea wa;
    EXPECT_EQ(ResolvePositionWords(s, WindowBox::Expanded, Screen1080(), wa), std::nullopt);
    EXPECT_EQ(s.Integer(Setting::MaxWindowLeft), std::numeric_limits<int>::min());
    EXPECT_EQ(s.Integer(Setting::MaxWindowTop), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundHalfEven(-1e300), std::numeric_limits<int>::min());
}
