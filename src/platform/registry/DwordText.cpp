/*
 * Reads DWORD text by trimming blanks, taking a sign and a hex prefix, and adding up digits with a
 * range check. A negative result is then mapped to its two's complement.
 */
#include "platform/registry/DwordText.h"

namespace tolvane {

std::optional<uint32_t> ParseDwordText(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return 0u;
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    // The size above 2 leaves a bare "0x" as decimal text, which is then refused at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // A lone sign, unlike blank text, is refused.
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * base + digit;
        // Checking after every digit keeps the 64-bit sum below 0xFFFFFFFF*16+15, so it cannot
        // overflow.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (negative) {
        if (value > 0x80000000ull)
            return std::nullopt;
        // Example: "-1" gives value 1, negated to -1 and cast to 0xFFFFFFFF, and "-0x80000000"
        // gives 0x80000000.
        return static_cast<uint32_t>(-static_cast<int64_t>(value));
    }
    return static_cast<uint32_t>(value);
}

} // namespace tolvane
