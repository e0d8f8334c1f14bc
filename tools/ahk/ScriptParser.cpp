/*
 * Turns script bytes into a Program: a flat list of statements plus a table of hotkeys. The bytes
 * are decoded first, then lex cuts the text into tokens, dropping comments and splitting braces,
 * else and the If forms from the lines that hold them. Builder walks the tokens recursively,
 * appends one statement per command, assignment or label, and turns If/else into forward jump
 * targets that are statement indices. Arguments known at parse time are checked here. Any error is
 * thrown as a Failure and caught in ParseScript, so the first error ends the parse.
 */
#include "ScriptParser.h"

#include "platform/files/AsciiCase.h"
#include "platform/registry/RegistryRoot.h"

#include "KeyNames.h"
#include "ScriptText.h"
#include "SendSyntax.h"

#include <cctype>
#include <charconv>
#include <map>

namespace tolvane::ahk {

// --- Text helpers --------------------------------------------------------------------------

static bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs count as blanks; a trailing "\r" is kept, which is why lex removes it
// before trimming.
std::string Trim(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

// A ";" starts a comment only at the start of the line or after a blank, and a backtick skips the
// character after it: "a;b" stays whole, "a ;b" becomes "a " and "a `;b" stays whole.
std::string StripComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '`') {
            ++i;
        } else if (line[i] == ';' && (i == 0 || isBlank(line[i - 1]))) {
            return std::string(line.substr(0, i));
        }
    }
    return std::string(line);
}

// Splits on unescaped commas into at most maxArgs pieces, the last taking the rest with its
// commas; backticks stay in the text. SplitArgs("a, b, c", 2) gives {"a", "b, c"}. The result
// always has at least one element, even for empty input, which the checks below rely on when they
// read a[0].
std::vector<std::string> SplitArgs(std::string_view raw, size_t maxArgs) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < raw.size() && out.size() + 1 < maxArgs; ++i) {
        if (raw[i] == '`') {
            ++i;
        } else if (raw[i] == ',') {
            out.push_back(Trim(raw.substr(start, i - start)));
            start = i + 1;
        }
    }
    out.push_back(Trim(raw.substr(start)));
    return out;
}

bool HasVariable(std::string_view raw) {
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '`')
            ++i;
        else if (raw[i] == '%')
            return true;
    }
    return false;
}

// Prefixes a backtick to each of the four characters the parser treats specially, so the result
// reads back as the same literal text.
std::string EscapeText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ',' || c == '%' || c == ';' || c == '`')
            out += '`';
        out += c;
    }
    return out;
}

bool IsRootKey(std::string_view text) {
    return IsCurrentUserRoot(text);
}

// A root and a subkey in one argument, split at the first backslash: for
// "HKEY_CURRENT_USER\Software\X" the part tested as a root is "HKEY_CURRENT_USER".
bool IsCombinedKey(std::string_view text) {
    size_t slash = text.find('\\');
    return slash != std::string_view::npos && IsRootKey(text.substr(0, slash));
}

namespace {

// Bytes of 0x80 and above count as name characters, so UTF-8 letters pass byte by byte.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '@' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

bool isName(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!isNameChar(c))
            return false;
    return true;
}

// An optional sign followed by at least one digit; "-" alone and "" are refused, and the size of
// the number is not checked.
bool isInteger(std::string_view s) {
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
        s.remove_prefix(1);
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Every unescaped "%" must open or close a reference to a variable name.
bool derefsBalanced(std::string_view raw) {
    // Each opening "%" pairs with the next one and what stands between must be a name: "a%b%c"
    // passes, "50%" and "%%" do not.
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '`') {
            ++i;
        } else if (raw[i] == '%') {
            size_t close = raw.find('%', i + 1);
            if (close == std::string_view::npos || !isName(raw.substr(i + 1, close - i - 1)))
                return false;
            i = close;
        }
    }
    return true;
}

// Only `s` is lowered, so `word` must be given in lower case. The word must end at a non-name
// character: "else," and "else {" match "else", "elsewhere" does not.
bool startsWithWord(std::string_view s, std::string_view word) {
    if (s.size() < word.size() || AsciiLower(s.substr(0, word.size())) != word)
        return false;
    return s.size() == word.size() || !isNameChar(s[word.size()]);
}

bool isRoot(std::string_view s) {
    return IsRootKey(s);
}
bool isCombinedKey(std::string_view s) {
    return IsCombinedKey(s);
}

