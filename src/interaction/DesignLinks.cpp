/*
 * Fills DesignLinks for the running program: the running key set's registry key, plus hooks that
 * forward to the main window's WindowStates and to three scene objects. The hooks capture raw
 * pointers, so those objects must outlive the links.
 */
#include "interaction/DesignLinks.h"

#include "core/DeferredStart.h"
#include "core/KeyTable.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "platform/window/WindowState.h"

namespace tolvane {

DesignLinks DesignLinksFor(TForm1& form1, MainScene& scene) {
    DesignLinks links;
    links.keySetKey = KeySetKey(KeySetName);
    WindowStates* states = &WindowStatesOf(form1);
    links.setMainStaysOnTop = [states](bool on) { states->SetStaysOnTop(on); };
    links.setMainTaskbarButton = [states](bool on) { states->SetTaskbarButton(on); };
    links.showCameraTarget = [cube = scene.GLDummyCube1] { cube->SetVisible(true); };
    links.showAxisCubeAxes = [cube = scene.GLDummyCube2](bool on) { cube->SetShowAxes(on); };
    links.setSpeakerX = [speaker = scene.speaker1](float x) { speaker->SetPositionX(x); };
    return links;
}

} // namespace tolvane
