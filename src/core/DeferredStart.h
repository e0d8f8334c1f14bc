#pragma once
// The deferred start: the one tick of `ShowOBJTimer1`, 200 ms after the event loop began. It
// applies the settings to the main window and the design window, puts the main window into its
// box, shows the keys, starts the pollers and, when the volume is not 0, the start sound.
//
// The other windows exist by then; this is the first code that touches them. It only ticks and
// unticks their boxes and sets their bars: the boxes' and bars' own change handlers do the rest.

class QWidget;

namespace tolvane {

class MainScene;
class TForm1;
class TForm3;
class TForm7;
class TForm10;
class WindowStates;

struct DeferredStartWindows {
    MainScene& Scene;
    TForm1& Form1;
    TForm3& Form3;
    TForm7& Form7;
    TForm10& Form10;
};

// Runs every step in its order, each on its own: a step that fails (a setting that is no
// number, a handler that throws) leaves its own effect undone and the later steps still run.
// Stops `ShowOBJTimer1` before anything else, so that it never ticks again. The failures are
// reported together in one message after the last step. Returns whether the start sound is
// due (the volume is above 0); the caller starts it once this has returned, so that nothing
// the sound handler lets run happens in the middle of the deferred start.
bool ShowOBJTimer1Timer(const DeferredStartWindows& w);

// Installs the deferred start as `ShowOBJTimer1`'s handler. However often that handler is
// called afterwards, the deferred start runs once; the start sound follows it through a
// zero-delay single shot (clicking `startsound1`).
void InstallDeferredStart(const DeferredStartWindows& w);

// The window-manager states (stay on top, taskbar button) of a top-level window; made on first
// use and kept as the window's child, so that every caller shares one.
WindowStates& WindowStatesOf(QWidget& window);

} // namespace tolvane
