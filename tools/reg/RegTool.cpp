/*
 * Implements a command-line registry tool for the current-user hive. RunRegTool first answers a
 * help request, then Parse turns the arguments into a Command: a lower-cased verb, the key path
 * below the root and the given switches. The hive is opened, and Add, Query or Delete calls the
 * RegStore functions, always with HKEY_CURRENT_USER. Any user-facing error is thrown as a Failure
 * holding its finished message, or arrives as a std::exception. RunRegTool catches both, prints
 * one line on err and returns 1.
 */
#include "RegTool.h"

#include "platform/files/AsciiCase.h"
#include "platform/registry/DwordText.h"
#include "platform/registry/RegistryRoot.h"

#include "platform/registry/RegStore.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

namespace tolvane {

namespace {

const char* const kUsage =
    R"(Usage:
  tolvane-reg add KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f]
  tolvane-reg query KEY [/v NAME | /ve] [/s]
  tolvane-reg delete KEY [/v NAME | /ve] [/f]

Reads and writes the Tolvane registry hive (the file named by TOLVANE_REGISTRY, by default
$XDG_DATA_HOME/tolvane/registry.sqlite3).

  KEY     HKCU\path\to\key or HKEY_CURRENT_USER\path\to\key ("\" between key names)
  /v      the value's name; names of keys and values match without regard to case
  /ve     the key's unnamed (default) value
  /t      REG_SZ (the default), REG_EXPAND_SZ or REG_DWORD
  /d      the data; missing means empty (0 for REG_DWORD). A REG_DWORD is decimal or 0x hex
  /f      write or delete without asking (this tool never asks)
  /s      query: also every key below KEY
Switches may also be written with "-" (-v) and in any case (/V).
Without /v or /ve, `add` creates the key and `delete` removes the key with everything below it.
Exit status: 0 on success, 1 with one line on stderr otherwise.

Examples:
  tolvane-reg add "HKCU\software\qtolvane 1.0\MySet" /v MoveKey /t REG_SZ /d "1[1;40;0;100;100]" /f
  tolvane-reg add "HKCU\software\qtolvane 1.0" /v fontsize /t REG_DWORD /d 12 /f
  tolvane-reg query "HKCU\software\qtolvane 1.0\MySet" /v MoveKey
  tolvane-reg delete "HKCU\software\qtolvane 1.0\MySet\Cam" /f
)";

const char* const kNotFound =
    "ERROR: The system was unable to find the specified registry key or value.";
const char* const kDone = "The operation completed successfully.";

// Only ASCII a-z change, so "reg_dword" becomes "REG_DWORD" and other bytes stay as they are. It
// is used only to compare the /t argument.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Thrown for each user-facing error; `line` already holds the whole message, so the catch in
// RunRegTool prints it unchanged apart from flattening newlines.
struct Failure {
    std::string line;
};

// The key path below the root, or a failure for any other root.
std::string SubKeyOf(const std::string& key) {
    // A bare "HKCU" has no separator: sep is npos, substr takes the whole string as the root, and
    // the empty result means the root key itself.
    size_t sep = key.find('\\');
    if (!IsCurrentUserRoot(std::string_view(key).substr(0, sep)))
        throw Failure{"ERROR: Invalid key name: " + key +
                      " (it must begin with HKCU\\ or HKEY_CURRENT_USER\\)"};
    return sep == std::string::npos ? std::string() : RegNormalizeKeyPath(key.substr(sep + 1));
}

std::string FullPath(const std::string& subKey) {
    // An empty path is the root itself, so output never shows a trailing backslash.
    return subKey.empty() ? "HKEY_CURRENT_USER" : "HKEY_CURRENT_USER\\" + subKey;
}

std::string Join(const std::string& key, const std::string& sub) {
    return key.empty() ? sub : key + "\\" + sub;
}

const char* TypeName(RegType t) {
    switch (t) {
    case RegType::Sz:
        return "REG_SZ";
    case RegType::ExpandSz:
        return "REG_EXPAND_SZ";
    case RegType::Dword:
        return "REG_DWORD";
    }
    // Reached only for a RegType value that none of the cases name.
    return "REG_NONE";
}

void PrintValue(std::ostream& out, const RegValue& v) {
    out << "    " << (v.name.empty() ? "(Default)" : v.name) << "    " << TypeName(v.type)
        << "    ";
    if (v.type == RegType::Dword) {
        char hex[16];
        // Prints lower-case hex, e.g. 12 becomes "0xc". Sixteen bytes hold "0x", at most eight
        // digits for a 32-bit value, and the terminator.
        std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(v.dword));
        out << hex;
    } else {
        out << v.text;
    }
    out << "\n";
}

