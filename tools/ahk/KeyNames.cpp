/*
 * Maps the key names used in Send text and hotkey definitions to a virtual-key code and an X11
 * keysym. LookupKeyName searches the kKeys table case-insensitively, then tries F1 to F24, then
 * the vkXX form. LookupHotkeyKey adds single printable characters and refuses any name without a
 * keysym. Of the names LookupKeyName itself produces, that means only the vkXX form. IsExtendedKey
 * picks the codes that key events mark as extended.
 */
#include "KeyNames.h"

#include "platform/files/AsciiCase.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>
#include <cctype>
#include <charconv>

namespace tolvane::ahk {
namespace {

// One table row: the spelling, the virtual-key code used by Send, and the keysym that
// LookupHotkeyKey needs.
struct Entry {
    const char* name;
    uint8_t vk;
    uint32_t keysym;
};

// Aliases share a code; the first spelling of a code is its canonical name.
constexpr Entry kKeys[] = {
    {"Enter", 0x0D, XK_Return},
    {"Return", 0x0D, XK_Return},
    {"Tab", 0x09, XK_Tab},
    {"Space", 0x20, XK_space},
    {"Backspace", 0x08, XK_BackSpace},
    {"BS", 0x08, XK_BackSpace},
    {"Delete", 0x2E, XK_Delete},
    {"Del", 0x2E, XK_Delete},
    {"Insert", 0x2D, XK_Insert},
    {"Ins", 0x2D, XK_Insert},
    {"Home", 0x24, XK_Home},
    {"End", 0x23, XK_End},
    {"PgUp", 0x21, XK_Prior},
    {"PgDn", 0x22, XK_Next},
    {"Up", 0x26, XK_Up},
    {"Down", 0x28, XK_Down},
    {"Left", 0x25, XK_Left},
    {"Right", 0x27, XK_Right},
    {"Escape", 0x1B, XK_Escape},
    {"Esc", 0x1B, XK_Escape},
    {"PrintScreen", 0x2C, XK_Print},
    {"Pause", 0x13, XK_Pause},
    {"Break", 0x03, XK_Break},
    {"CapsLock", 0x14, XK_Caps_Lock},
    {"ScrollLock", 0x91, XK_Scroll_Lock},
    {"NumLock", 0x90, XK_Num_Lock},
    {"AppsKey", 0x5D, XK_Menu},
    {"Help", 0x2F, XK_Help},
    {"LWin", 0x5B, XK_Super_L},
    {"RWin", 0x5C, XK_Super_R},
    {"Ctrl", 0x11, XK_Control_L},
    {"Control", 0x11, XK_Control_L},
    {"LCtrl", 0xA2, XK_Control_L},
    {"LControl", 0xA2, XK_Control_L},
    {"RCtrl", 0xA3, XK_Control_R},
    {"RControl", 0xA3, XK_Control_R},
    {"Shift", 0x10, XK_Shift_L},
    {"LShift", 0xA0, XK_Shift_L},
    {"RShift", 0xA1, XK_Shift_R},
    {"Alt", 0x12, XK_Alt_L},
    {"LAlt", 0xA4, XK_Alt_L},
    {"RAlt", 0xA5, XK_Alt_R},
    {"Numpad0", 0x60, XK_KP_0},
    {"Numpad1", 0x61, XK_KP_1},
    {"Numpad2", 0x62, XK_KP_2},
    {"Numpad3", 0x63, XK_KP_3},
    {"Numpad4", 0x64, XK_KP_4},
    {"Numpad5", 0x65, XK_KP_5},
    {"Numpad6", 0x66, XK_KP_6},
    {"Numpad7", 0x67, XK_KP_7},
    {"Numpad8", 0x68, XK_KP_8},
    {"Numpad9", 0x69, XK_KP_9},
    {"NumpadMult", 0x6A, XK_KP_Multiply},
    {"NumpadAdd", 0x6B, XK_KP_Add},
    {"NumpadSub", 0x6D, XK_KP_Subtract},
    {"NumpadDot", 0x6E, XK_KP_Decimal},
    {"NumpadDiv", 0x6F, XK_KP_Divide},
    {"NumpadEnter", 0x0D, XK_KP_Enter},
    {"Sleep", 0x5F, XF86XK_Sleep},
    {"Browser_Back", 0xA6, XF86XK_Back},
    {"Browser_Forward", 0xA7, XF86XK_Forward},
    {"Browser_Refresh", 0xA8, XF86XK_Refresh},
    {"Browser_Stop", 0xA9, XF86XK_Stop},
    {"Browser_Search", 0xAA, XF86XK_Search},
    {"Browser_Favorites", 0xAB, XF86XK_Favorites},
    {"Browser_Home", 0xAC, XF86XK_HomePage},
    {"Volume_Mute", 0xAD, XF86XK_AudioMute},
    {"Volume_Down", 0xAE, XF86XK_AudioLowerVolume},
    {"Volume_Up", 0xAF, XF86XK_AudioRaiseVolume},
    {"Media_Next", 0xB0, XF86XK_AudioNext},
    {"Media_Prev", 0xB1, XF86XK_AudioPrev},
    {"Media_Stop", 0xB2, XF86XK_AudioStop},
    {"Media_Play_Pause", 0xB3, XF86XK_AudioPlay},
    {"Launch_Mail", 0xB4, XF86XK_Mail},
};

} // namespace

// Returns the matched row's own spelling, so "esc" gives {"Esc", 0x1B}. Names not in the table
// fall through to the numbered forms below.
std::optional<KeyName> LookupKeyName(std::string_view name) {
    for (const Entry& e : kKeys)
        if (SameIgnoringAsciiCase(name, e.name))
            return KeyName{e.name, e.vk, e.keysym};
    // F1 to F24
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        // The number must use every remaining character, lie from 1 to 24 and have no leading
        // zero, so "F01" and "F0" fail. "f12" gives "F12", vk 0x7B and keysym XK_F1 + 11.
        if (ec == std::errc() && p == name.data() + name.size() && n >= 1 && n <= 24 &&
            name[1] != '0')
            return KeyName{"F" + std::to_string(n), static_cast<uint8_t>(0x70 + n - 1),
                           static_cast<uint32_t>(XK_F1 + n - 1)};
    }
    // vkXX: a virtual-key code in hexadecimal (Send only: no keysym)
    if (name.size() == 4 && (name[0] == 'v' || name[0] == 'V') &&
        (name[1] == 'k' || name[1] == 'K')) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(name.data() + 2, name.data() + 4, v, 16);
        // The form needs exactly two hex digits and a nonzero value. "vk1B" gives 0x1B, while
        // "vk00" and "vk1G" fail.
        if (ec == std::errc() && p == name.data() + 4 && v > 0)
            return KeyName{std::string(name), static_cast<uint8_t>(v), 0};
    }
    return std::nullopt;
}

