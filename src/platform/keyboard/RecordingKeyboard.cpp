#include "platform/keyboard/RecordingKeyboard.h"

#include "platform/keyboard/UsLayout.h"

namespace tolvane {

int16_t RecordingKeyboard::VkKeyScan(char32_t c) {
    return UsLayoutVkKeyScan(c);
}

uint8_t RecordingKeyboard::MapVirtualKey(uint8_t vk) {
    return UsLayoutScanCode(vk);
}

void RecordingKeyboard::KeyEvent(uint8_t vk, uint8_t scan, uint32_t flags) {
    events.push_back({Event::Kind::Key, vk, scan, flags});
}

void RecordingKeyboard::ToggleNumLock() {
    numLockOn = !numLockOn;
    events.push_back({Event::Kind::NumLockToggle, 0, 0, 0});
}

void RecordingKeyboard::Flush() {
    ++flushes;
    eventsAtLastFlush = events.size();
}

} // namespace tolvane