// A switch without an argument is stored with an empty string. Get therefore returns "" both for
// /ve and for an absent /v, and that empty name selects the unnamed value.
struct Command {
    std::string verb;
    std::string key; // below the root, normalised
    std::string keyAsGiven;
    std::map<std::string, std::string> switches; // lower-case name without "/" or "-"
    bool Has(const std::string& s) const { return switches.count(s) != 0; }
    std::string Get(const std::string& s) const {
        auto it = switches.find(s);
        return it == switches.end() ? std::string() : it->second;
    }
};

Command Parse(const std::vector<std::string>& args) {
    // The bool tells whether the switch takes the next argument as its own; it is the only place
    // that decides what each verb accepts.
    static const std::map<std::string, std::map<std::string, bool>> kSwitches = {
        // switch -> takes an argument
        {"add", {{"v", true}, {"ve", false}, {"t", true}, {"d", true}, {"f", false}}},
        {"query", {{"v", true}, {"ve", false}, {"s", false}}},
        {"delete", {{"v", true}, {"ve", false}, {"f", false}}},
    };
    Command cmd;
    // Lower-casing lets "ADD" or "Query" work; the error message echoes the word as typed.
    cmd.verb = AsciiLower(args[0]);
    auto verb = kSwitches.find(cmd.verb);
    if (verb == kSwitches.end())
        throw Failure{"ERROR: Invalid operation: " + args[0] + " (use add, query or delete)"};
    // args[0] exists because RunRegTool returns before calling Parse on an empty list.
    if (args.size() < 2)
        throw Failure{"ERROR: Missing key name after " + cmd.verb + "."};
    cmd.keyAsGiven = args[1];
    cmd.key = SubKeyOf(args[1]);
    const auto isSwitch = [](const std::string& a) {
        // The check runs only where a switch may start. An argument taken at the ++i below is
        // never checked, so "/d -5" stores "-5" as the data.
        return a.size() >= 2 && (a[0] == '/' || a[0] == '-');
    };
    // Where the last key name or switch text began: a word after it is most likely the rest
    // of that text, which held a blank and was not quoted.
    size_t lastText = 1;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!isSwitch(a)) {
            std::string line = "ERROR: Invalid syntax: unexpected argument " + a;
            // This hint is given only when the stray word directly follows the key or a switch
            // argument. For `add HKCU\a b /f`, "b" follows the key, so the words up to the next
            // switch are joined and the hint suggests "HKCU\a b".
            if (lastText == i - 1) {
                std::string whole = args[lastText];
                for (size_t j = i; j < args.size() && !isSwitch(args[j]); ++j)
                    whole.append(" ").append(args[j]);
                line.append(lastText == 1 ? " (a key name" : " (a text")
                    .append(" with blanks goes in double quotes: \"")
                    .append(whole)
                    .append("\")");
            }
            throw Failure{line + "."};
        }
        std::string name = AsciiLower(a.substr(1));
        auto sw = verb->second.find(name);
        if (sw == verb->second.end())
            throw Failure{"ERROR: Invalid syntax: " + a + " is not a switch of " + cmd.verb + "."};
        // The map key is lower-cased, so /V after /v counts as given twice.
        if (cmd.Has(name))
            throw Failure{"ERROR: Invalid syntax: " + a + " is given twice."};
        std::string arg;
        if (sw->second) {
            if (i + 1 >= args.size())
                throw Failure{"ERROR: Invalid syntax: " + a + " needs an argument."};
            arg = args[++i];
            lastText = i;
        }
        cmd.switches[name] = arg;
    }
    if (cmd.Has("v") && cmd.Has("ve"))
        throw Failure{"ERROR: Invalid syntax: /v and /ve together."};
    return cmd;
}

int Add(const Command& cmd, std::ostream& out) {
    // Any of these switches writes a value. /t or /d alone writes the unnamed value, because
    // Get("v") is then "".
    bool named = cmd.Has("v") || cmd.Has("ve") || cmd.Has("t") || cmd.Has("d");
    if (!named) {
        RegCreateKey(cmd.key, HKEY_CURRENT_USER);
        out << kDone << "\n";
        return 0;
    }
    RegValue v;
    v.name = cmd.Get("v");
    std::string type = cmd.Has("t") ? Upper(cmd.Get("t")) : "REG_SZ";
    if (type == "REG_SZ" || type == "REG_EXPAND_SZ") {
        v.type = type == "REG_SZ" ? RegType::Sz : RegType::ExpandSz;
        v.text = cmd.Get("d");
    } else if (type == "REG_DWORD") {
        v.type = RegType::Dword;
        std::optional<uint32_t> n = ParseDwordText(cmd.Get("d"));
        if (!n)
            throw Failure{"ERROR: Invalid REG_DWORD data: " + cmd.Get("d") +
                          " (use a decimal number or 0x hex)"};
        v.dword = *n;
    } else {
        throw Failure{"ERROR: Invalid value type: " + cmd.Get("t") +
                      " (use REG_SZ, REG_EXPAND_SZ or REG_DWORD)"};
    }
    RegWriteValue(cmd.key, v, HKEY_CURRENT_USER);
    out << kDone << "\n";
    return 0;
}

