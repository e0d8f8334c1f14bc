/*
 * Reads a hotkey's key text from the key set's registry key and types it, the same way for the
 * quit and suspend hotkeys.
 */
#include "core/ScriptHotkeys.h"

#include "core/RegistryNames.h"
#include "platform/keyboard/SendKeys.h"
#include "platform/registry/RegStore.h"

namespace tolvane {
namespace {

bool sendHotkey(const std::string& keySetKey, const char* valueName) {
    const std::string keys = RegReadString(keySetKey, valueName, HKEY_CURRENT_USER);
    // An empty value types nothing and returns false, as a failed send does.
    if (keys.empty())
        return false;
    return SendKeys(keys, true);
}

} // namespace

bool SendQuitHotkey(const std::string& keySetKey) {
    return sendHotkey(keySetKey, regvalue::QuitAutohotkeySendkey);
}

bool SendSuspendHotkey(const std::string& keySetKey) {
    return sendHotkey(keySetKey, regvalue::AutohotkeySuspend);
}

} // namespace tolvane
