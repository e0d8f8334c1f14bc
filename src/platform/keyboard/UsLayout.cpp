#include "platform/keyboard/UsLayout.h"

#include "platform/keyboard/VirtualKeys.h"

#include <array>
#include <string_view>

namespace tolvane {
namespace {

struct Punctuation {
    char plain;
    char shifted;
    uint8_t vk;
};

constexpr std::array<Punctuation, 11> punctuation{{
    {';', ':', vk::Oem1},
    {'=', '+', vk::OemPlus},
    {',', '<', vk::OemComma},
    {'-', '_', vk::OemMinus},
    {'.', '>', vk::OemPeriod},
    {'/', '?', vk::Oem2},
    {'`', '~', vk::Oem3},
    {'[', '{', vk::Oem4},
    {'\\', '|', vk::Oem5},
    {']', '}', vk::Oem6},
    {'\'', '"', vk::Oem7},
}};

// The shifted digit row, from 0 to 9.
constexpr std::string_view shiftedDigits = ")!@#$%^&*(";

// Scan codes of the letters A..Z.
constexpr std::array<uint8_t, 26> letterScan{0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

int16_t code(uint8_t vkCode, int shift) {
    return static_cast<int16_t>((shift << 8) | vkCode);
}

} // namespace

int16_t UsLayoutVkKeyScan(char32_t c) {
    if (c >= 'a' && c <= 'z')
        return code(static_cast<uint8_t>(c - 'a' + 'A'), 0);
    if (c >= 'A' && c <= 'Z')
        return code(static_cast<uint8_t>(c), vk::ShiftBit);
    if (c >= '0' && c <= '9')
        return code(static_cast<uint8_t>(c), 0);
    if (auto pos = shiftedDigits.find(static_cast<char>(c));
        c < 0x80 && pos != std::string_view::npos)
        return code(static_cast<uint8_t>('0' + pos), vk::ShiftBit);
    for (const Punctuation& p : punctuation) {
        if (c == static_cast<char32_t>(p.plain))
            return code(p.vk, 0);
        if (c == static_cast<char32_t>(p.shifted))
            return code(p.vk, vk::ShiftBit);
    }
    switch (c) {
    case ' ':
        return code(vk::Space, 0);
    case '\t':
        return code(vk::Tab, 0);
    case '\r':
    case '\n': // a line break in a key string means Enter
        return code(vk::Return, 0);
    case '\b':
        return code(vk::Back, 0);
    case 0x1B:
        return code(vk::Escape, 0);
    default:
        return -1;
    }
}

uint8_t UsLayoutScanCode(uint8_t v) {
    if (v >= 'A' && v <= 'Z')
        return letterScan[v - 'A'];
    if (v >= '1' && v <= '9')
        return static_cast<uint8_t>(0x02 + (v - '1'));
    if (v >= vk::F1 && v <= vk::F1 + 9)
        return static_cast<uint8_t>(0x3B + (v - vk::F1));
    if (v >= vk::F1 + 12 && v <= vk::F1 + 22) // F13..F23
        return static_cast<uint8_t>(0x64 + (v - vk::F1 - 12));
    switch (v) {
    case '0':
        return 0x0B;
    case vk::Cancel:
        return 0x46;
    case vk::Back:
        return 0x0E;
    case vk::Tab:
        return 0x0F;
    case vk::Clear:
        return 0x4C;
    case vk::Return:
        return 0x1C;
    case vk::Shift:
    case vk::LShift:
        return 0x2A;
    case vk::RShift:
        return 0x36;
    case vk::Control:
    case vk::LControl:
    case vk::RControl:
        return 0x1D;
    case vk::Menu:
    case vk::LMenu:
    case vk::RMenu:
        return 0x38;
    case vk::Pause:
        return 0x45;
    case vk::Capital:
        return 0x3A;
    case vk::Escape:
        return 0x01;
    case vk::Space:
        return 0x39;
    case vk::Prior:
        return 0x49;
    case vk::Next:
        return 0x51;
    case vk::End:
        return 0x4F;
    case vk::Home:
        return 0x47;
    case vk::Left:
        return 0x4B;
    case vk::Up:
        return 0x48;
    case vk::Right:
        return 0x4D;
    case vk::Down:
        return 0x50;
    case vk::Snapshot:
        return 0x54;
    case vk::Insert:
        return 0x52;
    case vk::Delete:
        return 0x53;
    case vk::F1 + 10:
        return 0x57; // F11
    case vk::F1 + 11:
        return 0x58; // F12
    case vk::F24:
        return 0x76;
    case vk::NumLock:
        return 0x45;
    case vk::ScrollLock:
        return 0x46;
    case vk::Oem1:
        return 0x27;
    case vk::OemPlus:
        return 0x0D;
    case vk::OemComma:
        return 0x33;
    case vk::OemMinus:
        return 0x0C;
    case vk::OemPeriod:
        return 0x34;
    case vk::Oem2:
        return 0x35;
    case vk::Oem3:
        return 0x29;
    case vk::Oem4:
        return 0x1A;
    case vk::Oem5:
        return 0x2B;
    case vk::Oem6:
        return 0x1B;
    case vk::Oem7:
        return 0x28;
    case vk::Oem102:
        return 0x56;
    default:
        return 0;
    }
}

} // namespace tolvane
