#pragma once
// The language's Send key syntax: "^" Ctrl, "!" Alt, "+" Shift, "#" Win before the next key;
// {Name}, {Name n}, {Name down}, {Name up}; {x} for a character (so {!} types "!"); other
// characters typed as text. Pure: the keyboard layout is asked only when the keys are sent.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::ahk {

// The most times {Name n} repeats a key, as the program's own SendKeys allows.
inline constexpr int MaxSendRepeat = 65535;

struct SendItem {
    enum class Kind { Key, Char } kind = Kind::Key;
    enum class Action { Tap, Down, Up } action = Action::Tap;
    uint8_t vk = 0;         // Key
    char32_t ch = 0;        // Char: typed through the keyboard layout
    unsigned modifiers = 0; // Modifier bits pressed around this item
    int count = 1;          // Tap: how many times

    bool operator==(const SendItem&) const = default;
};

struct SendParse {
    std::vector<SendItem> items;
    std::string error; // empty when the whole text was understood
};

// Read as UTF-8; a byte that does not begin a valid sequence stands for its Latin-1 character.
SendParse ParseSendKeys(std::string_view text);

// The character at `i` (advanced past it), by the same rule.
char32_t NextChar(std::string_view text, size_t& i);

} // namespace tolvane::ahk
