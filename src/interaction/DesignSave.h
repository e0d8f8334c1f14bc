#pragma once
// The design window's way to the key file: "Reload" regenerates the key-file text into the
// text editor, "Save and Restart prog" saves what the editor holds (with an empty editor, what
// "Reload" would put there) and restarts, and "Create new Quibs" appends copies of the key range
// and does both. Each stop is told in a message.
#include "core/KeySave.h"
#include "core/Settings.h"

#include <functional>

namespace tolvane {

class TForm3;
class TForm7;
namespace scene {
class Camera;
}

struct DesignSaveLinks {
    // The running key set's file, work directory and interpreter; throws when one of them
    // names no usable place (SaveContextOf).
    std::function<SaveRestartContext()> context;
    TForm7* editor = nullptr;              // its memo holds the key-file text
    const scene::Camera* camera = nullptr; // whose place the settings line keeps
    ScreenInfo screen;                     // for the window boxes' position words
};

void DesignReload(TForm3& form3, const DesignSaveLinks& links);         // Button5
void DesignSaveAndRestart(TForm3& form3, const DesignSaveLinks& links); // Button2
void DesignCreateNewKeys(TForm3& form3, const DesignSaveLinks& links);  // Button11

// Installs the three click handlers on form3's buttons.
void InstallDesignSave(TForm3& form3, DesignSaveLinks links);

} // namespace tolvane
