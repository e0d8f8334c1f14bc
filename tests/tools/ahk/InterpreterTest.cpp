/*
 * Runs parsed scripts inside the test process against a recording host rather than a desktop.
 * FakeHost collects started argument vectors, message boxes, sleeps and suspend changes, and its
 * RecordingKeyboard turns each key event into text such as "Ctrl+ A+ A- Ctrl-". Each test gets a
 * private SQLite hive in a temporary folder, named through TOLVANE_REGISTRY and reopened, so a
 * script's RegWrite and the test's valueOf checks see the same store. run() parses a script,
 * builds an Interpreter on the fixture's host with the path key7.ahk and runs only its
 * auto-execute section. Tests that need hotkeys build the Interpreter themselves and call
 * RunHotkey by the hotkey's index in the script.
 */
#include "Interpreter.h"
#include "ScriptParser.h"
#include "platform/registry/RegStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace tolvane;
using namespace tolvane::ahk;
namespace fs = std::filesystem;

namespace {

// The character type of the layout lookup.
template <class> struct ArgOf;
// The partial specialization matches a pointer to a member function with exactly one parameter and
// names that parameter's type. ScanChar therefore follows whatever character type
// KeyboardBackend::VkKeyScan takes.
template <class R, class C, class A> struct ArgOf<R (C::*)(A)> { using type = A; };
using ScanChar = ArgOf<decltype(&KeyboardBackend::VkKeyScan)>::type;

// A US layout: enough to type the snippets' texts.
class RecordingKeyboard : public KeyboardBackend {
public:
    // The result carries a key code in the low byte and a Shift flag in 0x100. 'a' gives 0x41 with
    // no Shift, 'A' gives 0x141, and ':' gives 0x1BA, which is Shift with the ';' key. Any
    // character not handled here returns -1.
    int16_t VkKeyScan(char32_t c) override {
        if (c >= 'a' && c <= 'z')
            return static_cast<int16_t>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z')
            return static_cast<int16_t>(0x100 | c);
        if (c >= '0' && c <= '9')
            return c;
        static const std::map<char32_t, int16_t> other = {{' ', 0x20}, {'.', 0xBE},  {'/', 0xBF},
                                                          {'-', 0xBD}, {':', 0x1BA}, {'!', 0x131},
                                                          {'^', 0x136}};
        auto it = other.find(c);
        return it == other.end() ? -1 : it->second;
    }
    // Adding one makes every scan code traceable to its key, so KeyEvent can check that the
    // interpreter asked for the scan code of the very key it sends.
    uint8_t MapVirtualKey(uint8_t vk) override { return static_cast<uint8_t>(vk + 1); }
    // Each event is appended as the key's name followed by "+" for a press or "-" for a release,
    // separated by blanks. Letter and digit key codes equal their uppercase ASCII characters, so
    // isalnum prints them as such; any other key code without a name here prints as "vk" plus its
    // decimal number.
    void KeyEvent(uint8_t vk, uint8_t scan, uint32_t flags) override {
        EXPECT_EQ(scan, static_cast<uint8_t>(vk + 1));
        static const std::map<uint8_t, std::string> names = {
            {0x10, "Shift"}, {0x11, "Ctrl"}, {0x12, "Alt"}, {0x5B, "LWin"}, {0x2C, "PrintScreen"},
            {0x0D, "Enter"}, {0xBE, "."},    {0xBF, "/"},   {0xBA, ";"},    {0x25, "Left"}};
        auto it = names.find(vk);
        std::string name = it != names.end()  ? it->second
                           : std::isalnum(vk) ? std::string(1, static_cast<char>(vk))
                                              : "vk" + std::to_string(vk);
        // Left is an extended key, so every press and release of it must carry
        // KEYEVENTF_EXTENDEDKEY.
        if (vk == 0x25) {
            EXPECT_TRUE(flags & KEYEVENTF_EXTENDEDKEY);
        }
        if (!events.empty())
            events += ' ';
        events += name + ((flags & KEYEVENTF_KEYUP) ? "-" : "+");
    }
    void ToggleNumLock() override {}
    void Flush() override {}
    std::string events;
};

// The interpreter's whole view of the desktop. Every call is recorded instead of acting, and the
// public fields are set by tests before a run and read back afterwards.
class FakeHost : public ScriptHost {
public:
    // Records the argument vector even when the start fails. With startSucceeds false it reports
    // "cannot start", which RuntimeFailuresSetErrorLevelAndGoOn relies on to make Run set
    // ErrorLevel to ERROR.
    bool Start(const std::vector<std::string>& argv, std::string* error) override {
        started.push_back(argv);
        if (!startSucceeds)
            *error = "cannot start";
        return startSucceeds;
    }
    KeyboardBackend& Keyboard() override { return keyboard; }
    std::string Clipboard() override { return clipboard; }
    void SetClipboard(const std::string& text) override { clipboard = text; }
    std::string ActiveWindowClass() override { return activeClass; }
    // duringSleep lets a test press hotkeys while a script sleeps: it runs inside the Sleep call,
    // on the same stack as the sleeping body.
    void Sleep(int ms) override {
        sleeps.push_back(ms);
        if (duringSleep)
            duringSleep();
    }
    // Stored as caption, a tab, then text. The caption is the script's file name, for example
    // "key7.ahk\t42".
    void Message(const std::string& caption, const std::string& text) override {
        messages.push_back(caption + "\t" + text);
    }
    void HotkeysSuspended(bool s) override { suspendCalls.push_back(s); }

