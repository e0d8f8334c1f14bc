/*
 * Executes a parsed Program one statement at a time. runFrom walks the statement list with a
 * program counter, follows the targets of IfWinActive and Jump, and hands each command to
 * command(), which dispatches to the registry, Run and Send helpers. Variables live in a map keyed
 * by lower-case name. The clipboard and a few A_ names are instead computed on every read, and
 * ErrorLevel is an ordinary variable that the helpers set. Desktop services such as the clipboard,
 * keyboard, active window class, process start and messages all go through ScriptHost. Keys that a
 * Send leaves down are tracked in held_ and released by ReleaseHeldKeys, which the destructor also
 * calls.
 */
#include "Interpreter.h"

#include "platform/files/AsciiCase.h"

#include "KeyNames.h"
#include "SendSyntax.h"
#include "platform/registry/DwordText.h"
#include "platform/registry/RegStore.h"
#include "platform/report/Report.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace tolvane::ahk {
namespace {

// Last path component, e.g. "/home/u/x.ahk" gives "x.ahk"; used for A_ScriptName and the default
// MsgBox caption.
std::string fileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// "software\x\" and "\software\x" name the same key as "software\x".
std::string normalizeKey(std::string path) {
    path = Trim(path);
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    while (!path.empty() && path.front() == '\\')
        path.erase(0, 1);
    return path;
}

// Accepts an optional sign, an optional 0x prefix, then digits in that base with nothing after
// them. For example "-0x1F" gives -31 and " 42 " gives 42, while "12a" fails.
bool parseInt(const std::string& text, long long& out) {
    std::string t = Trim(text);
    bool neg = false;
    size_t i = 0;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        neg = t[0] == '-';
        i = 1;
    }
    int base = 10;
    // The size test keeps a bare "0x" in base 10, where parsing stops at the 'x' and the
    // trailing-text check rejects it.
    if (t.size() > i + 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Empty text or a lone sign has no digits and is rejected.
    if (i >= t.size())
        return false;
    unsigned long long v = 0;
    auto [p, ec] = std::from_chars(t.data() + i, t.data() + t.size(), v, base);
    if (ec != std::errc() || p != t.data() + t.size())
        return false;
    out = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

// Path of the running binary, read from /proc/self/exe, so that Run can start .ahk files through
// this interpreter. When the link cannot be read, the bare program name is used instead.
std::string selfExecutable() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tolvane-ahk") : p.string();
}

// Prints "script:line: text", e.g. "a.ahk:12: error, cannot start ...".
void note(const std::string& script, int line, const std::string& text) {
    ReportOnStderr(script + ":" + std::to_string(line) + ": " + text);
}

// The file a path names: as written, or with its "\" read as "/" (scripts written on Windows
// name files so). Empty when neither exists.
std::string existingFile(const std::string& path) {
    std::error_code ec;
    if (path.empty())
        return {};
    if (fs::is_regular_file(path, ec))
        return path;
    // A path without a backslash has no second spelling to try. With one, e.g. "tools\run.sh", the
    // slashed form "tools/run.sh" is tested.
    if (path.find('\\') == std::string::npos)
        return {};
    std::string slashed = path;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    return fs::is_regular_file(slashed, ec) ? slashed : std::string();
}

} // namespace

