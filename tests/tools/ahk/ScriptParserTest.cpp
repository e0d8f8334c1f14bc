/*
 * Tests for the script parser and the send-key parser. `ParseScript` turns script text into a
 * `Program`: flat statements, a hotkey table and a persistent flag, or else an error carrying the
 * line number and the offending text. `If` and `else` blocks become conditional and unconditional
 * jumps to statement indices. `ExpandArg` resolves escapes and variables in an argument through a
 * caller-supplied lookup. `ParseSendKeys` turns `Send` text into `SendItem` records. The
 * `describe` helper flattens each statement to a compact string so that whole programs can be
 * compared against expected vectors.
 */
#include "ScriptParser.h"
#include "SendSyntax.h"

#include <gtest/gtest.h>

using namespace tolvane::ahk;

namespace {

// Records a test failure when parsing fails, then returns an empty `Program`, so later size
// assertions fail cleanly instead of dereferencing a missing program.
Program parse(const std::string& text) {
    ParseResult r = ParseScript(text);
    EXPECT_FALSE(r.error) << text << " -> " << (r.error ? r.error->reason : "");
    return r.program ? *r.program : Program{};
}

// Builds the form "name", "name=", "If->target", "IfNot->target", "Jump->target" or "name::", then
// appends "|arg" for each argument. An empty argument therefore leaves a trailing bar: "ExitApp|"
// has one empty argument, while "Return" has none.
std::string describe(const Statement& s) {
    std::string out;
    switch (s.kind) {
    case StatementKind::Command:
        out = s.name;
        break;
    case StatementKind::Assign:
        out = s.name + "=";
        break;
    case StatementKind::IfWinActive:
        out = std::string(s.negate ? "IfNot" : "If") + "->" + std::to_string(s.target);
        break;
    case StatementKind::Jump:
        out = "Jump->" + std::to_string(s.target);
        break;
    case StatementKind::HotkeyLabel:
        out = s.name + "::";
        break;
    }
    for (const auto& a : s.args)
        out += "|" + a;
    return out;
}

} // namespace

// Each line must give exactly one statement. The cases show command names normalised ("run"
// becomes `Run`, "SendInput" becomes `Send`), a ";" treated as a comment only after whitespace,
// and the last argument keeping its commas. `MsgBox` stores the text before the title, with an
// empty title in its one-argument form.
TEST(ScriptParser, CommandLinesSplitIntoTheirArguments) {
    struct Case {
        std::string line;
        std::string statement;
    } cases[] = {
        // the three lines of restart.ahk, with the key-set name as the program writes it
        {"RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane 1.0\\My set,quit,1 ;quit "
         "prog",
         "RegWrite|REG_DWORD|HKEY_CURRENT_USER|software\\qtolvane 1.0\\My set|quit|1"},
        {"RegRead, OutputVar, HKEY_CURRENT_USER,software\\qtolvane 1.0\\K,path ;restart prog",
         "RegRead|OutputVar|HKEY_CURRENT_USER|software\\qtolvane 1.0\\K|path"},
        {"run %OutputVar%", "Run|%OutputVar%"},
        // ";" glued to text is not a comment; the last argument keeps its commas
        {"RegWrite, REG_SZ, HKCU,software\\k,MoveKey,1[1;40;0;100;100] //x;y;z",
         "RegWrite|REG_SZ|HKCU|software\\k|MoveKey|1[1;40;0;100;100] //x;y;z"},
        {"RegWrite, REG_SZ, HKCU, k, v, a,b ,c", "RegWrite|REG_SZ|HKCU|k|v|a,b ,c"},
        // escaped commas and names stay inside their argument
        {"RegWrite, REG_SZ, HKCU, software\\a`,b`%c,v,x",
         "RegWrite|REG_SZ|HKCU|software\\a`,b`%c|v|x"},
        // the combined key form
        {"RegWrite, REG_DWORD, HKCU\\software\\k, n, 5",
         "RegWrite|REG_DWORD|HKCU\\software\\k|n|5"},
        {"RegDelete,  HKEY_CURRENT_USER, software\\k\\PosWindow",
         "RegDelete|HKEY_CURRENT_USER|software\\k\\PosWindow"},
        {"regwrite REG_SZ,HKCU,k,v,1", "RegWrite|REG_SZ|HKCU|k|v|1"},
        {"sleep 200 ;wait for window is hide", "Sleep|200"},
        {"send {PrintScreen} ;for [printscreen and save] put send {LWin Down}{PrintScreen}",
         "Send|{PrintScreen}"},
        {"Send, a, b", "Send|a, b"},
        {"run http://[::1]:8080/", "Run|http://[::1]:8080/"},
        {"SendInput ^c", "Send|^c"},
        {"MsgBox, prog path =: %OutputVar%, more", "MsgBox|prog path =: %OutputVar%, more|"},
        {"MsgBox, 0, Title, Text, with comma", "MsgBox|Text, with comma|Title"},
        {"GroupAdd, Browser, ahk_class IEFrame            ; Internet Explorer",
         "GroupAdd|Browser|ahk_class IEFrame"},
        {"a1=%clipboard%", "a1=|%clipboard%"},
        {"x = some text ", "x=|some text"},
        {"ExitApp", "ExitApp|"},
        {"Suspend, Permit", "Suspend|Permit"},
        {"SetWorkingDir %A_ScriptDir%", "SetWorkingDir|%A_ScriptDir%"},
    };
    for (const auto& c : cases) {
        // The CRLF ending is appended so each case also checks that the line break never leaks
        // into the last argument.
        Program p = parse(c.line + "\r\n");
        ASSERT_EQ(p.statements.size(), 1u) << c.line;
        EXPECT_EQ(describe(p.statements[0]), c.statement) << c.line;
        // Line numbers are 1-based.
        EXPECT_EQ(p.statements[0].line, 1);
    }
}

