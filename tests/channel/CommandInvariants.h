#pragma once
// What must hold for any command text, whatever a script writes: used by the random test and
// by the libFuzzer target.
#include "channel/CommandChannel.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace tolvane::test {

// A block whose every slot holds a text no parse can produce, so untouched slots show.
inline CommandArgs MarkedBlock() {
    CommandArgs b;
    b.body = "\x01old body";
    for (int i = 1; i <= CommandFieldSlots; ++i)
        b.field[static_cast<std::size_t>(i)] = "\x01old" + std::to_string(i);
    return b;
}

// Empty when every invariant holds for `value`; otherwise what broke.
inline std::string CommandInvariantFailure(std::string_view value) {
    const CommandArgs before = MarkedBlock();
    CommandArgs b = before;
    const bool pending = ParseStringCommand(value, b);
    if (pending != (!value.empty() && value[0] == '1'))
        return "pending flag";
    if (!pending)
        return b.body == before.body && b.field == before.field ? "" : "block touched";

    const std::string_view limited = value.substr(0, std::min<std::size_t>(value.size(), 255));
    const std::string_view body = limited.size() > 2 ? limited.substr(2) : std::string_view();
    if (b.body != body)
        return "body";

    // Rebuild the body up to its last separator from the fields: every field but the first
    // after a "]" begins with that "]"; a ";" ends its field.
    std::size_t separators = 0, lastSeparator = 0;
    for (std::size_t i = 0; i < body.size(); ++i)
        if (body[i] == ';' || body[i] == ']')
            ++separators, lastSeparator = i;
    const std::size_t written = std::min<std::size_t>(separators, CommandFieldSlots);
    if (separators == 0) {
        if (b.field[1] != "1")
            return "flag field";
        for (std::size_t i = 2; i <= CommandFieldSlots; ++i)
            if (b.field[i] != before.field[i])
                return "field " + std::to_string(i) + " touched";
        return "";
    }
    std::string rebuilt;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < body.size() && seen < written; ++i) {
        if (body[i] == ';' || body[i] == ']') {
            ++seen;
            const std::string& f = *b.field[seen];
            if (f.find(';') != std::string::npos || f.find(']', 1) != std::string::npos)
                return "separator inside field " + std::to_string(seen);
            rebuilt += f;
            if (body[i] == ';')
                rebuilt += ';';
        }
    }
    for (std::size_t i = written + 1; i <= CommandFieldSlots; ++i)
        if (b.field[i] != before.field[i])
            return "field " + std::to_string(i) + " touched";
    if (separators <= CommandFieldSlots) {
        if (body[lastSeparator] == ']')
            rebuilt += ']';
        if (rebuilt != body.substr(0, lastSeparator + 1))
            return "fields do not rebuild the body";
    }

    // The conversions take any text without failing other than by refusing it.
    for (std::size_t i = 1; i <= written; ++i) {
        (void)ParseCommandWhole(*b.field[i]);
        (void)ParseCommandDecimal(*b.field[i], NumberFormat{",", "."});
        (void)ParseCommandDecimal(*b.field[i], NumberFormat{".", ","});
    }
    return "";
}

} // namespace tolvane::test
