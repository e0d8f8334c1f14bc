#pragma once
// The real host of a running script: programs start through the process layer, keys go out
// through the keyboard layer's backend, hotkeys are grabbed on the X11 root window, the
// clipboard and message boxes come from Qt, loaded only when a script first needs them.
// It is built as a module of its own (with the X libraries), which the interpreter loads only
// when a script first needs the desktop (see LazyHost).
#include "ScriptHost.h"
#include "ScriptParser.h"

#include <functional>
#include <memory>

namespace tolvane::ahk {

class DesktopGui;

class DesktopHost : public ScriptHost {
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

    // Grabs every hotkey on the root window; one that another program holds is followed
    // through raw key events instead. False with `error` set when there is no display.
    virtual bool GrabHotkeys(const std::vector<Hotkey>& hotkeys, std::string* error);
    // Runs hotkeys as they come until `done` says so.
    virtual void RunUntil(const std::function<bool()>& done);
    // Called with the hotkey's index when one is pressed.
    std::function<void(int)> onHotkey;
    // True once the script has ended (a hotkey ran ExitApp): a Sleep stops waiting then.
    std::function<bool()> finished;

private:
    struct X11;
    void waitOnce(int timeoutMs);
    DesktopGui* gui();
    std::unique_ptr<X11> x_;
    std::shared_ptr<KeyboardBackend> keyboard_;
    bool guiLoaded_ = false;
};

} // namespace tolvane::ahk

// The module's entry point: a new host, owned by the caller.
extern "C" tolvane::ahk::DesktopHost* tolvane_ahk_desktop_create();
