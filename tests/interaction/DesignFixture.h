/*
 * Builds a main window of fixed size over a temporary hive and, when a test asks, a design window
 * wired by SetUpDesignWindow to hooks that record instead of acting. The hooks record the main
 * window's top and taskbar state, the scene's axes, camera target and speaker, the order in which
 * handlers ran, and each integer write, which is also stored in the registry. Tests call
 * CreateDesignWindow before using form3 and clear `rec` between the steps they check.
 */
#pragma once
// A main window and a design window with the design handlers installed, over a temporary
// hive, with hooks that record what the handlers did to the main window, the scene and the
// registry.
#include "core/Settings.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "interaction/DesignWindow.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"

#include <QApplication>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {

inline const char* const kGlobalKey = "software\\qtolvane 1.0";
inline const char* const kKeySetKey = "software\\qtolvane 1.0\\testset";
// Registry key of the design window's placement, read by ReadPlace.
inline const char* const kPlaceKey = "software\\qtolvane 1.0\\testset\\PosWindow\\DesignWindow";

struct Recorded {
    std::vector<std::string> handlers;
    std::vector<std::string> writes; // "name=value" in order
    std::optional<bool> onTop;
    std::optional<bool> taskbar;
    std::optional<bool> axes;
    // A count, because showing the camera target has no on or off state.
    int cameraTargetShown = 0;
    std::optional<float> speakerX;

    void Clear() { *this = Recorded{}; }
};

class DesignFixture : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        App();
        Settings.Clear();
        form1 = std::make_unique<TForm1>();
        form1->resize(300, 200);
    }
    void TearDown() override {
        form3.reset();
        form1.reset();
        Settings.Clear();
        TempHive::TearDown();
    }

    DesignLinks Links() {
        DesignLinks links;
        links.keySetKey = kKeySetKey;
        // The hooks keep a pointer to this fixture's rec, which stays valid as long as the fixture
        // lives.
        Recorded* r = &rec;
        links.setMainStaysOnTop = [r](bool on) { r->onTop = on; };
        links.setMainTaskbarButton = [r](bool on) { r->taskbar = on; };
        links.showCameraTarget = [r] { ++r->cameraTargetShown; };
        links.showAxisCubeAxes = [r](bool on) { r->axes = on; };
        links.setSpeakerX = [r](float x) { r->speakerX = x; };
        // Each integer write is recorded as "name=value" in call order and also stored under
        // HKEY_CURRENT_USER, so tests can check both the order and the stored values.
        links.writeInteger = [r](const std::string& key, const std::string& name, int32_t v) {
            r->writes.push_back(name + "=" + std::to_string(v));
            RegWriteInteger(key, name, v, HKEY_CURRENT_USER);
        };
        links.handlerRan = [r](const char* h) { r->handlers.push_back(h); };
        return links;
    }

    // A new design window, created as the program creates it (handlers, then creation).
    void CreateDesignWindow() {
        // The old design window goes before the new one is made; ctx is then replaced by the new
        // window's context.
        form3.reset();
        form3 = std::make_unique<TForm3>(form1->PopupMenu2);
        ctx = SetUpDesignWindow(*form1, *form3, Links());
    }

    static int32_t ReadGlobal(const char* name) {
        return RegReadInteger(kGlobalKey, name, HKEY_CURRENT_USER);
    }
    static int32_t ReadPlace(const char* name) {
        return RegReadInteger(kPlaceKey, name, HKEY_CURRENT_USER);
    }

    Recorded rec;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm3> form3;
    std::shared_ptr<DesignContext> ctx;
};

} // namespace tolvane::test