Statement makeStatement(StatementKind kind, int line) {
    Statement st;
    st.kind = kind;
    st.line = line;
    return st;
}

struct Token {
    enum Kind { Open, Close, Else, If, Simple } kind = Simple;
    int line = 0;
    std::string text; // Simple: the line; If: the window title
    bool negate = false;
};

struct Failure {
    ParseError error;
};

// Failure is caught only in ParseScript; anything between the throw and there unwinds, including
// Nesting's depth count.
[[noreturn]] void fail(int line, std::string command, std::string reason) {
    throw Failure{ParseError{line, std::move(command), std::move(reason)}};
}

// `If WinActive("title")`, `If !WinActive(...)`, `If not WinActive(...)`, with an optional
// trailing "{". Returns false when the line is not of that form.
bool parseIfLine(std::string_view s, Token& tok, bool& openBrace) {
    // The caller has already matched "if", hence substr(2). The trailing brace is taken off first,
    // then outer parentheses, then the negation, so `If !WinActive("ahk_class X") {` gives negate,
    // openBrace and the title "ahk_class X".
    std::string rest = Trim(s.substr(2));
    if (!rest.empty() && rest.back() == '{') {
        openBrace = true;
        rest = Trim(std::string_view(rest).substr(0, rest.size() - 1));
    }
    // If (WinActive("...")): the condition may stand in parentheses.
    if (!rest.empty() && rest.front() == '(' && rest.back() == ')')
        rest = Trim(std::string_view(rest).substr(1, rest.size() - 2));
    if (!rest.empty() && rest.front() == '!') {
        tok.negate = true;
        rest = Trim(std::string_view(rest).substr(1));
    } else if (startsWithWord(rest, "not")) {
        tok.negate = true;
        rest = Trim(std::string_view(rest).substr(3));
    }
    if (!startsWithWord(rest, "winactive"))
        return false;
    rest = Trim(std::string_view(rest).substr(9));
    // Four characters is the shortest form that can hold a quoted title: `("")`.
    if (rest.size() < 4 || rest.front() != '(' || rest.back() != ')')
        return false;
    rest = Trim(std::string_view(rest).substr(1, rest.size() - 2));
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
        return false;
    std::string title = rest.substr(1, rest.size() - 2);
    // Titles have no escape for a quote, so one inside the title refuses the line.
    if (title.find('"') != std::string::npos)
        return false;
    tok.text = title;
    return true;
}

// Both prefixes are ten characters long, hence substr(10); the prefix is matched without regard to
// case, and the name after it must not be blank.
void checkWinTitle(int line, const std::string& title, bool groupAllowed) {
    std::string l = AsciiLower(title);
    bool cls = l.rfind("ahk_class ", 0) == 0 && !Trim(title.substr(10)).empty();
    bool grp = groupAllowed && l.rfind("ahk_group ", 0) == 0 && !Trim(title.substr(10)).empty();
    if (!cls && !grp)
        fail(line, title, "unsupported window title (ahk_class or ahk_group only)");
}

std::vector<Token> lex(std::string_view text) {
    std::vector<Token> tokens;
    int lineNo = 0;
    bool inBlockComment = false;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        std::string trimmed = Trim(raw);
        if (inBlockComment) {
            if (trimmed.rfind("*/", 0) == 0)
                inBlockComment = false;
            continue;
        }
        if (trimmed.rfind("/*", 0) == 0) {
            inBlockComment = true;
            continue;
        }
        std::string line = Trim(StripComment(trimmed));
        while (!line.empty()) {
            Token tok;
            tok.line = lineNo;
            if (line.front() == '}') {
                tok.kind = Token::Close;
                tokens.push_back(tok);
                line = Trim(std::string_view(line).substr(1));
                continue;
            }
            if (startsWithWord(line, "else")) {
                tok.kind = Token::Else;
                tokens.push_back(tok);
                line = Trim(std::string_view(line).substr(4));
                if (!line.empty() && line.front() == ',')
                    line = Trim(std::string_view(line).substr(1));
                continue;
            }
            // An Open token comes only from a "{" standing alone in what is left of the line.
            if (line == "{") {
                tok.kind = Token::Open;
                tokens.push_back(tok);
                break;
            }
            if (startsWithWord(line, "if")) {
                bool open = false;
                if (!parseIfLine(line, tok, open))
                    fail(lineNo, "If", "unsupported If (only If WinActive(\"...\"))");
                checkWinTitle(lineNo, tok.text, true);
                tok.kind = Token::If;
                tokens.push_back(tok);
                if (open)
                    tokens.push_back(Token{Token::Open, lineNo, {}, false});
                break;
            }
            // These are matched after "if", which cannot take them since "W" and "N" are name
            // characters. 14 and 11 are the lengths of the two words.
            if (startsWithWord(line, "ifwinactive") || startsWithWord(line, "ifwinnotactive")) {
                bool neg = startsWithWord(line, "ifwinnotactive");
                std::string rest = Trim(std::string_view(line).substr(neg ? 14 : 11));
                if (!rest.empty() && rest.front() == ',')
                    rest = Trim(std::string_view(rest).substr(1));
                auto args = SplitArgs(rest, 4);
                for (size_t i = 1; i < args.size(); ++i)
                    if (!args[i].empty())
                        fail(lineNo, neg ? "IfWinNotActive" : "IfWinActive",
                             "unsupported argument");
                if (HasVariable(args[0]))
                    fail(lineNo, args[0], "unsupported window title (no variables)");
                tok.kind = Token::If;
                tok.negate = neg;
                // Variables were refused just above; the lookup reads any variable as empty.
                tok.text = ExpandArg(args[0], [](const std::string&) { return std::string(); });
                checkWinTitle(lineNo, tok.text, true);
                tokens.push_back(tok);
                break;
            }
            tok.kind = Token::Simple;
            tok.text = line;
            tokens.push_back(tok);
            break;
        }
    }
    return tokens;
}

