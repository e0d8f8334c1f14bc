#include "platform/keyboard/SendKeys.h"

#include "platform/keyboard/VirtualKeys.h"
#include "platform/keyboard/XTestKeyboard.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace tolvane {
namespace {

struct KeyName {
    std::string_view name;
    uint8_t code;
};

// Sorted by the bytes of the names, so that a binary search finds every entry.
constexpr std::array<KeyName, 41> keyNameTable{{
    {"BACKSPACE", vk::Back},
    {"BKSP", vk::Back},
    {"BREAK", vk::Cancel},
    {"BS", vk::Back},
    {"CAPSLOCK", vk::Capital},
    {"CLEAR", vk::Clear},
    {"DEL", vk::Delete},
    {"DELETE", vk::Delete},
    {"DOWN", vk::Down},
    {"END", vk::End},
    {"ENTER", vk::Return},
    {"ESC", vk::Escape},
    {"ESCAPE", vk::Escape},
    {"F1", 112},
    {"F10", 121},
    {"F11", 122},
    {"F12", 123},
    {"F13", 124},
    {"F14", 125},
    {"F15", 126},
    {"F16", 127},
    {"F2", 113},
    {"F3", 114},
    {"F4", 115},
    {"F5", 116},
    {"F6", 117},
    {"F7", 118},
    {"F8", 119},
    {"F9", 120},
    {"HELP", vk::Help},
    {"HOME", vk::Home},
    {"INS", vk::Insert},
    {"LEFT", vk::Left},
    {"NUMLOCK", vk::NumLock},
    {"PGDN", vk::Next},
    {"PGUP", vk::Prior},
    {"PRTSC", vk::Print},
    {"RIGHT", vk::Right},
    {"SCROLLLOCK", vk::ScrollLock},
    {"TAB", vk::Tab},
    {"UP", vk::Up},
}};
static_assert(std::is_sorted(keyNameTable.begin(), keyNameTable.end(),
                             [](const KeyName& a, const KeyName& b) { return a.name < b.name; }));

constexpr bool isExtendedKey(uint8_t v) {
    return (v >= vk::Prior && v <= vk::Down) || v == vk::Insert || v == vk::Delete;
}

// Braces are sent as the bracket keys with Shift, whatever the layout says about them.
constexpr int16_t leftBraceCode = (vk::ShiftBit << 8) | vk::Oem4;
constexpr int16_t rightBraceCode = (vk::ShiftBit << 8) | vk::Oem6;

constexpr size_t maxBracedLength = 20;
constexpr unsigned maxCount = 65535;

const std::string& caption() {
    static const std::string text = "SendKeys";
    return text;
}

// UTF-8 to code points; a byte that does not begin a valid sequence is taken as Latin-1, so
// that no byte of the string is lost.
std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 1;
        char32_t cp = len == 4 ? b & 0x07u : len == 3 ? b & 0x0Fu : len == 2 ? b & 0x1Fu : b;
        bool valid = len > 1 && i + len <= text.size();
        for (size_t k = 1; valid && k < len; ++k) {
            auto cont = static_cast<unsigned char>(text[i + k]);
            valid = (cont & 0xC0) == 0x80;
            cp = (cp << 6) | (cont & 0x3Fu);
        }
        if (valid && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                      (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            valid = false;
        if (valid) {
            out += cp;
            i += len;
        } else {
            out += static_cast<char32_t>(b);
            ++i;
        }
    }
    return out;
}

std::string encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Reads a key string left to right and sends its keys as it goes, so that the layout is asked
// about each character just before that character is typed.
class KeySender {
public:
    KeySender(KeyboardBackend& backend, bool wait) : backend_(backend), wait_(wait) {}

