#pragma once
// The Qt side of the interpreter, built as a module of its own and loaded only when a script
// first touches the clipboard or shows a message: a script that does neither starts without
// loading Qt at all.
#include <string>

namespace tolvane::ahk {

class DesktopGui {
public:
    // The loaded module, or nullptr when it cannot be found (then there is no clipboard and
    // messages go to stderr).
    static DesktopGui* Get();

    std::string Clipboard();
    void SetClipboard(const std::string& text);
    void Message(const std::string& caption, const std::string& text);
    // Lets the clipboard owner answer other programs; cheap when Qt was never started.
    void ProcessEvents();
    // Ends Qt before the process ends (clipboard text passes to a clipboard manager).
    static void Shutdown();

    struct Api; // the module's entry points

private:
    DesktopGui() = default;
    const Api* api_ = nullptr;
};

} // namespace tolvane::ahk

// The module's entry points.
extern "C" {
char* tolvane_ahk_gui_clipboard();
void tolvane_ahk_gui_set_clipboard(const char* text);
void tolvane_ahk_gui_message(const char* caption, const char* text);
void tolvane_ahk_gui_process_events();
void tolvane_ahk_gui_shutdown();
}