// The part before "::" of a hotkey: no comma and no blank, except in the two hotkey forms that
// have one ("a & b", "a up"), which are refused as hotkeys. Anything else is a command line
// that happens to hold "::" (an address such as http://[::1]/).
bool looksLikeHotkey(std::string_view left) {
    if (left.find(',') != std::string_view::npos)
        return false;
    if (left.find_first_of(" \t") == std::string_view::npos)
        return true;
    std::string l = AsciiLower(left);
    return l.find(" & ") != std::string::npos ||
           (l.size() > 3 && l.compare(l.size() - 3, 3, " up") == 0);
}

struct CommandRule {
    const char* name;
    size_t maxArgs;
};

// Keys are lower case because names are lowered before the lookup. maxArgs caps SplitArgs, so a
// command with 1 keeps its whole argument text, commas included, as one argument.
const std::map<std::string, CommandRule>& commands() {
    static const std::map<std::string, CommandRule> table = {
        {"regwrite", {"RegWrite", 5}},
        {"regread", {"RegRead", 4}},
        {"regdelete", {"RegDelete", 3}},
        {"run", {"Run", 4}},
        {"sleep", {"Sleep", 1}},
        {"send", {"Send", 1}},
        {"sendinput", {"Send", 1}},
        {"sendevent", {"Send", 1}},
        {"sendplay", {"Send", 1}},
        {"sendraw", {"SendRaw", 1}},
        {"msgbox", {"MsgBox", 1}},
        {"exitapp", {"ExitApp", 1}},
        {"suspend", {"Suspend", 1}},
        {"return", {"Return", 1}},
        {"groupadd", {"GroupAdd", 6}},
        {"sendmode", {"SendMode", 1}},
        {"setworkingdir", {"SetWorkingDir", 1}},
    };
    return table;
}