std::optional<KeyName> LookupHotkeyKey(std::string_view key) {
    // A single character is accepted only when it is printable ASCII. Control characters, space
    // and bytes from 0x7F up are refused. Letters fold to lower case, so "A" becomes "a", and the
    // vk is left at 0.
    if (key.size() == 1) {
        unsigned char c = static_cast<unsigned char>(key[0]);
        if (c <= 0x20 || c >= 0x7F)
            return std::nullopt;
        c = static_cast<unsigned char>(AsciiLower(static_cast<char>(c)));
        // Printable ASCII keysyms equal their character codes.
        return KeyName{std::string(1, static_cast<char>(c)), 0, c};
    }
    auto k = LookupKeyName(key);
    // A name whose keysym is 0, such as vkXX, cannot be a hotkey.
    if (!k || k->keysym == 0)
        return std::nullopt;
    return k;
}

// Returns true for PgUp through Down (0x21 to 0x28), Insert, Delete, LWin, RWin, AppsKey,
// NumpadDiv, RCtrl and RAlt, as coded in the table above. key() adds KEYEVENTF_EXTENDEDKEY for
// exactly these.
bool IsExtendedKey(uint8_t vk) {
    return (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E || vk == 0x5B || vk == 0x5C ||
           vk == 0x5D || vk == 0x6F || vk == 0xA3 || vk == 0xA5;
}

} // namespace tolvane::ahk
