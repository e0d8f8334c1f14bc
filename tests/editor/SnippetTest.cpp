// The snippet catalogue and the multi-picture wizard: each block's exact lines for fixed live
// values, the insertion rule, "r", the refusals, the wizard's lines and copies, and every
// block run through the script interpreter against a temporary store.
#include "Interpreter.h"
#include "ScriptParser.h"
#include "editor/CommandEditorFixture.h"
#include "editor/SnippetCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace tolvane;
using namespace tolvane::editor;
using tolvane::test::CommandEditorTest;
namespace fs = std::filesystem;

namespace {

// The separator that opens and closes most blocks; the first test pins it at 96 characters.
const std::string S = SeparatorLine();
// Block d opens with this line instead of the separator; it is one character longer, 97.
const std::string C = ChoiceLine();
// Its last part is the key set name that SetUp puts in the links, and every expected registry line
// below is built on it.
const std::string K = "software\\qtolvane 1.0\\Keys";

// Fixes every live value a block reads, so each block's lines come out exactly the same every
// time: the key set name, the key range from the begin and end fields, the zoom text, the home
// page and all settings.
class SnippetTest : public CommandEditorTest {
protected:
    void SetUp() override {
        CommandEditorTest::SetUp();
        ed->links.keySetName = "Keys";
        // These are read through lambdas, so a test can change begin or end between clicks and the
        // next block picks up the new text. Click and the bad-range loop both rely on this.
        ed->links.rangeBeginText = [this] { return begin; };
        ed->links.rangeEndText = [this] { return end; };
        ed->links.zoomText = [] { return std::string("100"); };
        ed->links.homePage = "https://tolvane.org/";
        // Setting i takes entry i-1. Settings 1 to 4 (0, 0, 400, 300) appear in block 8 and
        // settings 9 and 10 (60, 60) in block 9. Settings 15 to 17 appear in block 7, where the
        // golden lines expect 150 from 150.5, 152 from 151.5 and 1000 unchanged, so halves go to
        // the even neighbour.
        const char* settings[] = {"0",  "0", "400", "300", "255", "0",     "0",     "0",    "60",
                                  "60", "",  "0",   "1",   "1",   "150.5", "151.5", "1000", "1",
                                  "0",  "0", "0",   "0",   "0",   "100",   "0",     "0"};
        for (int i = 1; i <= SettingCount; ++i)
            Settings[i] = Cell(settings[i - 1]);
    }
    // Copies the memo's lines out in order, so whole memos can be compared with EXPECT_EQ.
    std::vector<std::string> MemoLines() const {
        std::vector<std::string> out;
        for (int i = 0; i < form->Memo5->Lines().Count(); ++i)
            out.push_back(form->Memo5->Lines()[i]);
        return out;
    }
    // Replaces the memo's contents; an empty vector leaves the memo empty.
    void SetMemo(const std::vector<std::string>& lines) {
        form->Memo5->Lines().Clear();
        for (const std::string& l : lines)
            form->Memo5->Lines().Add(l);
    }
    // Presses one snippet button on a three-line memo and returns only what the press inserted.
    // Insertion starts at the third line, so the block sits between sleep 200 and the closing <<<.
    // Dropping the first two lines and the last one leaves exactly the block.
    std::vector<std::string> Block(const std::string& caption) {
        SetMemo({">>>", "sleep 200", "<<<"});
        SnippetButtonClick(*ed, caption);
        std::vector<std::string> lines = MemoLines();
        EXPECT_GE(lines.size(), 3u) << caption;
        EXPECT_EQ(lines.front(), ">>>") << caption;
        EXPECT_EQ(lines.back(), "<<<") << caption;
        return std::vector<std::string>(lines.begin() + 2, lines.end() - 1);
    }
    // The key range the links report; 5 and 9 give the 1[5;9] in block 2.
    std::string begin = "5", end = "9";
};

// Each block gets one press on a fresh three-line memo, and the result is compared line for line
// with the map below.
TEST_F(SnippetTest, EveryBlockHasItsExactLines) {
    const std::string dw = "RegWrite, REG_DWORD, HKEY_CURRENT_USER,";
    const std::string sz = "RegWrite, REG_SZ, HKEY_CURRENT_USER,";
    const std::string max = K + "\\PosWindow\\MainMaxWindow";
    const std::string min = K + "\\PosWindow\\MainMinWindow";
    const std::map<std::string, std::vector<std::string>> golden = {
        {"1",
         {S, ";Hidegroup a and c", sz + " " + K + ",Hidegroup,ac",
          dw + " " + K + ",HidegroupAuto,1  ;Start Auto", S, " ", S, ";Showgroup a and c",
          sz + " " + K + ",Showgroup,ac", dw + " " + K + ",ShowgroupAuto,1  ;Start Auto", S, " "}},
        {"2",
         {S, ";HideKey 5 to 9", sz + " " + K + "\\,HideKey,1[5;9]", S, " ", S, ";ShowKey 5 to 9",
          sz + " " + K + "\\,ShowKey,1[5;9]", S, " "}},
        {"3",
         {S, ";Quit and restart", ";Quit", dw + " " + K + ",quit,1", ";Restart",
          "RegRead, OutputVar, HKEY_CURRENT_USER," + K + ",path",
          ";MsgBox, prog path =: %OutputVar%", "run %OutputVar%", S, " "}},
        {"4",
         {S, ";Reset position Windows all Design/editor/Quib prog and restart prog",
          "RegDelete,  HKEY_CURRENT_USER, " + K + "\\PosWindow", " ", ";Quit",
          dw + " " + K + ",quit,1", ";Restart",
          "RegRead, OutputVar, HKEY_CURRENT_USER," + K + ",path",
          ";MsgBox, prog path =: %OutputVar%", "run %OutputVar%", S, " "}},
        {"5",
         {S, ";Hidewindow > PrintScreen > Showwindow", dw + " " + K + ",Hidewindow,1 ;Hidewindow ",
          "sleep 200 ;wait for window is hide",
          "send {PrintScreen} ;for [printscreen and save] put send {LWin Down}{PrintScreen}{LWin "
          "Up}",
          dw + " " + K + ",Hidewindow,0 ;Showwindow", S, " "}},
        {"6",
         {S, ";set the clipboard text in keyHintText nr 1", "send ^c", "a1=%clipboard%", "",
          sz + " " + K + "\\KeyHintText,1,%a1%", S, " "}},
        {"7",
         {S, ";Change Camera Position", sz + " " + K + "\\Cam,CamPosX,150  ;set X",
          sz + " " + K + "\\Cam,CamPosY,152  ;set Y", sz + " " + K + "\\Cam,CamPosZ,1000  ;set Z",
          dw + " " + K + "\\Cam,CamPosAuto,1  ;Start Auto", S, " ", S, ";ZoomcamScale",
          sz + K + "\\Cam,ZoomCamScale,100", dw + K + "\\Cam,ZoomCamScaleAuto,1  ;start Auto", S,
          " "}},
        {"8",
         {S, ";Change MainMaxWindow", sz + " " + max + ",left,0  ;set left",
          sz + " " + max + ",top,0  ;set top", sz + " " + max + ",width,400  ;set width",
          sz + " " + max + ",height,300  ;set height",
          dw + " " + max + ",StartAuto,1  ;set StartAuto", S, " "}},
        {"9",
         {S, ";Change MainMinWindow", sz + " " + min + ",left,0  ;set left",
          sz + " " + min + ",top,0  ;set top", sz + " " + min + ",width,60  ;set width",
          sz + " " + min + ",height,60  ;set height",
          dw + " " + min + ",StartAuto,1  ;set StartAuto", S, " "}},
        {"d",
         {C, dw + K + ",ShowMoveModus,1", dw + K + ",ShowDesignModus,1", dw + K + ",Folowpointer,1",
          dw + K + ",ShowHint,1", dw + K + ",ShowAxis,1", dw + K + ",IdleModus,1",
          dw + K + ",ShowMenu,1", dw + K + ",BorderLess,1", dw + K + ",ShowInTaskbar,1",
          dw + K + ",AutoHide,1", dw + K + ",SoundOff,1", dw + K + ",SoundOn,1", " ",
          sz + K + ",MoveKey,1[1;40;0;100;100] //x;y;z",
          sz + K + ",SizeKey,1[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255",
          sz + K + ",TurnKey,1[1;40;0;50;0] //RollAngle;PitchAngle;TurnAngle", S, " "}},
        {"u",
         {"GroupAdd, Browser, ahk_class Chrome_WidgetWin_1 ; Google Chrome or Iron",
          "GroupAdd, Browser, ahk_class IEFrame            ; Internet Explorer",
          "GroupAdd, Browser, ahk_class MozillaWindowClass ; FireFox",
          "GroupAdd, Browser, ahk_class ApplicationFrameWindow ; Edge", " ",
          "If WinActive(\"ahk_group Browser\")", "{",
          "send ^t ; ^t = CTRL+t make a new tab + goto address bar  - use ^l CTRL+l for the "
          "active tab + goto address bar",
          "sleep 200", "send https://tolvane.org/", "sleep 200", "send {enter}", " ", "} else {",
          "run https://tolvane.org/", "}", " "}},
    };
    // r is the one block not in the map, since its line depends on the file the user picks.
    ASSERT_EQ(SnippetCatalogue().size(), golden.size() + 1); // and "r"
    for (const auto& [caption, lines] : golden)
        EXPECT_EQ(Block(caption), lines) << "block " << caption;
    EXPECT_EQ(S.size(), 96u);
    EXPECT_EQ(C.size(), 97u);
    // With these live values no block may raise a message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(SnippetTest, LinesGoInAtTheThirdLine) {
    struct Case {
        std::vector<std::string> memo, after;
        const char* what;
    } cases[] = {
        {{}, {"run a", "run b"}, "empty memo: appended in insertion order"},
        {{">>>"}, {">>>", "run a", "run b"}, "one line"},
        {{">>>", "x"}, {">>>", "x", "run b", "run a"}, "two lines: block in reverse"},
        {{">>>", "x", "y", "<<<"}, {">>>", "x", "run b", "run a", "y", "<<<"}, "many lines"},
    };
    // Take the many-lines case: each line goes in at index 2, so run a lands there first and run b
    // then pushes it down to index 3. With fewer than two lines there is no index 2, so the line
    // is appended, which keeps insertion order.
    for (const auto& c : cases) {
        SetMemo(c.memo);
        InsertSnippetLine(*form->Memo5, "run a");
        InsertSnippetLine(*form->Memo5, "run b");
        EXPECT_EQ(MemoLines(), c.after) << c.what;
    }
    // Two presses insert the block twice, the second copy above the first.
    SetMemo({">>>", "sleep 200", "<<<"});
    // Block 3 has 10 lines, so two presses give 3 + 20 = 23. The second copy fills indices 2 to
    // 11, ending with its blank line at 11, and the first copy's separator follows at 12.
    SnippetButtonClick(*ed, "3");
    SnippetButtonClick(*ed, "3");
    const std::vector<std::string> twice = MemoLines();
    ASSERT_EQ(twice.size(), 23u);
    EXPECT_EQ(twice[2], S);
    EXPECT_EQ(twice[12], S);
    EXPECT_EQ(twice[11], " ");
}

TEST_F(SnippetTest, RunsAChosenFileAndRefusesWhatWouldBreakALine) {
    struct Case {
        std::optional<std::string> chosen;
        std::vector<std::string> inserted;
        bool message;
        const char* what;
    } cases[] = {
        {"/opt/my app/tool", {"run /opt/my app/tool"}, false, "a path with a blank"},
        {"/opt/50%,a`b;c", {"run /opt/50`%`,a``b`;c"}, false, "escaped as restart.ahk is"},
        {std::nullopt, {}, false, "cancel inserts nothing, also after an earlier choice"},
        {"/opt/a\nb", {}, true, "a line break is refused"},
    };
    // Each case gives the file dialog one answer through picks; nullopt stands for a cancel.
    for (const auto& c : cases) {
        messages.clear();
        SetMemo({">>>", "x", "<<<"});
        picks = {c.chosen};
        // A blank passes unchanged, and each %, comma, backtick and semicolon gets a backtick in
        // front, so /opt/50%,a`b;c becomes /opt/50`%`,a``b`;c. A cancel adds nothing and no
        // message; a line break adds nothing but one message.
        form->Button16->OnClick();
        // The inserted line lands between x and <<< because insertion is at the third line.
        std::vector<std::string> expected = {">>>", "x"};
        expected.insert(expected.end(), c.inserted.begin(), c.inserted.end());
        expected.push_back("<<<");
        EXPECT_EQ(MemoLines(), expected) << c.what;
        EXPECT_EQ(!messages.empty(), c.message) << c.what;
    }
    // A key range that would break the HideKey command: nothing inserted.
    for (const std::string bad : {"5;6", "5]", "5,6", "5%"}) {
        messages.clear();
        // Only begin is spoiled, while end stays 9; any one of ;, ], comma or % in it is enough to
        // refuse.
        begin = bad;
        SetMemo({">>>", "x", "<<<"});
        form->Button19->OnClick();
        // The memo still holds the three lines set above, and exactly one error is reported.
        EXPECT_EQ(MemoLines().size(), 3u) << bad;
        EXPECT_EQ(Firsts(), std::vector<std::string>{"error, xxx"}) << bad;
    }
}

// ---- The wizard --------------------------------------------------------------------------

class WizardTest : public SnippetTest {
protected:
    // Writes a cyan picture under dir/art and returns its path for picks; the file exists before
    // it is chosen, so its copy can succeed.
    std::string Pic(const std::string& name) {
        Picture(dir / "art" / name, Qt::cyan);
        return (dir / "art" / name).string();
    }
    // Clicks key k as the key click does while the wizard's box is ticked.
    void Click(int k) {
        // Setting both ends to k makes a one-key range, which becomes the k;k pair in that key's
        // entry.
        begin = end = std::to_string(k);
        form->Button28->OnClick();
    }
    // The expected registry line for picture number n on key k. Here picture is the path as the
    // script writes it, under the 1 pictures folder and with escapes applied.
    std::string Entry(int n, int k, const std::string& picture) {
        return "RegWrite, REG_SZ, HKEY_CURRENT_USER, " + K + "\\LoadMultiPicture," +
               std::to_string(n) + ",1[" + std::to_string(k) + ";" + std::to_string(k) + ";" +
               picture + "]";
    }
    // The line that starts a pass's pictures; one is written per wizard pass, and ClosingMidBlock
    // shows two of them.
    const std::string trigger =
        "RegWrite, REG_DWORD, HKEY_CURRENT_USER, " + K + "\\LoadMultiPicture,0Auto,1  ;Start Auto";
    // The count line is written last in a pass but is inserted above all of that pass's entries.
    std::string Loop(int n) {
        return "RegWrite, REG_DWORD, HKEY_CURRENT_USER, " + K + "\\LoadMultiPicture,0Loop," +
               std::to_string(n);
    }
};

// Edit19 counts down the pictures left: 3 at first, then 2 after key 4. Each click inserts at the
// third line, so the first picture, numbered 3, ends lowest. The last, numbered 1 on key 9, sits
// just under the Loop(3) line that the final click puts above them all.
TEST_F(WizardTest, ThreePicturesMakeOneBlock) {
    SetMemo({">>>", "x", "<<<"});
    form->CheckBox4->SetChecked(true);
    EXPECT_TRUE(Shown(form->Edit19));
    form->Edit19->SetText("3");
    picks = {Pic("a.png"), Pic("b.png"), Pic("photo.jpeg")};
    Click(4);
    EXPECT_EQ(form->Edit19->Text(), "2");
    Click(7);
    Click(9);
    EXPECT_EQ(MemoLines(),
              (std::vector<std::string>{">>>", "x", Loop(3), Entry(1, 9, "1 pictures\\photo.jpeg"),
                                        Entry(2, 7, "1 pictures\\b.png"),
                                        Entry(3, 4, "1 pictures\\a.png"), trigger, "", "<<<"}));
    // The chosen files are copied into the start directory's 1 pictures folder under their own
    // names.
    for (const char* name : {"a.png", "b.png", "photo.jpeg"})
        EXPECT_TRUE(fs::is_regular_file(startDir / "1 pictures" / name)) << name;
    // Finishing resets the wizard: the box is unticked, the count is hidden and back to 1, and the
    // state is 1.
    EXPECT_FALSE(form->CheckBox4->Checked());
    EXPECT_FALSE(Shown(form->Edit19));
    EXPECT_EQ(form->Edit19->Text(), "1");
    EXPECT_EQ(ed->MultiPictureState, 1);
    EXPECT_TRUE(messages.empty());
}

// Every refusal leaves the memo and the state untouched.
TEST_F(WizardTest, OnePictureAndTheRefusals) {
    SetMemo({">>>", "x", "<<<"});
    form->CheckBox4->SetChecked(true);
    struct Case {
        std::string edit19;
        std::optional<std::string> chosen;
        const char* what;
    } refused[] = {
        {"0", Pic("a.png"), "no pictures"},
        {"x", Pic("a.png"), "not a number"},
        {"-2", Pic("a.png"), "negative"},
        {"1", std::nullopt, "cancelled dialog"},
        {"1", Pic("README"), "no extension: its entry would stop the program"},
        {"1", Pic("a;b.png"), "; ends a command field"},
        {"1", Pic("a]b.png"), "] ends a command"},
        {"1", (dir / "art" / "gone.png").string(), "failed copy"},
    };
    for (const auto& c : refused) {
        messages.clear();
        form->Edit19->SetText(c.edit19);
        picks = {c.chosen};
        Click(3);
        EXPECT_EQ(MemoLines(), (std::vector<std::string>{">>>", "x", "<<<"})) << c.what;
        EXPECT_EQ(ed->MultiPictureState, 1) << c.what;
        // Zero, non-numeric and negative counts each bring a message because a picture was picked
        // with them; only the cancelled dialog stays silent. The failed copy names gone.png, which
        // Pic never wrote.
        EXPECT_EQ(messages.size(), c.chosen ? 1u : 0u) << c.what;
    }
    // The README refusal copied nothing.
    EXPECT_FALSE(fs::exists(startDir / "1 pictures" / "README"));
    // One picture: the empty line, the trigger, the entry and the count, in that order.
    form->Edit19->SetText("1");
    // The script line needs escapes here: %, comma and backtick each gain a backtick, giving
    // 100`%`,``x.png. The copy on disk keeps the raw name.
    picks = {Pic("100%,`x.png")};
    Click(3);
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{">>>", "x", Loop(1),
                                                     Entry(1, 3, "1 pictures\\100`%`,``x.png"),
                                                     trigger, "", "<<<"}));
    EXPECT_TRUE(fs::is_regular_file(startDir / "1 pictures" / "100%,`x.png"));
}