// Statement indices are positions in program_.statements, and every target and hotkey entry is
// such an index.
class Builder {
public:
    explicit Builder(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // A hotkey whose first statement is Suspend is exempt; the size test covers a label that is
    // the last statement.
    Program build() {
        while (pos_ < tokens_.size())
            statement(true);
        for (Hotkey& h : program_.hotkeys) {
            const auto& st = program_.statements;
            h.exempt = h.entry < static_cast<int>(st.size()) &&
                       st[h.entry].kind == StatementKind::Command && st[h.entry].name == "Suspend";
        }
        return std::move(program_);
    }

private:
    // The index the next appended statement will get, used to fill jump targets once a body is
    // built.
    int here() const { return static_cast<int>(program_.statements.size()); }

    // One level of a block or an If body: the parse recurses per level, so the depth is
    // capped before it can exhaust the stack.
    class Nesting {
    public:
        Nesting(Builder& b, int line, const char* construct) : b_(b) {
            if (++b_.depth_ > MaxNesting)
                fail(line, construct,
                     "nested deeper than " + std::to_string(MaxNesting) + " levels");
        }
        ~Nesting() { --b_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Builder& b_;
    };

    // Consumes exactly one statement with its whole body; callers check pos_ < size first.
    // topLevel is false for anything inside a block or If, so hotkeys are refused there.
    void statement(bool topLevel) {
        const Token tok = tokens_[pos_];
        switch (tok.kind) {
        case Token::Open: {
            const Nesting nesting(*this, tok.line, "{");
            // A block adds no statement of its own; it only groups the statements in it.
            ++pos_;
            while (pos_ < tokens_.size() && tokens_[pos_].kind != Token::Close)
                statement(false);
            if (pos_ >= tokens_.size())
                fail(tok.line, "{", "block without its closing \"}\"");
            ++pos_;
            return;
        }
        case Token::Close:
            // fail never returns, so the cases do not fall through.
            fail(tok.line, "}", "\"}\" without a block");
        case Token::Else:
            fail(tok.line, "else", "else without If");
        // Layout is If, body, then with else a Jump and the else body. With the If at 0, a
        // one-statement body at 1 and an else: the Jump is at 2, the If's target is 3 and the
        // Jump's target 4. Without else the If's target is the index after its body.
        case Token::If: {
            const Nesting nesting(*this, tok.line, "If");
            ++pos_;
            Statement st;
            st.kind = StatementKind::IfWinActive;
            st.line = tok.line;
            st.name = "WinActive";
            st.args = {tok.text};
            st.negate = tok.negate;
            int ifIndex = here();
            program_.statements.push_back(st);
            if (pos_ >= tokens_.size())
                fail(tok.line, "If", "If without a statement");
            statement(false);
            // An inner If has already taken an else that follows it, so an else binds to the
            // nearest If.
            if (pos_ < tokens_.size() && tokens_[pos_].kind == Token::Else) {
                int elseLine = tokens_[pos_].line;
                ++pos_;
                int jump = here();
                program_.statements.push_back(makeStatement(StatementKind::Jump, elseLine));
                program_.statements[ifIndex].target = here();
                if (pos_ >= tokens_.size())
                    fail(elseLine, "else", "else without a statement");
                statement(false);
                program_.statements[jump].target = here();
            } else {
                program_.statements[ifIndex].target = here();
            }
            return;
        }
        case Token::Simple:
            ++pos_;
            simple(tok.text, tok.line, topLevel);
            return;
        }
    }

    void simple(const std::string& text, int line, bool topLevel) {
        // Hotkey label: KEYS:: with an optional command on the same line.
        size_t dc = text.find("::");
        if (dc != std::string::npos && looksLikeHotkey(text.substr(0, dc))) {
            std::string written = text.substr(0, dc);
            if (written.empty())
                fail(line, text, "unsupported hotstring");
            if (!topLevel)
                fail(line, written + "::", "hotkey inside a block");
            Hotkey h = parseHotkey(written, line);
            // The label itself takes index here(), so the hotkey's code starts one after it.
            h.entry = here() + 1;
            Statement label = makeStatement(StatementKind::HotkeyLabel, line);
            label.name = written;
            label.hotkey = static_cast<int>(program_.hotkeys.size());
            program_.statements.push_back(label);
            program_.hotkeys.push_back(h);
            std::string body = Trim(std::string_view(text).substr(dc + 2));
            // A one-line hotkey gets an implicit Return so it does not run on into the statements
            // after it; its body is parsed as not top level, so it cannot define another hotkey.
            if (!body.empty()) {
                simple(body, line, false);
                Statement ret = makeStatement(StatementKind::Command, line);
                ret.name = "Return";
                program_.statements.push_back(ret);
            }
            return;
        }
        // lex never makes an empty Simple line and the hotkey body is checked for emptiness, so
        // front() always has a character.
        if (text.front() == '#') {
            directive(text, line);
            return;
        }
        size_t n = 0;
        while (n < text.size() && isNameChar(text[n]))
            ++n;
        std::string name = text.substr(0, n);
        if (name.empty())
            fail(line, text, "unsupported line");
        size_t i = n;
        while (i < text.size() && isBlank(text[i]))
            ++i;
        // "name = value" keeps the value as raw text; only its "%" pairs are checked here.
        if (i < text.size() && text[i] == '=') {
            std::string value = Trim(std::string_view(text).substr(i + 1));
            if (!derefsBalanced(value))
                fail(line, name + "=", "unbalanced % in the value");
            Statement st = makeStatement(StatementKind::Assign, line);
            st.name = name;
            st.args = {value};
            program_.statements.push_back(st);
            return;
        }
        // A compound operator after the name, as in "x := 1" or "n += 2", is refused.
        if (i + 1 < text.size() && text[i + 1] == '=' &&
            std::string(":+-*/.|&^").find(text[i]) != std::string::npos)
            fail(line, name + " " + text.substr(i, 2), "unsupported expression");
        auto it = commands().find(AsciiLower(name));
        if (it == commands().end())
            fail(line, name, "unsupported command");
        // The name must be followed by a blank, a comma or the end: "Send{Enter}" stops the name
        // at "{" and is refused.
        if (n < text.size() && !isBlank(text[n]) && text[n] != ',')
            fail(line, name, "unsupported command syntax");
        std::string raw = text.substr(i);
        if (!raw.empty() && raw.front() == ',')
            raw.erase(0, 1);
        Statement st = makeStatement(StatementKind::Command, line);
        st.name = it->second.name;
        st.args = SplitArgs(raw, it->second.maxArgs);
        for (const std::string& a : st.args)
            if (!derefsBalanced(a))
                fail(line, st.name, "unbalanced % in an argument");
        check(st, raw);
        program_.statements.push_back(std::move(st));
    }

    static std::string literal(const std::string& raw) {
        return ExpandArg(raw, [](const std::string&) { return std::string(); });
    }

    // Arguments that can be checked now are checked now, so a wrong line never runs half.
    void check(Statement& st, const std::string& raw) {
        auto& a = st.args;
        auto bad = [&](const std::string& what) { fail(st.line, st.name, what); };
        auto extraEmpty = [&](size_t from) {
            for (size_t i = from; i < a.size(); ++i)
                if (!a[i].empty())
                    bad("unsupported argument \"" + a[i] + "\"");
        };
        auto checkRoot = [&](const std::string& r) {
            if (!HasVariable(r) && !isRoot(literal(r)))
                bad("unsupported root key \"" + r + "\" (HKEY_CURRENT_USER only)");
        };
        const std::string& n = st.name;
        if (n == "RegWrite") {
            bool combined = a.size() >= 2 && !HasVariable(a[1]) && isCombinedKey(literal(a[1]));
            // The combined form has one argument fewer, so the raw text is split again with one
            // piece fewer and the last argument keeps its commas.
            if (combined)
                a = SplitArgs(raw, 4);
            else if (a.size() < 3)
                bad("missing arguments");
            // Arguments holding variables are left unchecked, since their values are known only at
            // run time.
            if (!HasVariable(a[0])) {
                std::string t = AsciiLower(literal(a[0]));
                if (t != "reg_sz" && t != "reg_expand_sz" && t != "reg_dword")
                    bad("unsupported value type \"" + a[0] + "\"");
            }
            if (!combined)
                checkRoot(a[1]);
        } else if (n == "RegRead") {
            bool combined = a.size() >= 2 && !HasVariable(a[1]) && isCombinedKey(literal(a[1]));
            if (combined)
                a = SplitArgs(raw, 3);
            else if (a.size() < 3)
                bad("missing arguments");
            // The output variable must be a plain name; a "%" reference is refused because "%" is
            // not a name character.
            if (!isName(a[0]))
                bad("bad output variable \"" + a[0] + "\"");
            if (!combined)
                checkRoot(a[1]);
        } else if (n == "RegDelete") {
            if (a.size() >= 1 && !HasVariable(a[0]) && isCombinedKey(literal(a[0])))
                a = SplitArgs(raw, 2);
            else if (a.size() < 2)
                bad("missing arguments");
            else
                checkRoot(a[0]);
        } else if (n == "Run") {
            if (a[0].empty())
                bad("missing program");
            extraEmpty(1);
        } else if (n == "Sleep") {
            if (!HasVariable(a[0]) && !isInteger(literal(a[0])))
                bad("bad delay \"" + a[0] + "\"");
        } else if (n == "Send") {
            if (!HasVariable(a[0])) {
                SendParse p = ParseSendKeys(literal(a[0]));
                if (!p.error.empty())
                    bad(p.error);
            }
        } else if (n == "MsgBox") {
            // The options form "MsgBox 0, Hi, a, b" becomes {"a, b", "Hi"}: text first, then
            // title. Any other line, as "MsgBox Hello, world", becomes {"Hello, world", ""}, so
            // commas in a plain message stay in the text.
            auto three = SplitArgs(raw, 3);
            if (three.size() >= 2 && isInteger(three[0]))
                a = {three.size() > 2 ? three[2] : std::string(), three[1]};
            else
                a = {Trim(raw), std::string()};
        } else if (n == "ExitApp") {
            if (!a[0].empty() && !HasVariable(a[0]) && !isInteger(literal(a[0])))
                bad("bad exit code \"" + a[0] + "\"");
        } else if (n == "Suspend") {
            // The mode is compared as written, so a variable reference never matches and is
            // refused.
            std::string m = AsciiLower(a[0]);
            if (m != "" && m != "on" && m != "off" && m != "toggle" && m != "permit" && m != "1" &&
                m != "0" && m != "-1")
                bad("unsupported mode \"" + a[0] + "\"");
        } else if (n == "Return") {
            if (!a[0].empty())
                bad("Return with a value");
        } else if (n == "GroupAdd") {
            if (a.size() < 2 || a[0].empty() || HasVariable(a[0]) || HasVariable(a[1]))
                bad("GroupAdd needs a group name and an ahk_class");
            checkWinTitle(st.line, literal(a[1]), false);
            extraEmpty(2);
        } else if (n == "SendMode") {
            // An empty mode is refused as well.
            std::string m = AsciiLower(a[0]);
            if (m != "input" && m != "event" && m != "play" && m != "inputthenplay")
                bad("unsupported mode \"" + a[0] + "\"");
        } else if (n == "SetWorkingDir") {
            if (a[0].empty())
                bad("missing folder");
        }
    }

    // The loop stops before the last character, so that character is always part of the key. "^+a"
    // gives Ctrl and Shift with the key "a"; "^+" gives Ctrl with the key "+".
    Hotkey parseHotkey(const std::string& written, int line) {
        Hotkey h;
        h.written = written;
        h.line = line;
        size_t i = 0;
        // A modifier symbol alone (or last) is the key itself: "+::" is the plus key.
        for (; i + 1 < written.size(); ++i) {
            char c = written[i];
            if (c == '^')
                h.modifiers |= ModCtrl;
            else if (c == '!')
                h.modifiers |= ModAlt;
            else if (c == '+')
                h.modifiers |= ModShift;
            else if (c == '#')
                h.modifiers |= ModWin;
            else if (c == '$' || c == '<' || c == '>')
                continue; // hook-only and left/right hints: the grab covers both sides
            else
                break;
        }
        std::string key = written.substr(i);
        auto k = LookupHotkeyKey(key);
        if (!k)
            fail(line, written + "::", "unsupported hotkey");
        h.key = k->name;
        // Duplicates are compared by modifiers and the looked-up key name, so "$^a" and "^a"
        // collide because "$" sets nothing.
        for (const Hotkey& other : program_.hotkeys)
            if (other.modifiers == h.modifiers && other.key == h.key)
                fail(line, written + "::", "duplicate hotkey");
        return h;
    }

    // The name keeps its "#" since n starts at 1; an accepted directive with an argument, or
    // #singleinstance with an unknown mode, falls through to the error.
    void directive(const std::string& text, int line) {
        size_t n = 1;
        while (n < text.size() && isNameChar(text[n]))
            ++n;
        std::string name = AsciiLower(text.substr(0, n));
        std::string arg = Trim(std::string_view(text).substr(n));
        if (!arg.empty() && arg.front() == ',')
            arg = Trim(std::string_view(arg).substr(1));
        if (name == "#persistent" && arg.empty()) {
            program_.persistent = true;
            return;
        }
        if (name == "#notrayicon" && arg.empty())
            return;
        if (name == "#noenv" && arg.empty())
            return;
        if (name == "#singleinstance") {
            std::string m = AsciiLower(arg);
            if (m.empty() || m == "force" || m == "ignore" || m == "off" || m == "prompt")
                return;
        }
        fail(line, text.substr(0, n), "unsupported directive");
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0; // Ifs and blocks open around the statement being built
    Program program_;
};

} // namespace

// Decoding errors return before lexing; lex runs inside the try, so its failures are caught too.
// On any error the program is left as default-built.
ParseResult ParseScript(std::string_view bytes) {
    ParseResult result;
    const ScriptText text = ScriptTextFromBytes(bytes);
    if (text.error) {
        result.error = text.error;
        return result;
    }
    try {
        result.program = Builder(lex(text.text)).build();
    } catch (const Failure& f) {
        result.error = f.error;
    }
    return result;
}

// A line-3 error in "a.ahk" reads "a.ahk:3: error, unsupported command: Foo".
std::string FormatParseError(const std::string& file, const ParseError& error) {
    return file + ":" + std::to_string(error.line) + ": error, " + error.reason + ": " +
           error.command;
}

} // namespace tolvane::ahk
