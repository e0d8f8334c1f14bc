#pragma once
// The host the interpreter runs a script with. Starting programs and sleeping need no desktop;
// everything else (keys, hotkeys, the active window, the clipboard, message boxes) is served by
// the desktop host, a module with the X libraries that is loaded the first time a script needs
// one of them. A script that only writes registry values and starts programs so starts without
// loading X at all.
#include "Desktop.h"

#include <functional>
#include <memory>

namespace tolvane::ahk {

class LazyHost : public ScriptHost {
public:
    LazyHost();
    ~LazyHost() override;

    bool Start(const std::vector<std::string>& argv, std::string* error) override;
    KeyboardBackend& Keyboard() override;
    std::string Clipboard() override;
    void SetClipboard(const std::string& text) override;
    std::string ActiveWindowClass() override;
    void Sleep(int milliseconds) override;
    void Message(const std::string& caption, const std::string& text) override;
    void HotkeysSuspended(bool suspended) override;

    // As the desktop host's; false with `error` set when its module cannot be loaded.
    bool GrabHotkeys(const std::vector<Hotkey>& hotkeys, std::string* error);
    void RunUntil(const std::function<bool()>& done);
    std::function<void(int)> onHotkey;
    std::function<bool()> finished;

private:
    // The desktop host, loaded on first call; nullptr when its module cannot be loaded.
    Desktop* desktop();
    std::unique_ptr<Desktop> desktop_;
    bool tried_ = false;
    std::unique_ptr<KeyboardBackend> noKeyboard_;
};

} // namespace tolvane::ahk