// A count of 2 and one click on key 2 write entry 2 with its trigger and empty line. No Loop line
// is written yet, since that comes only when the count runs out.
TEST_F(WizardTest, ClosingMidBlockStartsANewBlockNextTime) {
    SetMemo({">>>", "x", "<<<"});
    form->CheckBox4->SetChecked(true);
    form->Edit19->SetText("2");
    picks = {Pic("a.png")};
    Click(2);
    form->show();
    // Closing the form mid-block resets the box, the count and the state just as finishing does.
    form->close();
    EXPECT_FALSE(form->CheckBox4->Checked());
    EXPECT_EQ(form->Edit19->Text(), "1");
    EXPECT_EQ(ed->MultiPictureState, 1);
    // The lines made so far stay; the next use begins with its own trigger.
    form->CheckBox4->SetChecked(true);
    picks = {Pic("b.png")};
    // With the count back at 1, this click completes a one-picture pass. Loop(1), entry 1 and a
    // new trigger go in at the third line, above the earlier unfinished pass.
    Click(5);
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{
                               ">>>", "x", Loop(1), Entry(1, 5, "1 pictures\\b.png"), trigger, "",
                               Entry(2, 2, "1 pictures\\a.png"), trigger, "", "<<<"}));
}

// ---- Every block runs --------------------------------------------------------------------

