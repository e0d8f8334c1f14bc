#pragma once
// What the interpreter asks of the desktop module: a script host, and the hotkeys. The
// interpreter names only this interface, never the module's class: its type information (the
// key function is in Desktop.cpp, built into the interpreter and into the module) is then at
// hand in both, which is what a check of an object's dynamic type, such as the undefined-
// behaviour sanitizer's, needs at every virtual call.
#include "ScriptHost.h"
#include "ScriptParser.h"

#include <functional>

namespace tolvane::ahk {

class Desktop : public ScriptHost {
public:
    ~Desktop() override;

    // Grabs every hotkey on the root window; one that another program holds is followed
    // through raw key events instead. False with `error` set when there is no display.
    virtual bool GrabHotkeys(const std::vector<Hotkey>& hotkeys, std::string* error) = 0;
    // Runs hotkeys as they come until `done` says so.
    virtual void RunUntil(const std::function<bool()>& done) = 0;
    // Called with the hotkey's index when one is pressed.
    std::function<void(int)> onHotkey;
    // True once the script has ended (a hotkey ran ExitApp): a Sleep stops waiting then.
    std::function<bool()> finished;
};

} // namespace tolvane::ahk

// The module's entry point: a new host, owned by the caller.
extern "C" tolvane::ahk::Desktop* tolvane_ahk_desktop_create();
