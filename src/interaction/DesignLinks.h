#pragma once
// What the design window's handlers reach beyond the controls of the two windows: the
// registry keys, the main window's window-manager states and the few scene objects the
// options switch. The program entry fills it; tests replace the pieces they watch.
#include "core/RegistryDefaults.h"
#include "core/RegistryPath.h"
#include "platform/registry/RegStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tolvane {

class MainScene;
class TForm1;
class TForm3;

struct DesignLinks {
    // Shared by every key set; the touch values live here.
    std::string globalKey = GlobalKey;
    // The key set's own key; the window's place lives below it. Left empty, it is
    // KeySetKey(KeySetName).
    std::string keySetKey;

    // The main window's stay-on-top state and taskbar button (its WindowStates). The options
    // apply them at once; the main window's timers keep applying the same settings after.
    std::function<void(bool)> setMainStaysOnTop;
    std::function<void(bool)> setMainTaskbarButton;

    // The scene objects the options switch: the camera target `GLDummyCube1` made visible,
    // the axes of `GLDummyCube2`, and the X position of the sound carrier `speaker1`. Empty
    // hooks do nothing (a view without a scene).
    std::function<void()> showCameraTarget;
    std::function<void(bool)> showAxisCubeAxes;
    std::function<void(float)> setSpeakerX;

    // Every DWORD the handlers write goes through here (key path, value name, value).
    std::function<void(const std::string&, const std::string&, int32_t)> writeInteger =
        [](const std::string& key, const std::string& name, int32_t value) {
            RegWriteInteger(key, name, value, HKEY_CURRENT_USER);
        };

    // Called with a handler's name each time one of these handlers starts (diagnostics and
    // tests); may be empty.
    std::function<void(const char*)> handlerRan;
};

// The links of the running program: the main window's window-manager states and the objects
// of its scene, under the running key set's key.
DesignLinks DesignLinksFor(TForm1& form1, MainScene& scene);

// The state the handlers share: the two windows, the links and the drag anchor.
struct DesignContext {
    TForm1& form1;
    TForm3& form3;
    DesignLinks links;
    // Pointer position, in the pressed surface's client coordinates, of the last left or
    // right press on any drag surface; one anchor serves all of them.
    int designDragX = 0;
    int designDragY = 0;

    void Ran(const char* handler) const {
        if (links.handlerRan)
            links.handlerRan(handler);
    }
    void WriteInteger(const std::string& key, const std::string& name, int32_t value) const {
        links.writeInteger(key, name, value);
    }
    std::string PlaceKey() const { return links.keySetKey + DesignWindowSubkey; }
};

} // namespace tolvane