    bool Run(const std::u32string& keys) {
        try {
            return RunUnguarded(keys);
        } catch (...) {
            ReleaseAll();
            throw;
        }
    }

private:
    bool RunUnguarded(const std::u32string& keys) {
        const size_t n = keys.size();
        size_t i = 0;
        while (i < n) {
            const char32_t c = keys[i];
            switch (c) {
            case '+':
                Hold(vk::Shift, shiftHeld_);
                ++i;
                break;
            case '^':
                Hold(vk::Control, ctrlHeld_);
                ++i;
                break;
            case '!':
                Hold(vk::Menu, altHeld_);
                ++i;
                break;
            case '(':
                inGroup_ = true;
                ++i;
                break;
            case ')':
                inGroup_ = false;
                ReleaseModifiers();
                ++i;
                break;
            case '~':
                SendKeyPress(vk::Return, 1, true);
                ReleaseModifiers();
                ++i;
                break;
            case '{': {
                if (i + 1 < n && keys[i + 1] == '{') {
                    // "{{}": the third character is consumed whatever it is.
                    SendKeyWithModifiers(leftBraceCode, 1);
                    ReleaseModifiers();
                    i = std::min(i + 3, n);
                    break;
                }
                const size_t close = keys.find(U'}', i + 1);
                if (close == std::u32string::npos) {
                    // Nothing more is typed; the modifiers go up before the box appears so
                    // that the user's own keys are not changed by them meanwhile.
                    ReleaseAll();
                    ShowMessage(caption(), "No Close");
                    return false;
                }
                std::u32string name = keys.substr(i + 1, close - i - 1);
                i = close + 1;
                if (i < n && keys[i] == '}') {
                    SendKeyWithModifiers(rightBraceCode, 1);
                    ReleaseModifiers();
                    ++i;
                    break;
                }
                for (char32_t& ch : name)
                    if (ch >= 'a' && ch <= 'z')
                        ch = ch - 'a' + 'A';
                if (name.size() > maxBracedLength)
                    name.resize(maxBracedLength);
                SendBraced(name);
                break;
            }
            default: {
                const int16_t code = backend_.VkKeyScan(c);
                if (code == -1) {
                    ShowWithModifiersUp("Invalid KeyName\nthe keyboard cannot type \"" +
                                        encode(std::u32string_view(&keys[i], 1)) + "\"");
                } else {
                    SendKeyWithModifiers(code, 1);
                    ReleaseModifiers();
                }
                ++i;
                break;
            }
            }
        }
        ReleaseAll();
        return true;
    }

    // The text between the braces, upper-cased and cut to its first 20 characters.
    void SendBraced(const std::u32string& braced) {
        std::u32string name = braced;
        unsigned count = 1;
        if (const size_t blank = braced.find(U' '); blank != std::u32string::npos) {
            count = ParseCount(braced, blank + 1);
            name = braced.substr(0, blank);
        }
        int16_t code;
        if (name.size() == 1) {
            code = backend_.VkKeyScan(name[0]);
            if (code == -1)
                return;
        } else {
            const int v = LookupKeyName(name);
            if (v < 0)
                return;
            code = static_cast<int16_t>(v);
        }
        SendKeyWithModifiers(code, count);
        ReleaseModifiers();
    }

    unsigned ParseCount(const std::u32string& braced, size_t from) {
        const std::u32string_view text = std::u32string_view(braced).substr(from);
        unsigned long value = 0;
        bool ok = !text.empty();
        for (char32_t ch : text) {
            if (ch < '0' || ch > '9' || value > maxCount) {
                ok = false;
                break;
            }
            value = value * 10 + (ch - '0');
        }
        if (!ok || value > maxCount) {
            ReleaseAll();
            throw std::invalid_argument("SendKeys: the repeat count \"" + encode(text) + "\" in {" +
                                        encode(braced) + "} is not a whole number from 0 to 65535");
        }
        return static_cast<unsigned>(value);
    }

    int LookupKeyName(const std::u32string& name) {
        std::string narrow;
        bool ascii = true;
        for (char32_t ch : name) {
            ascii = ascii && ch < 0x80;
            narrow += static_cast<char>(ch);
        }
        if (ascii) {
            auto it = std::lower_bound(
                keyNameTable.begin(), keyNameTable.end(), narrow,
                [](const KeyName& entry, const std::string& key) { return entry.name < key; });
            if (it != keyNameTable.end() && it->name == narrow)
                return it->code;
        }
        ShowMessage(caption(), "Invalid Key Name");
        return -1;
    }

