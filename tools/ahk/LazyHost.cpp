/*
 * Serves the script host's requests from a desktop object made by a separately loaded module,
 * loading it on the first request that needs it. desktop() is the single loader: it tries once,
 * keeps the result in desktop_ and tried_, and routes the desktop's hotkey and finished callbacks
 * through this host's own members. When loading fails, each request falls back: key events go to a
 * backend that does nothing, the clipboard and window class come back empty, messages go to
 * stderr, hotkey grabbing fails with an error, and RunUntil polls. Sleep and HotkeysSuspended test
 * desktop_ directly, so they never cause the load.
 */
#include "LazyHost.h"

#include "Module.h"
#include "platform/process/Process.h"
#include "platform/report/Report.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace tolvane::ahk {
namespace {

// Without the desktop module keys go nowhere (said once when the module was looked for).
class NoKeyboard : public KeyboardBackend {
public:
    int16_t VkKeyScan(char32_t) override { return -1; }
    uint8_t MapVirtualKey(uint8_t) override { return 0; }
    void KeyEvent(uint8_t, uint8_t, uint32_t) override {}
    void ToggleNumLock() override {}
    void Flush() override {}
};

} // namespace

LazyHost::LazyHost() = default;
LazyHost::~LazyHost() = default;

// tried_ is set before the attempt, so a failed load is tried and reported once; every later call
// returns the cached pointer, which stays null after a failure.
Desktop* LazyHost::desktop() {
    if (tried_)
        return desktop_.get();
    tried_ = true;
    void* lib = OpenModule("tolvane-ahk-desktop.so", TOLVANE_AHK_DESKTOP_FROM_BIN,
                           TOLVANE_AHK_DESKTOP_MODULE);
    auto create = lib ? reinterpret_cast<decltype(&tolvane_ahk_desktop_create)>(
                            dlsym(lib, "tolvane_ahk_desktop_create"))
                      : nullptr;
    if (!create) {
        std::fprintf(stderr,
                     "tolvane-ahk: keys, hotkeys, windows, the clipboard and message boxes are "
                     "not available (%s not found)\n",
                     TOLVANE_AHK_DESKTOP_MODULE);
        return nullptr;
    }
    // The module stays loaded to the end of the process: the host's code lives in it.
    desktop_.reset(create());
    // The lambdas read onHotkey and finished when called, not when loaded, so both may be set or
    // replaced after the desktop exists; a callback left unset is skipped, and an unset finished
    // counts as not finished.
    desktop_->onHotkey = [this](int index) {
        if (onHotkey)
            onHotkey(index);
    };
    desktop_->finished = [this] { return finished && finished(); };
    return desktop_.get();
}

bool LazyHost::Start(const std::vector<std::string>& argv, std::string* error) {
    return StartProcess(argv, error);
}

KeyboardBackend& LazyHost::Keyboard() {
    if (Desktop* d = desktop())
        return d->Keyboard();
    // Made on the first fallback and kept, so the reference handed out stays valid as long as this
    // host does.
    if (!noKeyboard_)
        noKeyboard_ = std::make_unique<NoKeyboard>();
    return *noKeyboard_;
}

std::string LazyHost::Clipboard() {
    Desktop* d = desktop();
    return d ? d->Clipboard() : std::string();
}

void LazyHost::SetClipboard(const std::string& text) {
    if (Desktop* d = desktop())
        d->SetClipboard(text);
}

std::string LazyHost::ActiveWindowClass() {
    Desktop* d = desktop();
    return d ? d->ActiveWindowClass() : std::string();
}

void LazyHost::Sleep(int milliseconds) {
    // Before the desktop is loaded there are no hotkeys to serve and no clipboard to own.
    if (desktop_)
        desktop_->Sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void LazyHost::Message(const std::string& caption, const std::string& text) {
    if (Desktop* d = desktop())
        d->Message(caption, text);
    else
        ReportOnStderr(ReportableText(caption, ReportShape::OneLine) + ": " + text);
}

void LazyHost::HotkeysSuspended(bool suspended) {
    // No hotkey is grabbed before the desktop is loaded, so there is nothing to suspend.
    if (desktop_)
        desktop_->HotkeysSuspended(suspended);
}

// `error` must point to a string, since it is written without a check when the module is missing.
bool LazyHost::GrabHotkeys(const std::vector<Hotkey>& hotkeys, std::string* error) {
    Desktop* d = desktop();
    if (!d) {
        *error = "hotkeys need the desktop module, and it could not be loaded";
        return false;
    }
    return d->GrabHotkeys(hotkeys, error);
}

void LazyHost::RunUntil(const std::function<bool()>& done) {
    if (Desktop* d = desktop()) {
        d->RunUntil(done);
        return;
    }
    // Without a desktop nothing can change in between, so done and finished are polled once a
    // second; a condition that becomes true just after a check is seen up to a second later.
    while (!done() && !(finished && finished()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}

} // namespace tolvane::ahk
