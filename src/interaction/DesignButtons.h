#pragma once
// The design window's command buttons: hide or show key groups and key ranges through the
// same registry values the scripts write, set the camera zoom, restart the program and open
// or close the "Create a New Tolvane 1.0" panel.
#include "core/ScriptLauncher.h"

#include <functional>
#include <string>

namespace tolvane {

class TForm3;

struct DesignButtonLinks {
    // The key set's name: its registry key, and what the create panel shows as the old name.
    std::string keySetName;
    // Where restart.ahk lives and what runs it.
    std::function<ScriptPlace()> scriptPlace;
    // The main view's camera scene scale (1 = 100 %). Empty: no scene to scale.
    std::function<void(float)> setSceneScale;
};

// The message that refuses the Key box's edits (Edit20, Edit21) unless both hold whole numbers
// (optional sign, digits, nothing else); empty when both do.
std::string KeyBoxRefusal(const std::string& begin, const std::string& end);

// Group and key-range commands, written string first so that a poller seeing the trigger
// always reads the new letters. The key-range buttons write nothing and show KeyBoxRefusal's
// message when an edit holds no whole number. Other errors are swallowed: nothing after the
// failing step happens.
void DesignHideGroup(TForm3& form3, const DesignButtonLinks& links); // Button6
void DesignShowGroup(TForm3& form3, const DesignButtonLinks& links); // Button7
void DesignHideKeys(TForm3& form3, const DesignButtonLinks& links);  // Button8
void DesignShowKeys(TForm3& form3, const DesignButtonLinks& links);  // Button9
// The zoom in percent from Edit22: scene scale, the setting and the `Cam` value. A text that
// is no whole number changes nothing.
void DesignSetZoom(TForm3& form3, const DesignButtonLinks& links); // Button10
// Sends the suspend keys, then the quit keys, then starts restart.ahk. Errors propagate.
void DesignRestart(const DesignButtonLinks& links); // Button1
// Button12 toggles the create panel (raised, with the key set's name); Button13 hides it.
void DesignToggleCreatePanel(TForm3& form3, const DesignButtonLinks& links);
void DesignCloseCreatePanel(TForm3& form3);

// Installs the eight click handlers on form3's buttons.
void InstallDesignButtons(TForm3& form3, DesignButtonLinks links);

} // namespace tolvane