    RecordingKeyboard keyboard;
    std::vector<std::vector<std::string>> started;
    bool startSucceeds = true;
    std::string clipboard;
    std::string activeClass;
    std::vector<int> sleeps;
    std::vector<std::string> messages;
    std::vector<bool> suspendCalls;
    std::function<void()> duringSleep;
};

// Both texts begin with ';', so the parser reads them as comment lines. They are 96 and 97
// characters long, matching the lengths of the program's separator lines.
const std::string kSeparator = ";" + std::string(95, '-');
const std::string kChoice = ";" + std::string(39, '-') + "choose one" + std::string(47, '-');

// Lines end in CRLF, as the program's own scripts do; the parser must accept them.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// What a registry value holds, as one comparable text.
std::string valueOf(const std::string& key, const std::string& name) {
    // Gives "missing" when the value is absent, otherwise the type as a prefix, for example
    // "DWORD:1" or "SZ:-20". A type the switch does not list falls through to "?".
    RegValue v;
    if (!RegQueryValue(key, name, v, HKEY_CURRENT_USER))
        return "missing";
    switch (v.type) {
    case RegType::Sz:
        return "SZ:" + v.text;
    case RegType::ExpandSz:
        return "EXPAND:" + v.text;
    case RegType::Dword:
        return "DWORD:" + std::to_string(v.dword);
    }
    return "?";
}

class InterpreterTest : public ::testing::Test {
protected:
    // The environment variable is set before RegReopen so that the store reopens on this test's
    // fresh hive. TearDown reopens again before removing the folder.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ahk-test-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        setenv("TOLVANE_REGISTRY", (dir_ / "hive.sqlite3").c_str(), 1);
        RegReopen();
    }
    void TearDown() override {
        RegReopen();
        fs::remove_all(dir_);
    }

    // Parses and runs the auto-execute section; returns the interpreter for inspection.
    std::unique_ptr<Interpreter> run(const std::string& text) {
        // A parse error fails the test with the formatted message but still returns nullptr only
        // when no program came out, so callers ASSERT on the pointer.
        ParseResult r = ParseScript(text);
        EXPECT_FALSE(r.error) << (r.error ? FormatParseError("script", *r.error) : "");
        if (!r.program)
            return nullptr;
        // The file name key7.ahk becomes the script name shown as the message caption, and the
        // interpreter keeps a reference to the fixture's host.
        auto in = std::make_unique<Interpreter>(*r.program, host, (dir_ / "key7.ahk").string());
        in->RunAutoExecute();
        return in;
    }

    // An executable stand-in for the program, at a path with a blank.
    std::string fakeProgram(const std::string& name) {
        // The file is written and made executable by its owner. FakeHost never executes it; its
        // path only has to pass as an existing program to Run.
        fs::path p = dir_ / name;
        std::ofstream(p) << "#!/bin/false\n";
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }

    fs::path dir_;
    FakeHost host;
};

std::string keySetKey(const std::string& name) {
    return "software\\qtolvane 1.0\\" + name;
}

