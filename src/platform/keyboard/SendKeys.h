#pragma once
// Keystroke synthesis from a key-description string ("+" Shift, "^" Ctrl, "!" Alt, "~" Enter,
// "(" ")" hold modifiers over a group, "{NAME}" / "{NAME n}" named keys, other characters typed
// through the keyboard layout). Events carry Windows virtual-key codes; a backend turns them
// into real key events.
#include <cstdint>
#include <memory>
#include <string>

namespace tolvane {

inline constexpr uint32_t KEYEVENTF_EXTENDEDKEY = 1;
inline constexpr uint32_t KEYEVENTF_KEYUP = 2;

class KeyboardBackend {
public:
    virtual ~KeyboardBackend() = default;
    // Layout lookup of a character (a Unicode code point, see SendKeys below):
    // low byte virtual key, high byte shift state (1 Shift, 2 Ctrl, 4 Alt); -1 when the
    // layout cannot produce it.
    virtual int16_t VkKeyScan(char32_t c) = 0;
    // Scan code of a virtual key.
    virtual uint8_t MapVirtualKey(uint8_t vk) = 0;
    virtual void KeyEvent(uint8_t vk, uint8_t scan, uint32_t flags) = 0;
    // Num Lock flips in the keyboard state; no key event.
    virtual void ToggleNumLock() = 0;
    // Called after each event when Wait is set: the events must have reached the server.
    virtual void Flush() = 0;
};

// The backend SendKeys uses; by default the X11 (XTest) one, created on first use.
void SetKeyboardBackend(std::shared_ptr<KeyboardBackend> backend);
std::shared_ptr<KeyboardBackend> GetKeyboardBackend();

// True when the string was not empty and processed to its end. Messages go to ShowMessage with
// the caption "SendKeys". A bad repeat count throws std::invalid_argument. The string is read
// as UTF-8; a byte that does not begin a valid sequence stands for its Latin-1 character.
// Every modifier pressed by the string is released before SendKeys returns or throws.
bool SendKeys(const std::string& keys, bool wait);

} // namespace tolvane
