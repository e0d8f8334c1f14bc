/*
 * Reads Send key text into SendItems. NextChar decodes one UTF-8 character or falls back to the
 * raw byte. parseBraced turns the inside of a brace into one key or character item with an
 * optional down, up or count. ParseSendKeys walks the text and gives ^ ! + # modifiers to the next
 * item only. The first error ends the parse, keeping the items read so far and setting a message
 * in error.
 */
#include "SendSyntax.h"

#include "platform/files/AsciiCase.h"

#include "KeyNames.h"
#include "ScriptParser.h"

#include <charconv>

namespace tolvane::ahk {

char32_t NextChar(std::string_view text, size_t& i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // Length from the lead byte: 0xC2..0xDF gives 2, 0xE0..0xEF gives 3, 0xF0..0xF4 gives 4.
    // Continuation bytes, 0xC0, 0xC1 and 0xF5 upward give 0 and are read as one raw byte.
    int len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b < 0xF0 ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    if (b < 0x80 || len == 0 || i + len > text.size()) {
        ++i;
        return b;
    }
    // The mask keeps the lead byte's payload bits (0x1F, 0x0F or 0x07). For C3 A9 that gives 0x03,
    // then (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = b & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
        unsigned char n = static_cast<unsigned char>(text[i + k]);
        // A byte that is no continuation (not 10xxxxxx) ends the attempt early; only the lead byte
        // is consumed, so the next call starts at that byte.
        if ((n & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (n & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return b;
    }
    i += len;
    return c;
}

namespace {

// Brace content "Name", "Name n", "Name down", "Name up" into an item; false when unknown.
bool parseBraced(std::string_view inner, unsigned mods, SendItem& item, std::string& error) {
    std::string_view name = inner;
    std::string_view rest;
    // A single character may itself be a blank ({ }) or be followed by a count ({a 3}).
    size_t blank = inner.size() > 1 ? inner.find(' ', 1) : std::string_view::npos;
    // The split is at the first blank after the first byte. {a 3} gives name a and rest 3, while {
    // } keeps the blank as a one-byte name with no rest.
    if (blank != std::string_view::npos) {
        name = inner.substr(0, blank);
        rest = inner.substr(blank + 1);
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        while (!rest.empty() && rest.back() == ' ')
            rest.remove_suffix(1);
    }
    item = SendItem{};
    item.modifiers = mods;
    size_t first = 0;
    char32_t ch = name.empty() ? 0 : NextChar(name, first);
    // A name that NextChar consumes whole is one character, so {!} or a two-byte {é} types that
    // character; longer names go to LookupKeyName.
    if (!name.empty() && first == name.size()) {
        item.kind = SendItem::Kind::Char;
        item.ch = ch;
    } else if (auto k = LookupKeyName(name)) {
        item.kind = SendItem::Kind::Key;
        item.vk = k->vk;
    } else {
        error = "unknown key name {" + std::string(inner) + "}";
        return false;
    }
    if (rest.empty())
        return true;
    std::string word = AsciiLower(rest);
    if (word == "down") {
        item.action = SendItem::Action::Down;
        return true;
    }
    if (word == "up") {
        item.action = SendItem::Action::Up;
        return true;
    }
    // Any other rest must be a whole decimal number of zero or more: {a 3x} and {a -1} are
    // refused, and {a 0} is kept as a count of zero.
    int n = 0;
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (ec != std::errc() || p != rest.data() + rest.size() || n < 0) {
        error = "bad count in {" + std::string(inner) + "}";
        return false;
    }
    if (n > MaxSendRepeat) {
        error = "count above " + std::to_string(MaxSendRepeat) + " in {" + std::string(inner) + "}";
        return false;
    }
    item.count = n;
    return true;
}

} // namespace

SendParse ParseSendKeys(std::string_view text) {
    SendParse out;
    unsigned mods = 0;
    // mods gathers prefix characters until the next item takes them, and it is cleared after each
    // item, so in ^ab only a gets Ctrl.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '^':
            mods |= ModCtrl;
            continue;
        case '!':
            mods |= ModAlt;
            continue;
        case '+':
            mods |= ModShift;
            continue;
        case '#':
            mods |= ModWin;
            continue;
        default:
            break;
        }
        SendItem item;
        if (c == '{') {
            // "{}}" is a closing brace; otherwise the name runs to the first "}".
            size_t close = (i + 2 < text.size() && text[i + 1] == '}' && text[i + 2] == '}')
                               ? i + 2
                               : text.find('}', i + 1);
            if (close == std::string_view::npos) {
                out.error = "missing \"}\"";
                return out;
            }
            std::string_view inner = text.substr(i + 1, close - i - 1);
            if (inner.empty()) {
                out.error = "empty {}";
                return out;
            }
            if (!parseBraced(inner, mods, item, out.error))
                return out;
            i = close;
        } else if (c == '\r' || c == '\n') {
            // A CR LF pair becomes one key item, not two; a lone CR or LF is also one.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            item.kind = SendItem::Kind::Key;
            item.vk = 0x0D;
            item.modifiers = mods;
        } else if (c == '\t') {
            item.kind = SendItem::Kind::Key;
            item.vk = 0x09;
            item.modifiers = mods;
        } else {
            item.kind = SendItem::Kind::Char;
            item.ch = NextChar(text, i);
            --i; // the loop steps past the character
            item.modifiers = mods;
        }
        out.items.push_back(item);
        mods = 0;
    }
    return out;
}

} // namespace tolvane::ahk