// restart.ahk exactly as the program writes it, the name escaped where the language needs it.
std::string restartScript(const std::string& name) {
    std::string k = EscapeText(name);
    return join({"RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane 1.0\\" + k +
                     ",quit,1 ;quit prog",
                 "RegRead, OutputVar, HKEY_CURRENT_USER,software\\qtolvane 1.0\\" + k +
                     ",path ;restart prog",
                 "run %OutputVar%"});
}

} // namespace

TEST_F(InterpreterTest, RestartScriptSetsQuitAndStartsTheProgramForEveryKeySetName) {
    // Each name tests a character the language treats specially: blank, comma, percent sign, a
    // blank before a semicolon, and backtick. An unescaped comma or percent sign would split the
    // argument or start a variable reference, and these cases would then write a wrong key.
    for (std::string name : {"Keys", "My Keys", "a,b", "50% off", "x ;y", "tick`s"}) {
        std::string program = fakeProgram(name + " prog");
        RegWriteString(keySetKey(name), "path", program, HKEY_CURRENT_USER);
        RegWriteInteger(keySetKey(name), "quit", 0, HKEY_CURRENT_USER);
        // The started list is cleared per name, so the count of one proves the Run of this
        // iteration started exactly one program.
        host.started.clear();

        auto in = run(restartScript(name));
        ASSERT_TRUE(in);
        EXPECT_EQ(valueOf(keySetKey(name), "quit"), "DWORD:1") << name;
        ASSERT_EQ(host.started.size(), 1u) << name;
        EXPECT_EQ(host.started[0], std::vector<std::string>{program}) << name;
        EXPECT_EQ(in->Variable("ErrorLevel"), "0");
        EXPECT_FALSE(in->StaysRunning());
    }
    // Each name wrote only its own key.
    EXPECT_FALSE(RegKeyExists(keySetKey("a"), HKEY_CURRENT_USER));
    EXPECT_FALSE(RegKeyExists(keySetKey("50"), HKEY_CURRENT_USER));
}