class NullKeyboard : public KeyboardBackend {
public:
    // Lower-case a to z map to their upper-case codes, so 'c' gives 67. Other characters below
    // 0x80 keep their own code, and anything else gets -1.
    int16_t VkKeyScan(char32_t c) override {
        if (c >= 'a' && c <= 'z')
            return static_cast<int16_t>(c - 'a' + 'A');
        return c < 0x80 ? static_cast<int16_t>(c) : -1;
    }
    // An identity mapping; no key event reaches a real keyboard, and KeyEvent only counts.
    uint8_t MapVirtualKey(uint8_t vk) override { return vk; }
    void KeyEvent(uint8_t, uint8_t, uint32_t) override { ++events; }
    void ToggleNumLock() override {}
    void Flush() override {}
    int events = 0;
};

// A script host that starts nothing. Start records each argv and reports success, and sleeps and
// messages return at once.
class RecordingHost : public ahk::ScriptHost {
public:
    bool Start(const std::vector<std::string>& argv, std::string*) override {
        started.push_back(argv);
        return true;
    }
    KeyboardBackend& Keyboard() override { return keyboard; }
    // The clipboard keeps copied text because the null keyboard sends no real ^c, so block 6
    // writes that text into KeyHintText 1.
    std::string Clipboard() override { return clipboard; }
    void SetClipboard(const std::string& text) override { clipboard = text; }
    // An empty class makes the browser-group check in block u fail. Its else branch then runs the
    // home page, which the test expects as a start of xdg-open.
    std::string ActiveWindowClass() override { return ""; }
    void Sleep(int) override {}
    void Message(const std::string&, const std::string&) override {}
    NullKeyboard keyboard;
    std::vector<std::vector<std::string>> started;
    std::string clipboard = "copied text";
};