// Each `If` line governs the next, so depth lines give nesting depth. At MaxNesting+1 the error
// falls on the last `If`, which is line MaxNesting+1.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "If WinActive(\"ahk_class X\")\n";
    return text + "Sleep 1\n";
}

// Nesting comes from braces here; the first "{" beyond the limit is source line MaxNesting+1.
std::string blocks(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\n";
    text += "Sleep 1\n";
    for (int i = 0; i < depth; ++i)
        text += "}\n";
    return text;
}

TEST(ScriptParser, NestingUpToTheLimitIsKept) {
    // Exactly MaxNesting levels must still parse, so the limit is inclusive.
    EXPECT_TRUE(ParseScript(nested(MaxNesting)).program);
    EXPECT_TRUE(ParseScript(blocks(MaxNesting)).program);
}

// The reported command is sometimes the command name, sometimes the window spec or group member
// that was refused, and for hotkeys the whole label with "::". Duplicate hotkeys and hotkeys
// inside blocks are reported at the later line.
TEST(ScriptParser, RefusesWhatItCannotRunNamingLineAndCommand) {
    struct Case {
        std::string script;
        int line;
        std::string command;
    } cases[] = {
        {"Sleep 10\r\nLoop, 3\r\n", 2, "Loop"},
        {"x := 5", 1, "x :="},
        {"#Include other.ahk", 1, "#Include"},
        {"RegWrite, REG_BINARY, HKCU, k, v, 01", 1, "RegWrite"},
        {"RegWrite, REG_SZ, HKEY_LOCAL_MACHINE, k, v, 1", 1, "RegWrite"},
        {"RegWrite, REG_SZ", 1, "RegWrite"},
        {"RegRead, OutputVar, HKLM\\software, v", 1, "RegRead"},
        {"Send {NoSuchKey}", 1, "Send"},
        {"Send {Enter", 1, "Send"},
        {"Sleep, soon", 1, "Sleep"},
        {"Run, prog, C:\\, Max", 1, "Run"},
        {"RegWrite, REG_SZ, HKCU, k%, v, 1", 1, "RegWrite"},
        {"If x = 1\n{\n}", 1, "If"},
        {"If WinActive(\"Untitled - Notepad\")\nSleep 1", 1, "Untitled - Notepad"},
        {"GroupAdd, G, ahk_exe firefox", 1, "ahk_exe firefox"},
        {"{\nSleep 1\n", 1, "{"},
        {"}\n", 1, "}"},
        {"else\nSleep 1", 1, "else"},
        {"a & b::Sleep 1", 1, "a & b::"},
        {"~F11::Suspend", 1, "~F11::"},
        {"F1 up::Sleep 1", 1, "F1 up::"},
        {"::btw::by the way", 1, "::btw::by the way"},
        {"F1::Sleep 1\nF1::Sleep 2", 2, "F1::"},
        {"If WinActive(\"ahk_class X\")\n{\nF1::Sleep 1\n}", 3, "F1::"},
        {"Return 5", 1, "Return"},
        {"MyLabel:", 1, "MyLabel"},
        {"Send % \"text\"", 1, "Send"},
        {"Send {a 65536}", 1, "Send"},
        {"Send {a 2000000000}", 1, "Send"},
        // One level deeper than the interpreter nests.
        {nested(MaxNesting + 1), MaxNesting + 1, "If"},
        {blocks(MaxNesting + 1), MaxNesting + 1, "{"},
    };
    for (const auto& c : cases) {
        ParseResult r = ParseScript(c.script);
        ASSERT_TRUE(r.error) << c.script;
        EXPECT_EQ(r.error->line, c.line) << c.script;
        EXPECT_EQ(r.error->command, c.command) << c.script;
        std::string msg = FormatParseError("dir/k.ahk", *r.error);
        // `rfind` starting at position 0 acts as a starts-with test for the "path:line: error, "
        // prefix.
        EXPECT_EQ(msg.rfind("dir/k.ahk:" + std::to_string(c.line) + ": error, ", 0), 0u) << msg;
        // The message must stay on one line.
        EXPECT_EQ(msg.find('\n'), std::string::npos);
    }
}

