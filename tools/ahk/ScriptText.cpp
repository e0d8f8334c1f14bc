/*
 * Turns script bytes into the Latin-1 text the parser reads. Bytes without the UTF-8 mark pass
 * through unchanged. After the mark, each character is decoded by NextChar and stored as one byte,
 * and the first invalid byte or character above 0xFF stops with a ParseError naming its line.
 */
#include "ScriptText.h"

#include "SendSyntax.h"

#include <cstdio>

namespace tolvane::ahk {

ScriptText ScriptTextFromBytes(std::string_view bytes) {
    constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
    ScriptText out;
    if (!bytes.starts_with(Utf8Mark)) {
        out.text = bytes;
        return out;
    }
    bytes.remove_prefix(Utf8Mark.size());
    out.text.reserve(bytes.size());
    int line = 1;
    for (size_t i = 0; i < bytes.size();) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const size_t at = i;
        const char32_t c = NextChar(bytes, i);
        char code[16];
        // If a byte of 0x80 or more moved i by only one, NextChar fell back to the raw byte (a
        // lone 0xE9, say), so the text is not UTF-8.
        if (first >= 0x80 && i == at + 1) {
            // NextChar reads a byte that begins no UTF-8 sequence as itself.
            std::snprintf(code, sizeof code, "byte 0x%02X", first);
            out.error =
                ParseError{line, code, "no UTF-8, although the script begins with the UTF-8 mark"};
            return out;
        }
        if (c > 0xFF) {
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            out.error = ParseError{line, code,
                                   "a character outside Latin-1 (the program's texts are Latin-1)"};
            return out;
        }
        if (c == '\n')
            ++line;
        out.text += static_cast<char>(c);
    }
    return out;
}

} // namespace tolvane::ahk