TEST_F(InterpreterTest, SnippetBlocksWriteSendAndRun) {
    const std::string name = "Test Set";
    const std::string K = EscapeText(name);
    const std::string sz = "RegWrite, REG_SZ, HKEY_CURRENT_USER, software\\qtolvane 1.0\\" + K;
    const std::string dw = "RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane 1.0\\" + K;
    const std::string sz2 = "RegWrite, REG_SZ, HKEY_CURRENT_USER,software\\qtolvane 1.0\\" + K;
    const std::string dw2 = "RegWrite, REG_DWORD, HKEY_CURRENT_USER,software\\qtolvane 1.0\\" + K;
    const std::string readPath =
        "RegRead, OutputVar, HKEY_CURRENT_USER,software\\qtolvane 1.0\\" + K + ",path";
    const std::string home = "https://tolvane.example/";
    const std::string program = fakeProgram("tolvane bin");
    const std::string S = keySetKey(name);

    using Values = std::vector<std::pair<std::string, std::string>>; // "subkey|name", value
    struct Block {
        std::string id;
        std::vector<std::string> lines;
        Values values;
        std::string events = {};
        std::vector<std::vector<std::string>> started = {};
        std::string activeClass = {};
    };
    // A window-position block. The text after two blanks and a semicolon is a comment, so the
    // stored strings are just "10", "-20" and so on, with SZ type even for numbers.
    auto boxBlock = [&](const std::string& box, const std::string& caption) {
        std::string p = sz + "\\PosWindow\\" + box;
        return std::vector<std::string>{kSeparator,
                                        ";Change " + caption,
                                        p + ",left,10  ;set left",
                                        p + ",top,-20  ;set top",
                                        p + ",width,300  ;set width",
                                        p + ",height,200  ;set height",
                                        dw + "\\PosWindow\\" + box + ",StartAuto,1  ;set StartAuto",
                                        kSeparator,
                                        " "};
    };
    auto boxValues = [&](const std::string& box) {
        std::string k = "\\PosWindow\\" + box + "|";
        return Values{{k + "left", "SZ:10"},
                      {k + "top", "SZ:-20"},
                      {k + "width", "SZ:300"},
                      {k + "height", "SZ:200"},
                      {k + "StartAuto", "DWORD:1"}};
    };
    std::vector<std::string> typedHome;
    // The program's snippet blocks, each run on its own. Block 2's key ends in a backslash, yet
    // its values are expected on the set's own key. Block 4 deletes PosWindow with both seeded
    // subkeys but keeps path. Block 6 sends ^c and then reads the clipboard the loop preset. Block
    // d's expected names differ in case from the written ones, so they match only if value names
    // compare regardless of case.
    std::vector<Block> blocks = {
        {"1",
         {kSeparator, ";Hidegroup a and c", sz + ",Hidegroup,ac",
          dw + ",HidegroupAuto,1  ;Start Auto", kSeparator, " ", kSeparator, ";Showgroup a and c",
          sz + ",Showgroup,ac", dw + ",ShowgroupAuto,1  ;Start Auto", kSeparator, " "},
         {{"|Hidegroup", "SZ:ac"},
          {"|HidegroupAuto", "DWORD:1"},
          {"|Showgroup", "SZ:ac"},
          {"|ShowgroupAuto", "DWORD:1"}}},
        {"2",
         {kSeparator, ";HideKey 5 to 9", sz + "\\,HideKey,1[5;9]", kSeparator, " ", kSeparator,
          ";ShowKey 5 to 9", sz + "\\,ShowKey,1[5;9]", kSeparator, " "},
         {{"|HideKey", "SZ:1[5;9]"}, {"|ShowKey", "SZ:1[5;9]"}}},
        {"3",
         {kSeparator, ";Quit and restart", ";Quit", dw + ",quit,1", ";Restart", readPath,
          ";MsgBox, prog path =: %OutputVar%", "run %OutputVar%", kSeparator, " "},
         {{"|quit", "DWORD:1"}},
         "",
         {{program}}},
        {"4",
         {kSeparator, ";Reset position Windows all Design/editor/Quib prog and restart prog",
          "RegDelete,  HKEY_CURRENT_USER, software\\qtolvane 1.0\\" + K + "\\PosWindow", " ",
          ";Quit", dw + ",quit,1", ";Restart", readPath, ";MsgBox, prog path =: %OutputVar%",
          "run %OutputVar%", kSeparator, " "},
         {{"|quit", "DWORD:1"},
          {"\\PosWindow\\MainMaxWindow|left", "missing"},
          {"\\PosWindow\\DesignWindow|left", "missing"},
          {"|path", "SZ:" + program}},
         "",
         {{program}}},
        {"5",
         {kSeparator, ";Hidewindow > PrintScreen > Showwindow", dw + ",Hidewindow,1 ;Hidewindow ",
          "sleep 200 ;wait for window is hide",
          "send {PrintScreen} ;for [printscreen and save] put send "
          "{LWin Down}{PrintScreen}{LWin Up}",
          dw + ",Hidewindow,0 ;Showwindow", kSeparator, " "},
         {{"|Hidewindow", "DWORD:0"}},
         "PrintScreen+ PrintScreen-"},
        {"6",
         {kSeparator, ";set the clipboard text in keyHintText nr 1", "send ^c", "a1=%clipboard%",
          "", sz + "\\KeyHintText,1,%a1%", kSeparator, " "},
         {{"\\KeyHintText|1", "SZ:copied, 100% text"}},
         "Ctrl+ C+ C- Ctrl-"},
        {"7",
         {kSeparator, ";Change Camera Position", sz + "\\Cam,CamPosX,150  ;set X",
          sz + "\\Cam,CamPosY,-250  ;set Y", sz + "\\Cam,CamPosZ,300  ;set Z",
          dw + "\\Cam,CamPosAuto,1  ;Start Auto", kSeparator, " ", kSeparator, ";ZoomcamScale",
          sz2 + "\\Cam,ZoomCamScale,120", dw2 + "\\Cam,ZoomCamScaleAuto,1  ;start Auto", kSeparator,
          " "},
         {{"\\Cam|CamPosX", "SZ:150"},
          {"\\Cam|CamPosY", "SZ:-250"},
          {"\\Cam|CamPosZ", "SZ:300"},
          {"\\Cam|CamPosAuto", "DWORD:1"},
          {"\\Cam|ZoomCamScale", "SZ:120"},
          {"\\Cam|ZoomCamScaleAuto", "DWORD:1"}}},
        {"8", boxBlock("MainMaxWindow", "MainMaxWindow"), boxValues("MainMaxWindow")},
        {"9", boxBlock("MainMinWindow", "MainMinWindow"), boxValues("MainMinWindow")},
        {"d",
         {kChoice, dw2 + ",ShowMoveModus,1", dw2 + ",ShowDesignModus,1", dw2 + ",Folowpointer,1",
          dw2 + ",ShowHint,1", dw2 + ",ShowAxis,1", dw2 + ",IdleModus,1", dw2 + ",ShowMenu,1",
          dw2 + ",BorderLess,1", dw2 + ",ShowInTaskbar,1", dw2 + ",AutoHide,1", dw2 + ",SoundOff,1",
          dw2 + ",SoundOn,1", " ", sz2 + ",MoveKey,1[1;40;0;100;100] //x;y;z",
          sz2 + ",SizeKey,1[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255",
          sz2 + ",TurnKey,1[1;40;0;50;0] //RollAngle;PitchAngle;TurnAngle", kSeparator, " "},
         {{"|ShowMoveModus", "DWORD:1"},
          {"|showdesignmodus", "DWORD:1"},
          {"|FolowPointer", "DWORD:1"},
          {"|ShowHint", "DWORD:1"},
          {"|ShowAxis", "DWORD:1"},
          {"|IdleModus", "DWORD:1"},
          {"|ShowMenu", "DWORD:1"},
          {"|BorderLess", "DWORD:1"},
          {"|ShowInTaskbar", "DWORD:1"},
          {"|AutoHide", "DWORD:1"},
          {"|SoundOff", "DWORD:1"},
          {"|SoundOn", "DWORD:1"},
          {"|MoveKey", "SZ:1[1;40;0;100;100] //x;y;z"},
          {"|SizeKey", "SZ:1[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255"},
          {"|TurnKey", "SZ:1[1;40;0;50;0] //RollAngle;PitchAngle;TurnAngle"}}},
    };
    std::vector<std::string> browser = {
        "GroupAdd, Browser, ahk_class Chrome_WidgetWin_1 ; Google Chrome or Iron",
        "GroupAdd, Browser, ahk_class IEFrame            ; Internet Explorer",
        "GroupAdd, Browser, ahk_class MozillaWindowClass ; FireFox",
        "GroupAdd, Browser, ahk_class ApplicationFrameWindow ; Edge",
        " ",
        "If WinActive(\"ahk_group Browser\")",
        "{",
        "send ^t ; ^t = CTRL+t make a new tab + goto address bar  - use ^l CTRL+l for the active "
        "tab + goto address bar",
        "sleep 200",
        "send " + home,
        "sleep 200",
        "send {enter}",
        " ",
        "} else {",
        "run " + home,
        "}",
        " "};
    // The home address typed key by key. Lowercase letters come out as their key with no Shift,
    // and ':' as Shift around ';', because VkKeyScan gives it 0x1BA.
    const std::string typed = "H+ H- T+ T- T+ T- P+ P- S+ S- Shift+ ;+ ;- Shift- /+ /- /+ /- "
                              "T+ T- O+ O- L+ L- V+ V- A+ A- N+ N- E+ E- .+ .- E+ E- X+ X- A+ "
                              "A- M+ M- P+ P- L+ L- E+ E- /+ /-";
    // With a browser class active, the If takes its block: Ctrl+T, the typed address and Enter,
    // plus two 200 ms sleeps, and nothing is started.
    blocks.push_back({"u (browser active)",
                      browser,
                      {},
                      "Ctrl+ T+ T- Ctrl- " + typed + " Enter+ Enter-",
                      {},
                      "MozillaWindowClass"});
    // With any other class, the else branch runs the address. Because it looks like a URL, it is
    // started through xdg-open and no key is sent.
    blocks.push_back({"u (other window)", browser, {}, "", {{"xdg-open", home}}, "XTerm"});
    // A picture list of two entries as the wizard leaves it, top to bottom.
    const std::string lp =
        "RegWrite, REG_SZ, HKEY_CURRENT_USER, software\\qtolvane 1.0\\" + K + "\\LoadMultiPicture,";
    // The picture count is written as "0Loop" but expected as "0loop", the same case-insensitive
    // lookup as block d.
    blocks.push_back({"pictures",
                      {"RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane 1.0\\" + K +
                           "\\LoadMultiPicture,0Loop,2",
                       lp + "1,1[9;9;1 pictures\\c.png]", lp + "2,1[4;4;1 pictures\\a.png]",
                       "RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane 1.0\\" + K +
                           "\\LoadMultiPicture,0Auto,1  ;Start Auto",
                       ""},
                      {{"\\LoadMultiPicture|0loop", "DWORD:2"},
                       {"\\LoadMultiPicture|1", "SZ:1[9;9;1 pictures\\c.png]"},
                       {"\\LoadMultiPicture|2", "SZ:1[4;4;1 pictures\\a.png]"},
                       {"\\LoadMultiPicture|0Auto", "DWORD:1"}}});

    // Before each block the set's path and two PosWindow values are reseeded, so Run always reads
    // a path and block 4 always has something to delete. The clipboard and active window class are
    // reset for blocks 6 and u.
    for (const Block& b : blocks) {
        SCOPED_TRACE("block " + b.id);
        RegWriteString(S, "path", program, HKEY_CURRENT_USER);
        RegWriteString(S + "\\PosWindow\\MainMaxWindow", "left", "5", HKEY_CURRENT_USER);
        RegWriteString(S + "\\PosWindow\\DesignWindow", "left", "5", HKEY_CURRENT_USER);
        host.keyboard.events.clear();
        host.started.clear();
        host.clipboard = "copied, 100% text";
        host.activeClass = b.activeClass;
        auto in = run(join(b.lines));
        ASSERT_TRUE(in);
        // Each expectation splits at '|': the part before it is appended to the set's key (empty
        // means the set's key itself), and the part after it is the value name.
        for (const auto& [where, want] : b.values) {
            size_t bar = where.find('|');
            EXPECT_EQ(valueOf(S + where.substr(0, bar), where.substr(bar + 1)), want) << where;
        }
        EXPECT_EQ(host.keyboard.events, b.events);
        EXPECT_EQ(host.started, b.started);
        EXPECT_EQ(in->Variable("ErrorLevel"), "0");
        EXPECT_TRUE(host.messages.empty());
    }
    // host.sleeps is never cleared, so it sums all blocks: 200 from block 5 and 200 twice from the
    // browser-active block. Every other block sleeps nothing.
    EXPECT_EQ(host.sleeps, (std::vector<int>{200, 200, 200}));
}

