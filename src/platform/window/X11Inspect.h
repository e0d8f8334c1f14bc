#pragma once
// Looks at windows from the outside, as the window manager and other programs see them,
// through a connection of its own. Tests use it to check what the window layer did.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace tolvane::x11 {

class Inspector {
public:
    Inspector(); // opens $DISPLAY
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool ok() const { return display_ != nullptr; }

    // The atom names in the window's _NET_WM_STATE.
    std::vector<std::string> NetWmState(unsigned long window);
    // _NET_WM_WINDOW_OPACITY (0xffffffff is opaque), nullopt when not set.
    std::optional<uint32_t> Opacity(unsigned long window);
    // The input field of WM_HINTS, nullopt without the hint.
    std::optional<bool> AcceptsInput(unsigned long window);
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    std::vector<long> FrameExtents(unsigned long window);
    // The root's _NET_CLIENT_LIST_STACKING, bottom first.
    std::vector<unsigned long> StackingOrder();
    // The root's _NET_ACTIVE_WINDOW, 0 when none.
    unsigned long ActiveWindow();
    // The window that has the keyboard focus.
    unsigned long FocusWindow();

    // Counts _NET_WM_STATE client messages about `window` that reach the root window from
    // now on; read with StateMessagesSeen.
    void WatchStateMessages(unsigned long window);
    int StateMessagesSeen();

private:
    std::vector<unsigned long> cardinals(unsigned long window, const char* property,
                                         unsigned long type);
    ::_XDisplay* display_ = nullptr;
    unsigned long watched_ = 0;
    int seen_ = 0;
};

} // namespace tolvane::x11