// Prints one key's block; with `only` just that value. Returns how many values it printed.
int PrintKey(std::ostream& out, const std::string& key, const std::string& shownPath,
             const std::optional<std::string>& only, bool recursive) {
    // The block is built in `body` before the header is printed, so a key without the requested
    // value prints nothing at all.
    std::vector<RegValue> values = RegListValues(key, HKEY_CURRENT_USER);
    int printed = 0;
    std::string body;
    for (const RegValue& v : values) {
        // Names match without regard to ASCII case. With /ve, `only` is "", which matches only the
        // unnamed value.
        if (only && AsciiLower(v.name) != AsciiLower(*only))
            continue;
        std::ostringstream line;
        PrintValue(line, v);
        body += line.str();
        ++printed;
    }
    if (!only || printed > 0)
        out << shownPath << "\n" << body << "\n";
    std::vector<std::string> subKeys = RegListSubKeys(key, HKEY_CURRENT_USER);
    // The recursion passes `only` down, so /v with /s looks for the value in every key below.
    // Without /s, child key paths are listed only when all values are shown.
    if (recursive) {
        for (const std::string& sub : subKeys)
            printed += PrintKey(out, Join(key, sub), shownPath + "\\" + sub, only, true);
    } else if (!only) {
        for (const std::string& sub : subKeys)
            out << shownPath << "\\" << sub << "\n";
    }
    // The count includes every descendant, so Query fails only when no key in the whole tree had
    // the value.
    return printed;
}

int Query(const Command& cmd, std::ostream& out) {
    // For a missing key this fails before anything is printed.
    if (!RegKeyExists(cmd.key, HKEY_CURRENT_USER))
        throw Failure{kNotFound};
    std::optional<std::string> only;
    if (cmd.Has("v") || cmd.Has("ve"))
        only = cmd.Get("v");
    const bool recursive = cmd.Has("s");
    // Output is collected here and copied to `out` only on success, so a not-found query writes
    // nothing to stdout.
    std::ostringstream text;
    text << "\n";
    int printed = PrintKey(text, cmd.key, FullPath(cmd.key), only, recursive);
    if (only && printed == 0)
        throw Failure{kNotFound};
    out << text.str();
    return 0;
}

int Delete(const Command& cmd, std::ostream& out) {
    // With /ve the name is "", which deletes the unnamed value. Without either switch the whole
    // key goes.
    bool found = (cmd.Has("v") || cmd.Has("ve"))
                     ? RegDeleteValue(cmd.key, cmd.Get("v"), HKEY_CURRENT_USER)
                     : RegDeleteKey(cmd.key, HKEY_CURRENT_USER);
    if (!found)
        throw Failure{kNotFound};
    out << kDone << "\n";
    return 0;
}

} // namespace

int RunRegTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "ERROR: Invalid syntax. Type \"tolvane-reg --help\" for usage.\n";
        return 1;
    }
    auto isHelp = [](const std::string& a) {
        std::string l = AsciiLower(a);
        return l == "--help" || l == "-h" || l == "/?" || l == "-?";
    };
    // Help is either the first argument or the second of exactly two, e.g. "query /?".
    if (isHelp(args[0]) || (args.size() == 2 && isHelp(args[1]))) {
        out << kUsage;
        return 0;
    }
    std::string line;
    try {
        Command cmd = Parse(args);
        // Reading or deleting never makes a hive (nor its folders): without one there is
        // nothing to find.
        std::error_code ec;
        // With the error_code overload, a failed check yields an unknown status, which exists
        // reports as false, so that case is handled as a missing hive. `add` skips this check and
        // goes straight to RegOpenHive.
        if (cmd.verb != "add" &&
            !std::filesystem::exists(std::filesystem::symlink_status(RegHivePath(), ec)))
            throw Failure{std::string(kNotFound) + " The registry hive " + RegHivePath() +
                          " does not exist."};
        std::string error;
        if (!RegOpenHive(&error))
            throw Failure{"ERROR: " + error};
        if (cmd.verb == "add")
            return Add(cmd, out);
        if (cmd.verb == "query")
            return Query(cmd, out);
        // Parse accepts only add, query and delete, so any remaining verb is delete.
        return Delete(cmd, out);
    } catch (const Failure& f) {
        line = f.line;
    } catch (const std::exception& e) {
        line = std::string("ERROR: ") + e.what();
    }
    // One line, whatever the offending text held.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    // This is the only newline in the output, as the loop above removed any others.
    err << line << "\n";
    return 1;
}

} // namespace tolvane