// The whole trimmed target is tried as a file only when it has no quotes, so an existing "my
// notes.txt" stays one argument instead of being split at the blank.
std::vector<std::string> SplitCommandLine(const std::string& target) {
    std::string t = Trim(target);
    if (t.find('"') == std::string::npos)
        if (std::string file = existingFile(t); !file.empty())
            return {file};
    std::vector<std::string> argv;
    std::string cur;
    bool inQuote = false;
    bool have = false;
    for (char c : t) {
        // Quotes toggle grouping and are dropped. Setting have here lets "" produce an empty
        // argument: a "b c" "" splits into {"a", "b c", ""}.
        if (c == '"') {
            inQuote = !inQuote;
            have = true;
        } else if ((c == ' ' || c == '\t') && !inQuote) {
            if (have)
                argv.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have)
        argv.push_back(cur);
    return argv;
}

// Keys in vars_ are lower-case. ErrorLevel starts at "0", and %0% holds the argument count. For
// example, args {"x", "y"} give 0="2", 1="x" and 2="y".
Interpreter::Interpreter(Program program, ScriptHost& host, std::string scriptPath,
                         std::vector<std::string> args)
    : program_(std::move(program)), host_(host), scriptPath_(std::move(scriptPath)) {
    vars_.emplace("errorlevel", std::string(1, '0'));
    vars_.emplace("0", std::to_string(args.size()));
    for (size_t i = 0; i < args.size(); ++i)
        vars_.emplace(std::to_string(i + 1), args[i]);
}

// Releasing here means modifiers a script left down are lifted even when the interpreter is
// destroyed without an explicit ReleaseHeldKeys.
Interpreter::~Interpreter() {
    ReleaseHeldKeys();
}

// Clipboard and the A_ names listed here are checked before the map, so they are computed on each
// read. Any other unknown name reads as empty.
std::string Interpreter::Variable(const std::string& name) {
    std::string l = AsciiLower(name);
    if (l == "clipboard")
        return host_.Clipboard();
    if (l == "a_space")
        return " ";
    if (l == "a_tab")
        return "\t";
    std::error_code ec;
    if (l == "a_scriptfullpath")
        return fs::absolute(scriptPath_, ec).string();
    if (l == "a_scriptdir")
        return fs::absolute(scriptPath_, ec).parent_path().string();
    if (l == "a_scriptname")
        return fileName(scriptPath_);
    if (l == "a_workingdir")
        return fs::current_path(ec).string();
    auto it = vars_.find(l);
    return it == vars_.end() ? std::string() : it->second;
}

// Assigning to clipboard goes to the host, not the map, so a later read of clipboard returns
// whatever the host then holds.
void Interpreter::SetVariable(const std::string& name, const std::string& value) {
    std::string l = AsciiLower(name);
    if (l == "clipboard")
        host_.SetClipboard(value);
    else
        vars_[l] = value;
}

std::string Interpreter::expand(const std::string& raw) {
    return ExpandArg(raw, [this](const std::string& name) { return Variable(name); });
}

void Interpreter::RunAutoExecute() {
    runFrom(0, true);
}

// Indexes out of range, and any call after ExitApp, are ignored.
void Interpreter::RunHotkey(int index) {
    if (exited_ || index < 0 || index >= static_cast<int>(program_.hotkeys.size()))
        return;
    const Hotkey& h = program_.hotkeys[index];
    // A hotkey whose body is still running (in a Sleep) is not started a second time.
    if ((suspended_ && !h.exempt) || running_.count(index))
        return;
    // The index is marked only for the duration of runFrom, so the same hotkey can run again once
    // this body has finished.
    running_.insert(index);
    runFrom(h.entry, false);
    running_.erase(index);
}

// The loop ends when pc leaves the statement range or the script exits. Setting pc to n is how a
// branch ends the current thread.
void Interpreter::runFrom(int pc, bool autoExecute) {
    const auto& st = program_.statements;
    const int n = static_cast<int>(st.size());
    while (pc >= 0 && pc < n && !exited_) {
        const Statement& s = st[pc];
        switch (s.kind) {
        case StatementKind::HotkeyLabel:
            // In the auto-execute section, reaching the first hotkey label ends the section.
            if (autoExecute)
                pc = n;
            else
                ++pc; // a body without Return runs on into the next one, as the language does
            break;
        case StatementKind::Assign:
            SetVariable(s.name, expand(s.args[0]));
            ++pc;
            break;
        case StatementKind::IfWinActive:
            // When the window test matches (inverted when negate is set), control falls through to
            // the next statement; otherwise it goes to s.target.
            pc = (windowActive(s.args[0]) != s.negate) ? pc + 1 : s.target;
            break;
        case StatementKind::Jump:
            pc = s.target;
            break;
        case StatementKind::Command:
            // A command that returns false, such as Return, ExitApp or any command run after
            // exiting, ends this thread.
            pc = command(s) ? pc + 1 : n;
            break;
        }
    }
}

// The first ten characters pick the kind of test. "ahk_class " compares the rest with the active
// window's class. Any other prefix treats the rest as a group name from GroupAdd and matches each
// class stored in it. Titles of ten characters or fewer never match, and neither does an empty
// active class.
bool Interpreter::windowActive(const std::string& title) {
    if (title.size() <= 10)
        return false;
    std::string cls = host_.ActiveWindowClass();
    if (cls.empty())
        return false;
    std::string kind = AsciiLower(title.substr(0, 10));
    std::string name = Trim(std::string_view(title).substr(10));
    if (kind == "ahk_class ")
        return name == cls;
    auto it = groups_.find(AsciiLower(name));
    if (it == groups_.end())
        return false;
    for (const std::string& c : it->second)
        if (c == cls)
            return true;
    return false;
}

bool Interpreter::command(const Statement& st) {
    const std::string& n = st.name;
    const auto& a = st.args;
    if (n == "Return")
        return false;
    if (n == "ExitApp") {
        long long code = 0;
        // An empty or non-numeric argument leaves the exit code at 0; "ExitApp 3" gives 3.
        if (!a.empty() && !Trim(expand(a[0])).empty() && !parseInt(expand(a[0]), code))
            code = 0;
        // Setting exited_ stops runFrom and makes any later RunHotkey return at once.
        exited_ = true;
        exitCode_ = static_cast<int>(code);
        return false;
    }
    if (n == "RegWrite") {
        regWrite(a);
    } else if (n == "RegRead") {
        regRead(a);
    } else if (n == "RegDelete") {
        regDelete(a);
    } else if (n == "Run") {
        std::string target = expand(a[0]);
        // run() reports failure only through ErrorLevel, so the value is read back here to print
        // the script line that failed.
        run(target);
        if (Variable("ErrorLevel") == "ERROR")
            note(scriptPath_, st.line, "error, cannot start \"" + target + "\"");
    } else if (n == "Sleep") {
        long long ms = 0;
        // Unparsable, zero and negative delays do not sleep at all.
        if (parseInt(expand(a[0]), ms) && ms > 0)
            host_.Sleep(static_cast<int>(ms));
    } else if (n == "Send" || n == "SendRaw") {
        send(expand(a[0]), n == "SendRaw");
    } else if (n == "MsgBox") {
        std::string title = a.size() > 1 ? expand(a[1]) : std::string();
        host_.Message(title.empty() ? fileName(scriptPath_) : title, expand(a[0]));
    } else if (n == "Suspend") {
        std::string m = AsciiLower(expand(a[0]));
        bool was = suspended_;
        // Empty text, "toggle" and "-1" flip the state. Unrecognised modes leave it unchanged.
        if (m.empty() || m == "toggle" || m == "-1")
            suspended_ = !suspended_;
        else if (m == "on" || m == "1")
            suspended_ = true;
        else if (m == "off" || m == "0")
            suspended_ = false;
        // The host is told only when the state actually changes.
        if (was != suspended_)
            host_.HotkeysSuspended(suspended_);
    } else if (n == "GroupAdd") {
        std::string title = expand(a[1]);
        // Stores the text after the first ten characters of the title as the class name that
        // windowActive compares, under the lower-cased group name.
        groups_[AsciiLower(expand(a[0]))].push_back(Trim(std::string_view(title).substr(10)));
    } else if (n == "SetWorkingDir") {
        std::error_code ec;
        fs::current_path(expand(a[0]), ec);
        // ErrorLevel is 1 when the directory cannot be changed.
        setErrorLevel(ec ? "1" : "0");
    }
    // SendMode: every Send here goes the same way.
    return !exited_;
}

// Takes a type, then either one key argument that IsCombinedKey accepts, with the subkey after its
// first backslash, or a root key followed by a separate subkey argument. In the first form, name
// and value come one argument earlier. Whatever root the script names, the value is written under
// HKEY_CURRENT_USER.
void Interpreter::regWrite(const std::vector<std::string>& a) {
    auto arg = [&](size_t i) { return i < a.size() ? expand(a[i]) : std::string(); };
    std::string type = AsciiLower(Trim(arg(0)));
    std::string key = arg(1);
    std::string path;
    std::string name;
    std::string value;
    if (IsCombinedKey(key)) {
        path = normalizeKey(key.substr(key.find('\\') + 1));
        name = arg(2);
        value = arg(3);
    } else {
        if (!IsRootKey(Trim(key))) {
            setErrorLevel("1");
            return;
        }
        path = normalizeKey(arg(2));
        name = arg(3);
        value = arg(4);
    }
    RegValue v;
    v.name = name;
    // Only REG_SZ, REG_EXPAND_SZ and REG_DWORD are written. Any other type sets ErrorLevel to 1
    // without touching the store.
    if (type == "reg_sz" || type == "reg_expand_sz") {
        v.type = type == "reg_sz" ? RegType::Sz : RegType::ExpandSz;
        v.text = value;
    } else if (type == "reg_dword") {
        const std::optional<uint32_t> d = ParseDwordText(value);
        if (!d) {
            ReportOnStderr(scriptPath_ + ": error, REG_DWORD data \"" + value +
                           "\" is not a 32-bit number (decimal or 0x hex)");
            setErrorLevel("1");
            return;
        }
        v.type = RegType::Dword;
        v.dword = *d;
    } else {
        setErrorLevel("1");
        return;
    }
    // An empty subkey is refused, as it is in regDelete.
    if (path.empty()) {
        setErrorLevel("1");
        return;
    }
    // Store failures arrive as exceptions and become ErrorLevel 1 with a message on stderr.
    try {
        RegWriteValue(path, v, HKEY_CURRENT_USER);
        setErrorLevel("0");
    } catch (const std::exception& e) {
        ReportOnStderr(scriptPath_ + ": error, registry write failed: " + e.what());
        setErrorLevel("1");
    }
}

void Interpreter::regRead(const std::vector<std::string>& a) {
    auto arg = [&](size_t i) { return i < a.size() ? expand(a[i]) : std::string(); };
    // The output variable is taken as written, without expansion, because it is a name rather than
    // text.
    const std::string& var = a[0];
    std::string key = arg(1);
    std::string path;
    std::string name;
    if (IsCombinedKey(key)) {
        path = normalizeKey(key.substr(key.find('\\') + 1));
        name = arg(2);
    } else {
        path = normalizeKey(arg(2));
        name = arg(3);
    }
    RegValue v;
    bool found = false;
    // An unrecognised root and a failed or throwing query end the same way: the variable is
    // emptied and ErrorLevel is set to 1.
    if (IsCombinedKey(key) || IsRootKey(Trim(key))) {
        try {
            found = RegQueryValue(path, name, v, HKEY_CURRENT_USER);
        } catch (const std::exception&) {
            found = false;
        }
    }
    if (!found) {
        SetVariable(var, "");
        setErrorLevel("1");
        return;
    }
    // DWORD data is rendered in decimal, so a stored 0x10 reads back as "16".
    SetVariable(var, v.type == RegType::Dword ? std::to_string(v.dword) : v.text);
    setErrorLevel("0");
}

// An empty value name deletes the whole key. "ahk_default", in any case, names the key's default
// value and is passed on as an empty name.
void Interpreter::regDelete(const std::vector<std::string>& a) {
    auto arg = [&](size_t i) { return i < a.size() ? expand(a[i]) : std::string(); };
    std::string key = arg(0);
    std::string path;
    std::string name;
    if (IsCombinedKey(key)) {
        path = normalizeKey(key.substr(key.find('\\') + 1));
        name = arg(1);
    } else {
        if (!IsRootKey(Trim(key))) {
            setErrorLevel("1");
            return;
        }
        path = normalizeKey(arg(1));
        name = arg(2);
    }
    // An empty path would take the whole hive with it.
    if (path.empty()) {
        setErrorLevel("1");
        return;
    }
    try {
        bool ok;
        if (name.empty())
            ok = RegDeleteKey(path, HKEY_CURRENT_USER);
        else
            ok = RegDeleteValue(path, AsciiLower(name) == "ahk_default" ? std::string() : name,
                                HKEY_CURRENT_USER);
        setErrorLevel(ok ? "0" : "1");
    } catch (const std::exception&) {
        setErrorLevel("1");
    }
}

void Interpreter::run(const std::string& target) {
    std::string t = Trim(target);
    std::string l = AsciiLower(t);
    std::vector<std::string> argv;
    // URLs are handed to xdg-open unchanged.
    if (l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0) {
        argv = {"xdg-open", t};
    } else {
        argv = SplitCommandLine(t);
        std::string file = argv.empty() ? std::string() : existingFile(argv[0]);
        if (!file.empty()) {
            // A file of the current directory comes before one of that name on PATH, as
            // scripts written for the other system expect.
            argv[0] = file.find('/') == std::string::npos ? "./" + file : file;
        }
        // An existing file without execute permission is not started directly. Given "notes.txt
        // extra" where notes.txt exists, the command becomes {"xdg-open", "./notes.txt"} and the
        // extra argument is dropped. An .ahk file keeps its arguments after the interpreter path.
        // A name that is not an existing file goes to Start as it is.
        if (!file.empty() && ::access(argv[0].c_str(), X_OK) != 0) {
            // Not a program: a script runs through this interpreter, a document opens in the
            // desktop's application for it.
            if (AsciiLower(fs::path(argv[0]).extension().string()) == ".ahk")
                argv.insert(argv.begin(), selfExecutable());
            else
                argv = {"xdg-open", argv[0]};
        }
    }
    if (argv.empty()) {
        setErrorLevel("ERROR");
        return;
    }
    std::string error;
    // Start's error text is not shown. "ERROR" in ErrorLevel is the only sign of failure, and
    // command() turns it into a note.
    setErrorLevel(host_.Start(argv, &error) ? "0" : "ERROR");
}

// The scan code comes from the backend's MapVirtualKey. The extended flag is added for the codes
// IsExtendedKey lists, and the key-up flag on release.
void Interpreter::key(uint8_t vk, bool down) {
    KeyboardBackend& kb = host_.Keyboard();
    uint32_t flags = (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0) | (down ? 0 : KEYEVENTF_KEYUP);
    kb.KeyEvent(vk, kb.MapVirtualKey(vk), flags);
}

void Interpreter::send(const std::string& text, bool raw) {
    SendParse p;
    // In raw mode each character is typed literally, and line breaks become Enter. For CR LF the
    // CR is skipped, so the LF produces the single Enter.
    if (raw) {
        for (size_t i = 0; i < text.size();) {
            SendItem item;
            char32_t c = NextChar(text, i);
            if (c == '\r' && i < text.size() && text[i] == '\n')
                continue; // CR LF is one Enter
            if (c == '\n' || c == '\r') {
                item.vk = 0x0D;
            } else {
                item.kind = SendItem::Kind::Char;
                item.ch = c;
            }
            p.items.push_back(item);
        }
    } else {
        // Parse errors are reported, but the items parsed so far are still sent.
        p = ParseSendKeys(text);
        if (!p.error.empty())
            ReportOnStderr(scriptPath_ + ": Send: " + p.error);
    }
    KeyboardBackend& kb = host_.Keyboard();
    auto heldAny = [&](std::initializer_list<uint8_t> vks) {
        for (uint8_t v : vks)
            if (held_.count(v))
                return true;
        return false;
    };
    for (const SendItem& item : p.items) {
        unsigned mods = item.modifiers;
        uint8_t vk = item.vk;
        if (item.kind == SendItem::Kind::Char) {
            // The low byte of the result is the virtual key and the high byte holds the shift
            // state: 1 Shift, 2 Ctrl, 4 Alt. A result of 0x0141 gives vk 0x41 with Shift.
            int16_t code = kb.VkKeyScan(item.ch);
            if (code == -1)
                continue; // the layout cannot type it
            vk = static_cast<uint8_t>(code & 0xFF);
            int shift = (code >> 8) & 0xFF;
            if (shift & 1)
                mods |= ModShift;
            if (shift & 2)
                mods |= ModCtrl;
            if (shift & 4)
                mods |= ModAlt;
        }
        // Modifiers this key needs that are not already held down by an earlier {X down}.
        std::vector<uint8_t> pressed;
        // A modifier is pressed only when the key needs it, neither it nor its left or right
        // variant is already held, and the key being sent is not that modifier itself. Keys are
        // pressed in the order Ctrl, Alt, Shift, Win.
        auto want = [&](unsigned bit, uint8_t mvk, std::initializer_list<uint8_t> same) {
            if ((mods & bit) && !heldAny(same) && vk != mvk) {
                key(mvk, true);
                pressed.push_back(mvk);
            }
        };
        want(ModCtrl, VK_CONTROL, {VK_CONTROL, 0xA2, 0xA3});
        want(ModAlt, VK_MENU, {VK_MENU, 0xA4, 0xA5});
        want(ModShift, VK_SHIFT, {VK_SHIFT, 0xA0, 0xA1});
        want(ModWin, VK_LWIN, {VK_LWIN, 0x5C});
        switch (item.action) {
        case SendItem::Action::Tap:
            // Each tap is a full down and up, repeated item.count times.
            for (int i = 0; i < item.count; ++i) {
                key(vk, true);
                key(vk, false);
            }
            break;
        case SendItem::Action::Down:
            key(vk, true);
            // held_ keeps later items from pressing the same modifier again and lets
            // ReleaseHeldKeys lift the key afterwards.
            held_.insert(vk);
            break;
        case SendItem::Action::Up:
            key(vk, false);
            held_.erase(vk);
            break;
        }
        // Only modifiers pressed for this item are released, in reverse order, so Ctrl+Alt+x goes
        // Ctrl down, Alt down, x down, x up, Alt up, Ctrl up. Keys held from an earlier down stay
        // down.
        for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
            key(*it, false);
    }
    // The backend is flushed once, after every item has been queued.
    kb.Flush();
}

void Interpreter::ReleaseHeldKeys() {
    if (held_.empty())
        return;
    for (uint8_t vk : held_)
        key(vk, false);
    // Clearing the set makes a second call, such as the destructor's after an explicit release, do
    // nothing.
    held_.clear();
    host_.Keyboard().Flush();
}

} // namespace tolvane::ahk