// Each line runs with a MsgBox of ErrorLevel after it. Registry failures give "1", a failed Run
// gives "ERROR", and success gives "0". The last three lines use the combined "HKCU\key" form.
TEST_F(InterpreterTest, RuntimeFailuresSetErrorLevelAndGoOn) {
    struct Case {
        std::string line;
        std::string errorLevel;
    } cases[] = {
        {"RegRead, v, HKCU, software\\none, nothing", "1"},
        {"RegWrite, REG_DWORD, HKCU, software\\t, n, many", "1"},
        {"RegDelete, HKCU, software\\none", "1"},
        {"RegDelete, HKCU, software\\t, nothing", "1"},
        {"RegDelete, HKCU, \\", "1"},
        {"Run, /nonexistent/program --flag", "ERROR"},
        {"RegWrite, REG_SZ, HKCU, software\\t, n, ok", "0"},
        {"RegRead, v, HKCU\\software\\t, n", "0"},
        {"RegDelete, HKCU\\software\\t, n", "0"},
    };
    // Every Run here fails, so the Run case shows the ERROR level and not a start.
    host.startSucceeds = false;
    for (const auto& c : cases) {
        host.messages.clear();
        // "keep" is rewritten before each line. A RegDelete of a missing value, a missing key or
        // the bare root must not remove the key that holds it.
        RegWriteString("software\\t", "keep", "1", HKEY_CURRENT_USER);
        auto in = run(c.line + "\nMsgBox, %ErrorLevel%\n");
        ASSERT_TRUE(in);
        EXPECT_EQ(host.messages, std::vector<std::string>{"key7.ahk\t" + c.errorLevel}) << c.line;
        // Nothing wider than asked went away.
        EXPECT_EQ(valueOf("software\\t", "keep"), "SZ:1") << c.line;
    }
    // RegRead leaves the value it found, a failed read an empty variable.
    RegWriteInteger("software\\t", "d", 42, HKEY_CURRENT_USER);
    RegValue x;
    x.name = "e";
    x.type = RegType::ExpandSz;
    x.text = "%HOME%/x";
    RegWriteValue("software\\t", x, HKEY_CURRENT_USER);
    host.messages.clear();
    // v starts as "old" to show that a failed RegRead empties it rather than leaving it alone. The
    // `% escapes keep %PATH% literal in the written EXPAND_SZ value.
    run("v=old\nRegRead, v, HKCU, software\\t, d\nMsgBox %v%\nRegRead, v, HKCU, software\\t, e\n"
        "MsgBox %v%\nRegRead, v, HKCU, software\\t, gone\nMsgBox [%v%]\n"
        "RegWrite, REG_EXPAND_SZ, HKCU, software\\t, f, `%PATH`%\n");
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{"key7.ahk\t42", "key7.ahk\t%HOME%/x", "key7.ahk\t[]"}));
    EXPECT_EQ(valueOf("software\\t", "f"), "EXPAND:%PATH%");
}

