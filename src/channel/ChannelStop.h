#pragma once
// What a key or picture channel does when a tick fails: it cannot tell what the script meant,
// so rather than go on half-applying commands it stops the program the way the user can see.
// Design work that is not saved yet (design mode, the command editor) is worth more than that
// stop: while it is open, the failing channel is set back to idle and goes on instead.
#include <functional>
#include <optional>
#include <string>

namespace tolvane {

class TForm1;
namespace ui {
class Timer;
}

// Runs one timer tick and says what failed if it threw, nothing if it completed. Whatever the
// tick throws is caught here, so no failure escapes into the event loop.
std::optional<std::string> TickFailure(const std::function<void()>& tick);

// Whether work is open beyond design mode (the main window's "D" box, always looked at) that
// closing the program would lose: the command editor shown. Empty: nothing beyond design mode.
using DesignWorkOpen = std::function<bool()>;

// Design mode on, or `more` says other design work is open.
bool DesignWorkIsOpen(TForm1& form, const DesignWorkOpen& more);

// `reason` (what failed, for the script's writer) goes to stderr; the channel's own timer stops
// and `reset` runs (a failure in it is only written to stderr, so the stop always completes).
// Then, when design work is open (DesignWorkIsOpen), `message` is shown once in a modal box,
// with `reason` as its second line, and the channel's timer runs again, its values back at their
// idle texts (should the reset itself have failed, the timer stays off rather than fail and
// report every tick). Otherwise `Timerautohide1` stops too, the same box is shown (the other
// timers go on meanwhile) and the main window is closed, which ends the program.
void StopFailedChannel(TForm1& form, ui::Timer& own, const std::string& message,
                       const std::string& reason, const std::function<void()>& reset = {},
                       const DesignWorkOpen& more = {});

} // namespace tolvane
