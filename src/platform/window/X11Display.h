#pragma once
// Access to the X display the application runs on, for the window layer's own requests.
typedef struct _XDisplay Display;

namespace tolvane::x11 {

// The application's own Xlib display, or nullptr when it does not run on X11.
Display* AppDisplay();

} // namespace tolvane::x11
