#pragma once
// The US PC keyboard: which key and shift state type a character, and the scan code of a
// virtual key. The recording backend answers with it, and the X11 backend falls back on it
// when no display is open, so that a key string is read the same way everywhere.
#include <cstdint>

namespace tolvane {

// Low byte virtual key, high byte shift state; -1 for a character the US layout lacks
// (anything outside printable ASCII except tab, line feed, carriage return, backspace and
// escape).
int16_t UsLayoutVkKeyScan(char32_t c);

// Set-1 scan code of a virtual key on a US PC keyboard; 0 for a code it has no key for.
uint8_t UsLayoutScanCode(uint8_t vk);

} // namespace tolvane
