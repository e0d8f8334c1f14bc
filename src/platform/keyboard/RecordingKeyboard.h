#pragma once
// A keyboard backend that sends nothing and records what it is asked to send, for tests.
// It answers layout lookups as a US PC keyboard does (see UsLayout.h): characters outside
// printable ASCII, such as "é", are not on it.
#include "platform/keyboard/SendKeys.h"

#include <string>
#include <vector>

namespace tolvane {

class RecordingKeyboard : public KeyboardBackend {
public:
    struct Event {
        enum class Kind { Key, NumLockToggle };
        Kind kind = Kind::Key;
        uint8_t vk = 0;
        uint8_t scan = 0;
        uint32_t flags = 0;
        bool operator==(const Event&) const = default;
    };

    int16_t VkKeyScan(char32_t c) override;
    uint8_t MapVirtualKey(uint8_t vk) override;
    void KeyEvent(uint8_t vk, uint8_t scan, uint32_t flags) override;
    void ToggleNumLock() override;
    void Flush() override;

    std::vector<Event> events;
    // Flushes seen, and how many events had been recorded at the latest one.
    int flushes = 0;
    size_t eventsAtLastFlush = 0;
    // The keyboard state's Num Lock bit, flipped by ToggleNumLock.
    bool numLockOn = false;
};

} // namespace tolvane