// Each Send form must reach the backend as this exact event sequence. {!} sends the character
// itself, which is Shift and 1, while a bare leading ! or ^ is a modifier. SendRaw sends ^ and !
// as characters.
TEST_F(InterpreterTest, SendSyntaxReachesTheBackend) {
    struct Case {
        std::string line;
        std::string events;
    } cases[] = {
        {"send {LWin Down}{PrintScreen}{LWin Up}", "LWin+ PrintScreen+ PrintScreen- LWin-"},
        {"Send +a", "Shift+ A+ A- Shift-"},
        {"Send A{!}", "Shift+ A+ A- Shift- Shift+ 1+ 1- Shift-"},
        {"Send {Ctrl down}a{Ctrl up}", "Ctrl+ A+ A- Ctrl-"},
        {"Send {Left 2}", "Left+ Left- Left+ Left-"},
        {"Send ^{Left}", "Ctrl+ Left+ Left- Ctrl-"},
        {"Send #e", "LWin+ E+ E- LWin-"},
        {"SendRaw ^a!", "Shift+ 6+ 6- Shift- A+ A- Shift+ 1+ 1- Shift-"},
        // a key held by the script is let go when the script ends
        {"Send {Shift down}", "Shift+ Shift-"},
    };
    for (const auto& c : cases) {
        host.keyboard.events.clear();
        { auto in = run(c.line); }
        EXPECT_EQ(host.keyboard.events, c.events) << c.line;
    }
}

