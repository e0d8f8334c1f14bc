#pragma once
// A click on a key in the main window's 3D view: the left button going down over a key mirrors
// it into the design window, puts its press effect on and arms its auto-repeat, drives the
// command editor's hooks, hides and shows its groups, plays its sound and, outside design
// mode, starts its script. The release, the repeat and the pointer sampling are in
// KeyRelease.h; both share the click state below with the view's hover and drag handlers.
#include "core/RegistryPath.h"
#include "core/ScriptLauncher.h"
#include "interaction/PressEffect.h"

#include <QPoint>
#include <QtCore/qnamespace.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvane {

class MainScene;
class TForm1;
class TForm3;
class TForm8;
class TForm10;

namespace scene {
class Object;
}

// The click state, one per main window.
struct ClickState {
    // The object picked at the last press (the hover overwrites it while no button is held).
    // Key objects live as long as the scene, so the pointer stays valid.
    scene::Object* PressedKey = nullptr;
    // Its name without the first three characters: the key number as text.
    std::string PressedKeyNumber;
    // View coordinates of the last press (the drag's previous pointer position).
    int LastMouseX = 0;
    int LastMouseY = 0;
    // The press effect that the last press put on PressedKey, until its release takes exactly
    // that off again: a key never stays grown or tipped, nor shrinks below its size, when
    // design mode or TouchScreen is switched while it is held.
    std::optional<PressEffect> AppliedEffect;
    scene::Object* EffectObject = nullptr; // the object it is on
    // The sampling timer's previous pointer position.
    QPoint PrevCursorPos{0, 0};
    // A left press has been handled and its release not yet. A release that a modal window
    // swallowed (a message or a file dialog opened while the button was held) is made up for,
    // so that no key stays pressed and no script repeats with nobody holding the key.
    bool ReleaseOwed = false;
    // The sampling timer's write failure has been reported (until a write succeeds again).
    bool PointerErrorShown = false;
};

// What the click reaches beyond the main window, the design window and the scene. The program
// entry fills it; tests replace the pieces they watch.
struct ClickLinks {
    // The key set's registry key (KeySetKey of the key set's name); the sampled pointer lives
    // under its sub-key "PosMousePointerRespons". Left empty, it is taken from KeySetName.
    std::string keySetKey;
    // Where the key scripts are and what runs ".ahk" files (set by start-up).
    std::function<ScriptPlace()> scriptPlace;

    // The hint window, refreshed on a press when hints are shown; may be null.
    TForm8* form8 = nullptr;
    // The command editor, driven by a press in its mode; may be null (no editor hooks).
    TForm10* form10 = nullptr;
    // One step of the multi-picture wizard for the clicked key (the editor's Button28Click).
    std::function<void()> wizardStep;
    // Loads key k into the command editor (LoadKeyIntoEditor).
    std::function<void(int key)> loadKeyIntoEditor;
    // AutoSet: applies the command editor to the key it holds (its Set); false when that key
    // did not take every edit, and the click then leaves the editor on it. Empty: the editor's
    // Set button is pressed and the click goes on.
    std::function<bool()> setEditorKey;

    // The screen pointer. By default QCursor.
    std::function<QPoint()> cursorPos;
    std::function<void(QPoint)> setCursorPos;
    // Whether the left button is still held (by default the application's button state).
    std::function<bool()> leftButtonHeld;
    // Runs the pending events once in the middle of a press or release: timers and paints,
    // never queued input, so neither handler can run inside the other or inside itself.
    std::function<void()> processEvents;
};

// Fills the defaults of the hooks left empty.
void CompleteClickLinks(ClickLinks& links);

struct ClickContext {
    TForm1& form1;
    TForm3& form3;
    MainScene& scene;
    ClickLinks links;
    ClickState state;

    std::string KeySetKey() const;
    std::string PointerKey() const { return KeySetKey() + PointerResponseSubkey; }
    // Design mode (the main window's "D" box) or TouchScreen (the design window's box): the
    // press effect and the repeat are off.
    bool EffectsOff() const;
    // The object drawn at view pixel (x, y), or nullptr.
    scene::Object* Pick(int x, int y) const;

    // The view's press and release handlers waiting while one of them runs.
    std::deque<std::function<void()>> pendingMouse;
    bool inMouseHandler = false;
};

// The message shown when a key's sound cannot be played from its file.
inline constexpr const char* NoSoundFileMessage = "error, no sound file find";

// `TForm1.GLSceneViewer1MouseDown`: acts for the left button only.
void GLSceneViewer1MouseDown(ClickContext& ctx, Qt::MouseButton button, int x, int y);

// Runs a press or release handler of the view, guarded. One that arrives while another is
// still running (a modal message box of the press runs the event loop) waits until that one
// has ended, so each runs whole and in the order the button went.
void RunMouseHandler(ClickContext& ctx, std::function<void()> handler);

// Installs the press, the release, the repeat timers and the pointer sampling on the main
// window's view and timers. Call once the scene's view is in the main window and start-up has
// ended; the returned context lives as long as the handlers and carries the click state for
// the view's other handlers.
std::shared_ptr<ClickContext> InstallKeyClickHandlers(TForm1& form1, TForm3& form3,
                                                      MainScene& scene, ClickLinks links);

} // namespace tolvane
