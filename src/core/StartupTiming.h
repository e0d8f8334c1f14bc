#pragma once
// Start-up timing for the start-up bench. With TOLVANE_TIMING=1 in the environment the program
// writes to stderr, once each:
//   "tolvane: keys-read <ms>"     the time the key records took to read (hints, sounds, scene
//                                 objects and script files), not counted from the origin;
//   "tolvane: startup-done <ms>"  when the main window's creation has ended normally;
//   "tolvane: first-frame <ms>"   after the first frame drawn with the keys shown;
//   "tolvane: first-frame-cpu <ms>" right after it: the CPU time the process (all its threads)
//                                 had used by that frame.
// <ms> counts from TOLVANE_TIMING_ORIGIN_NS (nanoseconds of CLOCK_MONOTONIC taken by the
// starter just before it made the process), or from the start of main when that is not set;
// the CPU time counts from the process's own start.
// Without TOLVANE_TIMING=1 nothing is written.

class QOpenGLWidget;

namespace tolvane {

namespace scene {
class Object;
}

// Takes the fallback origin; call first thing in main.
void MarkProcessStart();

bool TimingEnabled();
// Milliseconds since the origin.
double MillisecondsSinceOrigin();

void ReportKeysRead(double ms);
void ReportStartupDone();
// Writes first-frame after the first frame `view` has drawn while `keyParent` is shown.
void ReportFirstFrameOf(QOpenGLWidget& view, const scene::Object& keyParent);

} // namespace tolvane
