#pragma once
// Everything a running script touches outside the registry: programs, keys, the clipboard,
// windows, time and message boxes. The real host serves them from X11 and Qt; tests record.
#include "platform/keyboard/SendKeys.h"

#include <string>
#include <vector>

namespace tolvane::ahk {

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Starts a program from its argument vector without waiting; false with `error` set when
    // it could not be started.
    virtual bool Start(const std::vector<std::string>& argv, std::string* error) = 0;
    virtual KeyboardBackend& Keyboard() = 0;
    virtual std::string Clipboard() = 0;
    virtual void SetClipboard(const std::string& text) = 0;
    // The X11 class (WM_CLASS class part) of the active window; empty when none is known.
    virtual std::string ActiveWindowClass() = 0;
    // Waits; hotkeys pressed meanwhile run (they may end the script).
    virtual void Sleep(int milliseconds) = 0;
    virtual void Message(const std::string& caption, const std::string& text) = 0;
    // Suspend turned the script's hotkeys off (true) or on again (false); exempt hotkeys stay.
    virtual void HotkeysSuspended(bool suspended) { (void)suspended; }
};

} // namespace tolvane::ahk