// Reads one value from the test store as a comparable string: missing when the query fails,
// DWORD:n for a number, SZ:text otherwise.
std::string Value(const std::string& key, const std::string& name) {
    RegValue v;
    if (!RegQueryValue(key, name, v, HKEY_CURRENT_USER))
        return "missing";
    return v.type == RegType::Dword ? "DWORD:" + std::to_string(v.dword) : "SZ:" + v.text;
}

// Each block is turned into a script and run. It must leave the registry values listed, start
// exactly the listed programs and end with ErrorLevel 0.
TEST_F(WizardTest, EveryBlockRunsAndWritesWhatItsHintPromises) {
    struct Case {
        std::string caption;
        std::vector<std::tuple<std::string, std::string, std::string>> values; // key, name, value
        std::vector<std::string> started; // argv[0] of each program started
        const char* what;
    };
    const std::string max = K + "\\PosWindow\\MainMaxWindow";
    const std::string min = K + "\\PosWindow\\MainMinWindow";
    // A file in a folder whose name has a blank, for the r case; the recording host never actually
    // starts it.
    fs::create_directories(dir / "my app");
    std::ofstream(dir / "my app" / "tool") << "#!/bin/false\n";
    fs::permissions(dir / "my app" / "tool", fs::perms::owner_all);
    // Only a sample of block d's and block 9's values is checked. Block 4's RegDelete of PosWindow
    // must leave Left missing although Left is written before each run. The wizard's values show
    // the script's escapes undone: b 1%.png comes back with a plain %.
    const Case cases[] = {
        {"1",
         {{K, "Hidegroup", "SZ:ac"},
          {K, "HidegroupAuto", "DWORD:1"},
          {K, "Showgroup", "SZ:ac"},
          {K, "ShowgroupAuto", "DWORD:1"}},
         {},
         "groups"},
        {"2", {{K, "HideKey", "SZ:1[5;9]"}, {K, "ShowKey", "SZ:1[5;9]"}}, {}, "key range"},
        {"3", {{K, "quit", "DWORD:1"}}, {"/opt/keys/Keys"}, "quit and restart"},
        {"4",
         {{K, "quit", "DWORD:1"}, {K + "\\PosWindow", "Left", "missing"}},
         {"/opt/keys/Keys"},
         "positions reset"},
        {"5", {{K, "Hidewindow", "DWORD:0"}}, {}, "hide, print, show"},
        {"6", {{K + "\\KeyHintText", "1", "SZ:copied text"}}, {}, "clipboard to hint"},
        {"7",
         {{K + "\\Cam", "CamPosX", "SZ:150"},
          {K + "\\Cam", "CamPosY", "SZ:152"},
          {K + "\\Cam", "CamPosZ", "SZ:1000"},
          {K + "\\Cam", "CamPosAuto", "DWORD:1"},
          {K + "\\Cam", "ZoomCamScale", "SZ:100"},
          {K + "\\Cam", "ZoomCamScaleAuto", "DWORD:1"}},
         {},
         "camera"},
        {"8",
         {{max, "left", "SZ:0"},
          {max, "top", "SZ:0"},
          {max, "width", "SZ:400"},
          {max, "height", "SZ:300"},
          {max, "StartAuto", "DWORD:1"}},
         {},
         "expanded box"},
        {"9",
         {{min, "width", "SZ:60"}, {min, "height", "SZ:60"}, {min, "StartAuto", "DWORD:1"}},
         {},
         "collapsed box"},
        {"d",
         {{K, "ShowDesignModus", "DWORD:1"},
          {K, "Folowpointer", "DWORD:1"},
          {K, "SoundOn", "DWORD:1"},
          {K, "MoveKey", "SZ:1[1;40;0;100;100] //x;y;z"},
          {K, "TurnKey", "SZ:1[1;40;0;50;0] //RollAngle;PitchAngle;TurnAngle"}},
         {},
         "command examples"},
        {"u", {}, {"xdg-open"}, "home page"},
        {"r", {}, {(dir / "my app" / "tool").string()}, "run a file, blanks and all"},
        {"wizard",
         {{K + "\\LoadMultiPicture", "0Auto", "DWORD:1"},
          {K + "\\LoadMultiPicture", "0Loop", "DWORD:2"},
          {K + "\\LoadMultiPicture", "1", "SZ:1[6;6;1 pictures\\b 1%.png]"},
          {K + "\\LoadMultiPicture", "2", "SZ:1[5;5;1 pictures\\a,1.png]"}},
         {},
         "multi-picture block"},
    };
    for (const auto& c : cases) {
        RegReopen(); // a fresh store for each block
        fs::remove(hive);
        RegReopen();
        // Blocks 3 and 4 read path with RegRead and run it, so /opt/keys/Keys is the program they
        // start; Left gives block 4 something to delete.
        RegWriteString(K, "path", "/opt/keys/Keys", HKEY_CURRENT_USER);
        RegWriteInteger(K + "\\PosWindow", "Left", 5, HKEY_CURRENT_USER);
        SetMemo({">>>", "; the key's script", "<<<"});
        // Two wizard clicks with a count of 2: a,1.png becomes entry 2 on key 5 and b 1%.png entry
        // 1 on key 6, under Loop 2.
        if (c.caption == "wizard") {
            form->CheckBox4->SetChecked(true);
            form->Edit19->SetText("2");
            picks = {Pic("a,1.png"), Pic("b 1%.png")};
            Click(5);
            Click(6);
        } else {
            // This path is queued for any block that asks for a file; r is the one expected to
            // start it.
            picks = {(dir / "my app" / "tool").string()};
            SnippetButtonClick(*ed, c.caption);
        }
        std::vector<std::string> lines = MemoLines();
        std::string script;
        // The script is every memo line except the first and the last, each ending with CR LF.
        for (size_t i = 1; i + 1 < lines.size(); ++i)
            script += lines[i] + "\r\n";
        ahk::ParseResult parsed = ahk::ParseScript(script);
        ASSERT_FALSE(parsed.error)
            << c.what << ": " << ahk::FormatParseError("block", *parsed.error) << "\n"
            << script;
        RecordingHost host;
        ahk::Interpreter run(*parsed.program, host, (dir / "key1.ahk").string());
        // The block runs through its auto-execute part against the recording host, so nothing
        // outside the test store is touched.
        run.RunAutoExecute();
        EXPECT_EQ(run.Variable("ErrorLevel"), "0") << c.what;
        for (const auto& [key, name, value] : c.values)
            EXPECT_EQ(Value(key, name), value) << c.what << ": " << name;
        std::vector<std::string> started;
        // Only argv[0] is compared, and an empty argv counts as an empty name.
        for (const auto& argv : host.started)
            started.push_back(argv.empty() ? "" : argv[0]);
        EXPECT_EQ(started, c.started) << c.what;
        EXPECT_TRUE(messages.empty()) << c.what;
    }
}

} // namespace