    void SendKeyWithModifiers(int16_t code, unsigned count) {
        const auto v = static_cast<uint8_t>(code & 0xFF);
        const int shift = (code >> 8) & 0xFF;
        if (shift & vk::ShiftBit)
            SendKeyPress(vk::Shift, 1, false);
        if (shift & vk::ControlBit)
            SendKeyPress(vk::Control, 1, false);
        if (shift & vk::AltBit)
            SendKeyPress(vk::Menu, 1, false);
        SendKeyPress(v, count, true);
        if (shift & vk::ShiftBit)
            SendKeyUp(vk::Shift);
        if (shift & vk::ControlBit)
            SendKeyUp(vk::Control);
        if (shift & vk::AltBit)
            SendKeyUp(vk::Menu);
    }

    void SendKeyPress(uint8_t v, unsigned count, bool withKeyUp) {
        if (v == vk::NumLock) {
            backend_.ToggleNumLock();
            return;
        }
        const uint8_t scan = backend_.MapVirtualKey(v);
        const uint32_t flags = isExtendedKey(v) ? KEYEVENTF_EXTENDEDKEY : 0;
        for (unsigned k = 0; k < count; ++k) {
            PostKeyEvent(v, scan, flags);
            if (withKeyUp)
                PostKeyEvent(v, scan, flags | KEYEVENTF_KEYUP);
        }
    }

    void SendKeyUp(uint8_t v) { PostKeyEvent(v, backend_.MapVirtualKey(v), KEYEVENTF_KEYUP); }

    void PostKeyEvent(uint8_t v, uint8_t scan, uint32_t flags) {
        backend_.KeyEvent(v, scan, flags);
        if (wait_)
            backend_.Flush();
    }

    // A message shown halfway: the modifiers held so far go up while it shows, so that the keys
    // the user types to answer it are not changed by them, and go down again for the keys
    // after it.
    void ShowWithModifiersUp(const std::string& text) {
        const bool shift = shiftHeld_, ctrl = ctrlHeld_, alt = altHeld_;
        ReleaseHeld();
        ShowMessage(caption(), text);
        if (shift)
            Hold(vk::Shift, shiftHeld_);
        if (ctrl)
            Hold(vk::Control, ctrlHeld_);
        if (alt)
            Hold(vk::Menu, altHeld_);
    }

    void Hold(uint8_t v, bool& held) {
        held = true;
        SendKeyPress(v, 1, false);
    }

    void ReleaseModifiers() {
        if (!inGroup_)
            ReleaseHeld();
    }

    // Every way out of a call: an unclosed group no longer keeps its modifiers down.
    void ReleaseAll() {
        inGroup_ = false;
        ReleaseHeld();
    }

    void ReleaseHeld() {
        // Each flag is cleared before its key-up, so a failing backend is not asked twice.
        if (std::exchange(shiftHeld_, false))
            SendKeyUp(vk::Shift);
        if (std::exchange(ctrlHeld_, false))
            SendKeyUp(vk::Control);
        if (std::exchange(altHeld_, false))
            SendKeyUp(vk::Menu);
    }

    KeyboardBackend& backend_;
    const bool wait_;
    bool inGroup_ = false;
    bool shiftHeld_ = false;
    bool ctrlHeld_ = false;
    bool altHeld_ = false;
};

std::shared_ptr<KeyboardBackend>& currentBackend() {
    static std::shared_ptr<KeyboardBackend> backend;
    return backend;
}

} // namespace

void SetKeyboardBackend(std::shared_ptr<KeyboardBackend> backend) {
    currentBackend() = std::move(backend);
}

std::shared_ptr<KeyboardBackend> GetKeyboardBackend() {
    if (!currentBackend())
        currentBackend() = MakeXTestKeyboard();
    return currentBackend();
}

bool SendKeys(const std::string& keys, bool wait) {
    // The string ends at its first NUL, as the zero-terminated text it stands for.
    const std::string_view text(keys.c_str());
    if (text.empty())
        return false;
    // Held for the whole call, so a backend swapped meanwhile stays alive until we are done.
    const std::shared_ptr<KeyboardBackend> backend = GetKeyboardBackend();
    KeySender sender(*backend, wait);
    return sender.Run(decode(text));
}

} // namespace tolvane
