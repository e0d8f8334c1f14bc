#pragma once
// The language's key names: the virtual-key code a Send of the key produces and the X11 keysym
// a hotkey on it grabs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::ahk {

struct KeyName {
    std::string name; // canonical spelling
    uint8_t vk = 0;   // Windows virtual-key code
    uint32_t keysym = 0;
};

// A named key ("Enter", "f11", "LWin", "vk1B"), matched without regard to case. Single
// characters are not names; see KeyForChar.
std::optional<KeyName> LookupKeyName(std::string_view name);

// A hotkey's key: a name, or one printable character (letters without regard to case).
std::optional<KeyName> LookupHotkeyKey(std::string_view key);

// Virtual-key codes of the modifiers a Send prefix presses.
inline constexpr uint8_t VK_SHIFT = 0x10;
inline constexpr uint8_t VK_CONTROL = 0x11;
inline constexpr uint8_t VK_MENU = 0x12;
inline constexpr uint8_t VK_LWIN = 0x5B;

// Keys sent with the extended-key flag.
bool IsExtendedKey(uint8_t vk);

} // namespace tolvane::ahk
