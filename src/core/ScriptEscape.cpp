/*
 * Puts a backtick before each comma, percent sign, backtick and semicolon, so a,b becomes a`,b.
 */
#include "core/ScriptEscape.h"

namespace tolvane {

std::string EscapeScriptText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ',' || c == '%' || c == '`' || c == ';')
            out += '`';
        out += c;
    }
    return out;
}

} // namespace tolvane
