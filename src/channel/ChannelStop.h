#pragma once
// What a key or picture channel does when a tick fails: it cannot tell what the script meant,
// so rather than go on half-applying commands it stops the program the way the user can see.
#include <functional>
#include <optional>
#include <string>

namespace tolvane {

class TForm1;
namespace ui {
class Timer;
}

// In this order: `Timerautohide1` and the channel's own timer stop, `reset` runs (a failure in
// it is only written to stderr, so the stop always completes), `message` is shown in a modal
// box (the other timers go on meanwhile) and the main window is closed, which ends the
// program. `reason` (what failed, for the script's writer) goes to stderr.
// Runs one timer tick and says what failed if it threw, nothing if it completed. Whatever the
// tick throws is caught here, so no failure escapes into the event loop.
std::optional<std::string> TickFailure(const std::function<void()>& tick);

void StopFailedChannel(TForm1& form, ui::Timer& own, const std::string& message,
                       const std::string& reason, const std::function<void()>& reset = {});

} // namespace tolvane
