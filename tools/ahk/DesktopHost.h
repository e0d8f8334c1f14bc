#pragma once
// The real host of a running script: programs start through the process layer, keys go out
// through the keyboard layer's backend, hotkeys are grabbed on the X11 root window, the
// clipboard and message boxes come from Qt, loaded only when a script first needs them.
// It is built as a module of its own (with the X libraries), which the interpreter loads only
// when a script first needs the desktop (see LazyHost).
#include "Desktop.h"

#include <memory>

namespace tolvane::ahk {

class DesktopGui;

class DesktopHost : public Desktop {
public:
    DesktopHost();
    ~DesktopHost() override;

    bool Start(const std::vector<std::string>& argv, std::string* error) override;
    KeyboardBackend& Keyboard() override;
    std::string Clipboard() override;
    void SetClipboard(const std::string& text) override;
    std::string ActiveWindowClass() override;
    void Sleep(int milliseconds) override;
    void Message(const std::string& caption, const std::string& text) override;
    void HotkeysSuspended(bool suspended) override;

    bool GrabHotkeys(const std::vector<Hotkey>& hotkeys, std::string* error) override;
    void RunUntil(const std::function<bool()>& done) override;

private:
    struct X11;
    void waitOnce(int timeoutMs);
    DesktopGui* gui();
    std::unique_ptr<X11> x_;
    std::shared_ptr<KeyboardBackend> keyboard_;
    bool guiLoaded_ = false;
};

} // namespace tolvane::ahk