TEST_F(InterpreterTest, HotkeyBodiesAndSuspend) {
    // Hotkeys are indexed in script order: ^+!q is 0, F11 is 1, F9 is 2, and F8 (the one with
    // Suspend, Permit) is 3.
    ParseResult r = ParseScript("RegWrite, REG_SZ, HKCU, software\\h, ready, 1\n"
                                "return\n"
                                "^+!q::ExitApp\n"
                                "F11::Suspend\n"
                                "F9::\n"
                                "RegWrite, REG_SZ, HKCU, software\\h, hit, %A_ScriptName%\n"
                                "Return\n"
                                "F8::\n"
                                "Suspend, Permit\n"
                                "RegWrite, REG_SZ, HKCU, software\\h, mark, 1\n"
                                "Return\n");
    ASSERT_TRUE(r.program);
    // The directory part is dropped from the script name, so A_ScriptName in F9's body is
    // "keys.ahk".
    Interpreter in(*r.program, host, "dir/keys.ahk");
    in.RunAutoExecute();
    // The script defines hotkeys, so it stays running after its auto-execute section, unlike the
    // restart script.
    EXPECT_TRUE(in.StaysRunning());
    EXPECT_EQ(valueOf("software\\h", "ready"), "SZ:1");
    EXPECT_EQ(valueOf("software\\h", "hit"), "missing"); // the section ended at return

    in.RunHotkey(2);
    EXPECT_EQ(valueOf("software\\h", "hit"), "SZ:keys.ahk");
    RegDeleteValue("software\\h", "hit", HKEY_CURRENT_USER);

    in.RunHotkey(1); // F11: suspended
    EXPECT_TRUE(in.Suspended());
    in.RunHotkey(2);
    in.RunHotkey(3); // exempt
    EXPECT_EQ(valueOf("software\\h", "hit"), "missing");
    EXPECT_EQ(valueOf("software\\h", "mark"), "SZ:1");
    in.RunHotkey(0); // suspended like the rest
    EXPECT_FALSE(in.Exited());

    in.RunHotkey(1); // F11 again: back on
    EXPECT_FALSE(in.Suspended());
    in.RunHotkey(2);
    EXPECT_EQ(valueOf("software\\h", "hit"), "SZ:keys.ahk");
    // The host is told once per change of state: on at the first F11 and off at the second.
    EXPECT_EQ(host.suspendCalls, (std::vector<bool>{true, false}));

    in.RunHotkey(0);
    EXPECT_TRUE(in.Exited());
    EXPECT_EQ(in.ExitCode(), 0);
}

