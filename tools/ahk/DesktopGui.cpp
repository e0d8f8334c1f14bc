/*
 * Loads the Qt module on first use and binds its five C entry points into one Api table, and each
 * DesktopGui method forwards to that table. Get tries to load only once. Later calls return the
 * same answer without retrying or repeating the stderr notice.
 */
#include "DesktopGui.h"

#include "Module.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace tolvane::ahk {

struct DesktopGui::Api {
    decltype(&tolvane_ahk_gui_clipboard) clipboard;
    decltype(&tolvane_ahk_gui_set_clipboard) setClipboard;
    decltype(&tolvane_ahk_gui_message) message;
    decltype(&tolvane_ahk_gui_process_events) processEvents;
    decltype(&tolvane_ahk_gui_shutdown) shutdown;
};

namespace {

// Set only when every entry point bound, so the static Shutdown can reach the module without
// calling Get, which would load it.
const DesktopGui::Api* loadedApi = nullptr;

template <class F> bool bind(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

} // namespace

DesktopGui* DesktopGui::Get() {
    static bool tried = false;
    static DesktopGui gui;
    if (tried)
        return gui.api_ ? &gui : nullptr;
    tried = true;
    if (void* lib =
            OpenModule("tolvane-ahk-gui.so", TOLVANE_AHK_GUI_FROM_BIN, TOLVANE_AHK_GUI_MODULE)) {
        static Api api;
        if (bind(lib, "tolvane_ahk_gui_clipboard", api.clipboard) &&
            bind(lib, "tolvane_ahk_gui_set_clipboard", api.setClipboard) &&
            bind(lib, "tolvane_ahk_gui_message", api.message) &&
            bind(lib, "tolvane_ahk_gui_process_events", api.processEvents) &&
            bind(lib, "tolvane_ahk_gui_shutdown", api.shutdown)) {
            gui.api_ = &api;
            loadedApi = &api;
            return &gui;
        }
        // One missing entry point makes the whole module unusable. The library is closed and Get
        // reports that nothing is loaded.
        dlclose(lib);
    }
    std::fprintf(stderr,
                 "tolvane-ahk: the clipboard and message boxes are not available (%s "
                 "not found)\n",
                 TOLVANE_AHK_GUI_MODULE);
    return nullptr;
}

std::string DesktopGui::Clipboard() {
    char* text = api_->clipboard();
    // The module hands over a string that is released with free, so it is copied and freed here. A
    // null result becomes empty text.
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

void DesktopGui::SetClipboard(const std::string& text) {
    api_->setClipboard(text.c_str());
}

void DesktopGui::Message(const std::string& caption, const std::string& text) {
    api_->message(caption.c_str(), text.c_str());
}

void DesktopGui::ProcessEvents() {
    api_->processEvents();
}

void DesktopGui::Shutdown() {
    if (loadedApi)
        loadedApi->shutdown();
}

} // namespace tolvane::ahk
