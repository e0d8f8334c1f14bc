#pragma once
// The main window's nature on X11: it never takes the keyboard focus, and its stay-on-top
// state and taskbar button switch at run time through the window manager (EWMH), without the
// window ever being re-created.
#include <QObject>

class QWidget;

namespace tolvane {

// Makes a top-level widget frameless and unable to take the focus: a click on it leaves the
// focus with the window that has it. Call before the widget is first shown.
void MakeFramelessNoFocus(QWidget* window);

// Switches the window manager states of one top-level window. Each setter asks the window
// manager only when the wanted state differs from the one it last applied, so callers may
// apply the same value on every timer tick. While the window is not shown the state goes into
// its _NET_WM_STATE property, which the window manager reads when it maps the window; a
// shown window gets a _NET_WM_STATE client message to the root window. Every time the window
// is shown again the remembered states are put back (a window manager drops them when a
// window is withdrawn). Without an X11 display the setters only remember.
class WindowStates : public QObject {
public:
    explicit WindowStates(QWidget* window);

    // _NET_WM_STATE_ABOVE.
    void SetStaysOnTop(bool on);
    // shown = false sets _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER.
    void SetTaskbarButton(bool shown);

    // How many requests went to the X server so far (for tests).
    int RequestsSent() const { return requests_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Known { Unknown, On, Off };
    void apply(bool add, const char* atom1, const char* atom2);
    void writeProperty();

    QWidget* window_;
    Known above_ = Known::Unknown;
    Known skipTaskbar_ = Known::Unknown;
    int requests_ = 0;
};

} // namespace tolvane