TEST_F(InterpreterTest, HotkeysPressedDuringASleepRunUnlessAlreadyRunning) {
    // F1's body sleeps between two messages, F2 shows one message, and F3 exits with status 4.
    ParseResult r = ParseScript("F1::\n"
                                "MsgBox one\n"
                                "Sleep 100\n"
                                "MsgBox two\n"
                                "Return\n"
                                "F2::MsgBox other\n"
                                "F3::ExitApp 4\n");
    ASSERT_TRUE(r.program);
    Interpreter in(*r.program, host, "k.ahk");
    in.RunAutoExecute();
    int presses = 0;
    // Only the first Sleep presses keys. F1 pressed inside its own body is ignored because it is
    // still running, while F2 runs at once, so "other" lands between "one" and "two".
    host.duringSleep = [&] {
        if (presses++ == 0) {
            in.RunHotkey(0); // itself: still running, not started again
            in.RunHotkey(1);
        }
    };
    in.RunHotkey(0);
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{"k.ahk\tone", "k.ahk\tother", "k.ahk\ttwo"}));

    // ExitApp from a hotkey pressed during a Sleep ends the sleeping body too.
    host.messages.clear();
    // F3 exits during F1's Sleep, so F1's body stops after the Sleep and "two" is never shown. The
    // exit code is F3's 4.
    host.duringSleep = [&] { in.RunHotkey(2); };
    in.RunHotkey(0);
    EXPECT_EQ(host.messages, std::vector<std::string>{"k.ahk\tone"});
    EXPECT_TRUE(in.Exited());
    EXPECT_EQ(in.ExitCode(), 4);
}

// Each Run line must become exactly one argument vector. URLs go to xdg-open, executables run
// directly, quotes group words, and an escaped semicolon stays a plain argument because no shell
// reads the line.
TEST_F(InterpreterTest, RunStartsArgumentVectorsNeverAShell) {
    const std::string prog = fakeProgram("my prog");
    const std::string d = dir_.string();
    std::ofstream(dir_ / "other script.ahk") << "Sleep 1\n";
    std::ofstream(dir_ / "notes.txt") << "x\n";
    fs::create_directories(dir_ / "sub dir");
    const std::string tool = fakeProgram("sub dir/tool");
    // An .ahk file is run with the running process's own executable and the script as its
    // argument. In this test that executable is the test binary itself.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    struct Case {
        std::string line;
        std::vector<std::string> argv;
    } cases[] = {
        {"run https://tolvane.example/a?b=1", {"xdg-open", "https://tolvane.example/a?b=1"}},
        {"Run, HTTP://x.example", {"xdg-open", "HTTP://x.example"}},
        {"run " + prog, {prog}},
        {"Run, \"" + prog + "\" --flag \"two words\" ;x", {prog, "--flag", "two words"}},
        {"Run, xdg-open `; rm -rf x", {"xdg-open", ";", "rm", "-rf", "x"}},
        {"run " + d + "/other script.ahk", {self, d + "/other script.ahk"}},
        {"run " + d + "/notes.txt", {"xdg-open", d + "/notes.txt"}},
        {"run " + d + "\\sub dir\\tool", {tool}},
        {"Run, \"" + d + "\\sub dir\\tool\" a", {tool, "a"}},
    };
    for (const auto& c : cases) {
        host.started.clear();
        run(c.line);
        EXPECT_EQ(host.started, std::vector<std::vector<std::string>>{c.argv}) << c.line;
    }
}
