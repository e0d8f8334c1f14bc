#pragma once
// Letter case as key sets made on Windows and the registry ignore it: ASCII letters only. A byte
// above 127 stays as it is whatever the locale, so a name in an 8-bit code page compares the
// same on every system and in every tool.
#include <algorithm>
#include <string>
#include <string_view>

namespace tolvane {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

} // namespace tolvane