TEST(ScriptParser, IfElseBlocksBecomeJumps) {
    // The browser block as the command editor inserts it.
    Program p = parse("GroupAdd, Browser, ahk_class MozillaWindowClass ; FireFox\r\n"
                      " \r\n"
                      "If WinActive(\"ahk_group Browser\")\r\n"
                      "{\r\n"
                      "send ^t ; new tab\r\n"
                      "sleep 200\r\n"
                      "} else {\r\n"
                      "run https://example.org/\r\n"
                      "}\r\n"
                      "\r\n");
    std::vector<std::string> got;
    for (const auto& s : p.statements)
        got.push_back(describe(s));
    std::vector<std::string> want = {"GroupAdd|Browser|ahk_class MozillaWindowClass",
                                     "If->5|ahk_group Browser",
                                     "Send|^t",
                                     "Sleep|200",
                                     "Jump->6",
                                     "Run|https://example.org/"};
    EXPECT_EQ(got, want);
    EXPECT_EQ(p.statements[1].line, 3);
    EXPECT_EQ(p.statements[5].line, 8);

    // One-statement branches, negation, else on its own line, legacy IfWinNotActive.
    p = parse("if !WinActive(\"ahk_class A\") {\nSleep 1\n}\nelse\nSleep 2\n"
              "IfWinNotActive, ahk_class B\n  Sleep 3\nSleep 4\n");
    got.clear();
    for (const auto& s : p.statements)
        got.push_back(describe(s));
    // In the first `If`, `IfNot->3` lands on `Sleep 2` past the `Jump`, and `Jump->4` skips the
    // one-statement else. `IfWinNotActive` becomes the same `IfNot` form, and its body is only the
    // next line, so `Sleep 4` at index 6 always runs.
    want = {"IfNot->3|ahk_class A", "Sleep|1", "Jump->4", "Sleep|2",
            "IfNot->6|ahk_class B", "Sleep|3", "Sleep|4"};
    EXPECT_EQ(got, want);
}

// `#Persistent` sets the flag, and hotkeys are kept in script order. `^`, `+`, `!` and `#` map to
// Ctrl, Shift, Alt and Win. A label with only a comment after "::" takes its body from the
// following lines.
TEST(ScriptParser, HotkeysAndDirectives) {
    Program p = parse("#Persistent\n#SingleInstance force\n#NoEnv\n"
                      "RegWrite, REG_SZ, HKCU, k, ready, 1\n"
                      "return\n"
                      "^+!q::ExitApp\n"
                      "F11::Suspend\n"
                      "#a::\n"
                      "Suspend, Permit\n"
                      "Send x\n"
                      "Return\n"
                      "+F2::  ; comment only\n"
                      "Sleep 1\n");
    EXPECT_TRUE(p.persistent);
    ASSERT_EQ(p.hotkeys.size(), 4u);
    struct Want {
        unsigned mods;
        std::string key;
        // In these cases `exempt` is set exactly where the first body statement is `Suspend`.
        bool exempt;
        std::string first;
    } want[] = {{ModCtrl | ModShift | ModAlt, "q", false, "ExitApp|"},
                {0, "F11", true, "Suspend|"},
                {ModWin, "a", true, "Suspend|Permit"},
                {ModShift, "F2", false, "Sleep|1"}};
    for (size_t i = 0; i < 4; ++i) {
        const Hotkey& h = p.hotkeys[i];
        EXPECT_EQ(h.modifiers, want[i].mods) << h.written;
        EXPECT_EQ(h.key, want[i].key) << h.written;
        EXPECT_EQ(h.exempt, want[i].exempt) << h.written;
        EXPECT_EQ(describe(p.statements[h.entry]), want[i].first) << h.written;
        // `entry` indexes the first body statement, and the `HotkeyLabel` statement sits directly
        // before it.
        EXPECT_EQ(p.statements[h.entry - 1].kind, StatementKind::HotkeyLabel);
    }
    // A one-line hotkey returns on its own.
    EXPECT_EQ(describe(p.statements[p.hotkeys[0].entry + 1]), "Return");
}

