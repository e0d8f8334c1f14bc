// libFuzzer target: any key string is read without a crash, and no modifier that SendKeys
// pressed is left down, whatever way the call ends.
#include "platform/keyboard/RecordingKeyboard.h"
#include "platform/keyboard/SendKeys.h"
#include "platform/ui/Messages.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tolvane;
    static const std::shared_ptr<RecordingKeyboard> keyboard = [] {
        auto recording = std::make_shared<RecordingKeyboard>();
        SetKeyboardBackend(recording);
        SetMessageHook([](const std::string&, const std::string&) {});
        return recording;
    }();
    keyboard->events.clear();
    try {
        SendKeys(std::string(reinterpret_cast<const char*>(data), size), true);
    } catch (const std::invalid_argument&) {
    }
    std::map<uint8_t, bool> down;
    for (const RecordingKeyboard::Event& e : keyboard->events)
        if (e.kind == RecordingKeyboard::Event::Kind::Key)
            down[e.vk] = !(e.flags & KEYEVENTF_KEYUP);
    for (const auto& [vk, isDown] : down)
        if (isDown)
            __builtin_trap();
    return 0;
}
