#pragma once
// The primary screen and the desktop's work area, in device pixels.
namespace tolvane {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The whole primary screen; zero size without a screen.
ScreenRect PrimaryScreenGeometry();
// The primary screen without the panels the desktop reserves (taskbar and the like).
ScreenRect PrimaryWorkArea();
// All screens together (the virtual desktop); zero size without a screen.
ScreenRect VirtualDesktopGeometry();

} // namespace tolvane