TEST(ScriptParser, ArgumentsExpandEscapesAndVariables) {
    // Unknown names come back as "?name", so an unexpanded or misnamed variable shows up in the
    // result.
    auto vars = [](const std::string& name) {
        return name == "OutputVar" ? std::string("/opt/my set/prog") : std::string("?" + name);
    };
    struct Case {
        std::string raw;
        std::string value;
    } cases[] = {
        {"%OutputVar%", "/opt/my set/prog"},
        {"a`,b`%c`;d``e", "a,b%c;d`e"},
        {"x%OutputVar%y%z%", "x/opt/my set/progy?z"},
        {"line`nnext`ttab", "line\nnext\ttab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandArg(c.raw, vars), c.value) << c.raw;

    // A key-set name written escaped comes back whole through split and expansion, and a
    // comment after it is still a comment.
    for (std::string name : {"My Keys", "a,b", "50%off", "x ;y", "back`tick", "%a%"}) {
        std::string line = "RegWrite, REG_DWORD, HKEY_CURRENT_USER, software\\qtolvane 1.0\\" +
                           EscapeText(name) + ",quit,1 ;quit prog";
        Program p = parse(line);
        ASSERT_EQ(p.statements.size(), 1u) << line;
        const auto& a = p.statements[0].args;
        ASSERT_EQ(a.size(), 5u) << line;
        EXPECT_EQ(ExpandArg(a[2], vars), "software\\qtolvane 1.0\\" + name) << line;
        EXPECT_EQ(a[3], "quit");
        EXPECT_EQ(a[4], "1");
    }
}

TEST(SendSyntax, KeysModifiersAndCharacters) {
    using K = SendItem::Kind;
    using A = SendItem::Action;
    // Builds a virtual-key item. `n` is the repeat count, and `act` chooses a tap or a separate
    // press or release.
    auto key = [](uint8_t vk, unsigned mods = 0, A act = A::Tap, int n = 1) {
        SendItem i;
        i.vk = vk;
        i.modifiers = mods;
        i.action = act;
        i.count = n;
        return i;
    };
    // Builds a character item with optional modifiers and a repeat count.
    auto chr = [](char32_t c, unsigned mods = 0, int n = 1) {
        SendItem i;
        i.kind = K::Char;
        i.ch = c;
        i.modifiers = mods;
        i.count = n;
        return i;
    };
    struct Case {
        std::string text;
        std::vector<SendItem> items;
    } cases[] = {
        {"^c", {chr('c', ModCtrl)}},
        {"^+!q", {chr('q', ModCtrl | ModShift | ModAlt)}},
        {"#e", {chr('e', ModWin)}},
        {"{PrintScreen}", {key(0x2C)}},
        {"{enter}", {key(0x0D)}},
        {"{LWin Down}{PrintScreen}{LWin Up}",
         {key(0x5B, 0, A::Down), key(0x2C), key(0x5B, 0, A::Up)}},
        {"{Tab 3}{Left 0}", {key(0x09, 0, A::Tap, 3), key(0x25, 0, A::Tap, 0)}},
        {"{Tab 65535}", {key(0x09, 0, A::Tap, 65535)}}, // the most a count may be
        {"{F11}{f24}", {key(0x7A), key(0x87)}},
        {"{!}{{}{}}{a 2}", {chr('!'), chr('{'), chr('}'), chr('a', 0, 2)}},
        {"a b", {chr('a'), chr(' '), chr('b')}},
        {"x\ny", {chr('x'), key(0x0D), chr('y')}},
        // UTF-8 characters; a stray byte stands for its Latin-1 character
        {"\xC3\xA9{\xE2\x82\xAC 2}", {chr(0xE9), chr(0x20AC, 0, 2)}},
        {"\xE9!\xC3", {chr(0xE9), chr(0xC3, ModAlt)}},
        {"https://h.example/",
         {chr('h'), chr('t'), chr('t'), chr('p'), chr('s'), chr(':'), chr('/'), chr('/'), chr('h'),
          chr('.'), chr('e'), chr('x'), chr('a'), chr('m'), chr('p'), chr('l'), chr('e'),
          chr('/')}},
    };
    for (const auto& c : cases) {
        SendParse p = ParseSendKeys(c.text);
        // An empty error string means success.
        EXPECT_EQ(p.error, "") << c.text;
        EXPECT_EQ(p.items, c.items) << c.text;
    }
    // These are rejected for an unclosed brace, an unknown name, empty braces, a non-numeric
    // count, a count one above 65535, and a count too large for the number type.
    for (std::string bad :
         {"{Enter", "{NoSuchKey}", "{}", "{Tab x}", "{Tab 65536}", "{a 99999999999}"})
        EXPECT_NE(ParseSendKeys(bad).error, "") << bad;
}
