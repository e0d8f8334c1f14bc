#pragma once
// Access to the X display the application runs on, for the window layer's own requests.
typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;

namespace tolvane::x11 {

// The application's own Xlib display, or nullptr when it does not run on X11.
Display* AppDisplay();
// The same connection seen through XCB (requests sent together cost one round trip).
xcb_connection_t* AppConnection();

} // namespace tolvane::x11
