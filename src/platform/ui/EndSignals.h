#pragma once
// The session's end (logout, shutdown), `kill` and Ctrl+C reach the program as SIGTERM, SIGHUP
// and SIGINT. They must end it the way the user's Quit does, through the event loop: the
// running scripts get their quit hotkey and the key set's quit values are reset. A signal
// handler may do next to nothing, so it only notes the signal and writes its number into a
// pipe; the event loop reads the pipe and runs the program's own close, and a deliberate pause
// (Pause) that waits meanwhile ends at once.
#include <QObject>

#include <chrono>
#include <functional>

namespace tolvane {

// From now on SIGTERM, SIGINT and SIGHUP no longer end the process at once: each is held until
// WatchEndSignals runs its close. The program calls it on its first line, before anything that
// takes time (the toolkit's start, the display's connection): a signal before it ends the
// process without its close. A signal the process was started ignoring stays ignored.
void HoldEndSignals();

// Waits up to `timeout` for a held end signal; nothing else runs meanwhile. True as soon as one
// has come, at once when one came before (also one WatchEndSignals has read). Without
// HoldEndSignals a plain wait of `timeout` (false).
bool WaitForEndSignal(std::chrono::milliseconds timeout);

// Runs `close` on the event loop of `parent`'s thread for the first signal HoldEndSignals
// held, also one that came before this call (it runs once the loop turns); later signals are
// read and ignored, since the close is already on its way. Returns false when the signals were
// not held (HoldEndSignals failed or was not called).
bool WatchEndSignals(QObject* parent, std::function<void()> close);

} // namespace tolvane
