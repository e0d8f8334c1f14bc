#pragma once
// What follows a key press: the release takes the press effect off and stops the repeat; two
// timers re-run a held key's script, first after 1000 ms, then at the key's own rate; a third
// samples the screen pointer so that a touch press can put the pointer back where it was
// before the touch.
#include "interaction/KeyClick.h"

#include <optional>
#include <string>

namespace tolvane {

// `TForm1.GLSceneViewer1MouseUp`: acts for the left button only, on the key of the press.
void GLSceneViewer1MouseUp(ClickContext& ctx, Qt::MouseButton button, int x, int y);

// The release's own steps (press effect off, repeat stopped) without the event processing;
// also used to make up for a release that never came.
void ReleasePressedKey(ClickContext& ctx);

// `TForm1.RepeatKeyBeginTimer1Timer`: 1000 ms after an armed press, the rate timer starts.
void RepeatKeyBeginTimer1Timer(ClickContext& ctx);
// `TForm1.RepeatKeyFreqTimer1Timer`: the held key's script runs again (outside design mode
// and TouchScreen); a failure to start it is ignored and the repeat goes on.
void RepeatKeyFreqTimer1Timer(ClickContext& ctx);

// `TForm1.PosMousePointerResponsTimer1Timer`: while the touch pointer return is set
// (settings entry 21 not 0) or TouchScreen is ticked, writes the pointer position of the
// previous tick ("x", "y") and the timer's "interval" under the key set's
// "PosMousePointerRespons" key.
void PosMousePointerResponsTimer1Timer(ClickContext& ctx);

// The message of a tick that could not write the pointer position (shown once until a write
// succeeds again, so a broken registry does not bring up a box every tick).
std::string PointerWriteError(const std::string& reason);

// The pointer position a touch press returns to: the stored "x" and "y", when both are there
// as numbers.
std::optional<QPoint> StoredPointerPosition(const ClickContext& ctx);

} // namespace tolvane
