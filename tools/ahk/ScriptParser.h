#pragma once
// Script text to a flat list of statements. The parse is pure and complete: every line is
// checked before anything runs, so a script with one line outside the supported language does
// nothing at all.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::ahk {

enum class StatementKind {
    Command,     // name + raw arguments
    Assign,      // name=text (legacy assignment); args[0] is the raw text
    IfWinActive, // jumps to `target` when the condition does not hold
    Jump,        // unconditional jump to `target` (end of an if block with an else)
    HotkeyLabel, // entry point of hotkey `hotkey`; ends the auto-execute section
};

struct Statement {
    StatementKind kind = StatementKind::Command;
    int line = 0;                  // 1-based line in the script file
    std::string name;              // canonical command name, or the variable name
    std::vector<std::string> args; // raw arguments: escapes and %name% still in
    bool negate = false;           // IfWinActive: "not active"
    int target = -1;               // IfWinActive / Jump
    int hotkey = -1;               // HotkeyLabel
};

enum Modifier : unsigned { ModCtrl = 1, ModAlt = 2, ModShift = 4, ModWin = 8 };

struct Hotkey {
    std::string written;    // as written, before "::"
    unsigned modifiers = 0; // Modifier bits
    std::string key;        // key name, canonical spelling ("q", "F11", "Enter")
    int line = 0;
    int entry = 0;       // index of the first statement of its body
    bool exempt = false; // its first line is Suspend: stays live while suspended
};

struct Program {
    std::vector<Statement> statements;
    std::vector<Hotkey> hotkeys;
    bool persistent = false; // #Persistent
};

struct ParseError {
    int line = 0;
    std::string command; // the command, directive or construct that was refused
    std::string reason;
};

struct ParseResult {
    std::optional<Program> program;
    std::optional<ParseError> error;
};

// How deep If bodies and { } blocks may nest inside each other (an If whose body is a block
// counts twice); deeper is refused like any unsupported line.
inline constexpr int MaxNesting = 256;

// `bytes` as a script file holds them (ScriptText.h says how they are read).
ParseResult ParseScript(std::string_view bytes);

// The one-line report of a refused script, for stderr.
std::string FormatParseError(const std::string& file, const ParseError& error);

// --- Text helpers shared with the executor -------------------------------------------------

// Removes a ";" comment (at the start or after white space, not escaped with "`").
std::string StripComment(std::string_view line);
// Splits raw arguments at unescaped commas; the last of `maxArgs` takes the rest, commas
// included. Every argument is trimmed of blanks and tabs.
std::vector<std::string> SplitArgs(std::string_view raw, size_t maxArgs);
// Resolves "`" escapes and %name% references of one raw argument. `lookup` gives a variable's
// value (case-insensitive name).
template <class Lookup> std::string ExpandArg(std::string_view raw, Lookup&& lookup);
// True when the raw argument holds a %name% reference (so it can only be checked at run time).
bool HasVariable(std::string_view raw);
// The text with "`" before every ",", "%", ";" and "`": how a literal (a key-set name) is
// written into a script line.
std::string EscapeText(std::string_view text);
// Blanks and tabs off both ends.
std::string Trim(std::string_view text);
// "HKEY_CURRENT_USER" or "HKCU" (any case): the only root the store has.
bool IsRootKey(std::string_view text);
// A root and a path in one argument: "HKCU\software\...".
bool IsCombinedKey(std::string_view text);

template <class Lookup> std::string ExpandArg(std::string_view raw, Lookup&& lookup) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '`' && i + 1 < raw.size()) {
            char n = raw[++i];
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
        } else if (c == '%') {
            size_t close = raw.find('%', i + 1);
            if (close == std::string_view::npos) {
                out += c; // a lone percent sign: refused by the parser, kept if it gets here
                continue;
            }
            out += lookup(std::string(raw.substr(i + 1, close - i - 1)));
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace tolvane::ahk
