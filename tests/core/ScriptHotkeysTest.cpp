// The key set's hotkeys for its running scripts: what each stored value sends, with a recording
// keyboard. One rule for every sender (closing, restarting, saving, cloning, the quit command,
// the design buttons): an empty or missing value sends nothing.
#include "core/ScriptHotkeys.h"
#include "core/RegistryPath.h"
#include "platform/keyboard/RecordingKeyboard.h"
#include "platform/keyboard/SendKeys.h"
#include "support/TempPlace.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tolvane;
using namespace tolvane::test;

namespace {

constexpr uint8_t VkShift = 0x10, VkControl = 0x11, VkAlt = 0x12, VkQ = 0x51, VkF11 = 0x7A;

// The keys pressed, in order.
std::vector<uint8_t> downs(const RecordingKeyboard& keyboard) {
    std::vector<uint8_t> out;
    for (const RecordingKeyboard::Event& e : keyboard.events)
        if (e.kind == RecordingKeyboard::Event::Kind::Key && !(e.flags & KEYEVENTF_KEYUP))
            out.push_back(e.vk);
    return out;
}

TEST(ScriptHotkeys, EachSendsItsOwnValueAndAnEmptyOrMissingOneNothing) {
    struct Case {
        const char* what;
        bool quit; // SendQuitHotkey, else SendSuspendHotkey
        std::optional<std::string> quitValue, suspendValue; // nullopt: no value stored
        bool sent;
        std::vector<uint8_t> pressed;
    } cases[] = {
        {"quit: the start value", true, "^+!q", "{f11}", true, {VkControl, VkShift, VkAlt, VkQ}},
        {"quit: an empty value", true, "", "{f11}", false, {}},
        {"quit: no value", true, std::nullopt, "{f11}", false, {}},
        {"suspend: the start value", false, "^+!q", "{f11}", true, {VkF11}},
        {"suspend: an empty value", false, "^+!q", "", false, {}},
        {"suspend: no value", false, "^+!q", std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        TempPlace temp;
        const std::string key = KeySetKey("Demo");
        if (c.quitValue)
            RegWriteString(key, "QuitAutohotkeySendkey", *c.quitValue, HKEY_CURRENT_USER);
        if (c.suspendValue)
            RegWriteString(key, "AutohotkeySuspend", *c.suspendValue, HKEY_CURRENT_USER);
        auto keyboard = std::make_shared<RecordingKeyboard>();
        SetKeyboardBackend(keyboard);

        const bool sent = c.quit ? SendQuitHotkey(key) : SendSuspendHotkey(key);
        EXPECT_EQ(sent, c.sent) << c.what;
        EXPECT_EQ(downs(*keyboard), c.pressed) << c.what;
        // Nothing to send is not a send of nothing: the keyboard is not even flushed.
        if (!c.sent) {
            EXPECT_EQ(keyboard->flushes, 0) << c.what;
        }
        SetKeyboardBackend(nullptr);
    }
}

TEST(ScriptHotkeys, AValueSendKeysRefusesThrows) {
    TempPlace temp;
    const std::string key = KeySetKey("Demo");
    RegWriteString(key, "QuitAutohotkeySendkey", "{q 99999999999}", HKEY_CURRENT_USER);
    auto keyboard = std::make_shared<RecordingKeyboard>();
    SetKeyboardBackend(keyboard);
    EXPECT_THROW(SendQuitHotkey(key), std::invalid_argument);
    SetKeyboardBackend(nullptr);
}

} // namespace
