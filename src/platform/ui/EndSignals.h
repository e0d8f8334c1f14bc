#pragma once
// The session's end (logout, shutdown), `kill` and Ctrl+C reach the program as SIGTERM, SIGHUP
// and SIGINT. They must end it the way the user's Quit does, through the event loop: the
// running scripts get their quit hotkey and the key set's quit values are reset. A signal
// handler may do next to nothing, so it only writes the signal's number into a pipe; the event
// loop reads the pipe and runs the program's own close.
#include <QObject>

#include <functional>

namespace tolvane {

// From now on SIGTERM, SIGINT and SIGHUP no longer end the process at once: each is held until
// WatchEndSignals runs its close. A signal the process was started ignoring stays ignored.
void HoldEndSignals();

// Runs `close` on the event loop of `parent`'s thread for the first signal HoldEndSignals
// held, also one that came before this call (it runs once the loop turns); later signals are
// read and ignored, since the close is already on its way. Returns false when the signals were
// not held (HoldEndSignals failed or was not called).
bool WatchEndSignals(QObject* parent, std::function<void()> close);

} // namespace tolvane
