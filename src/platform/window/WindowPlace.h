#pragma once
// Where a top-level window is: the one source for every "is the pointer over the window" test
// and for every placement that starts from a window's place.
//
// The toolkit keeps its own copy of each window's place, fed by the configure events the
// window manager causes. Under a reparenting window manager that copy can go wrong when a
// window is shown again: the event of the reparenting into a frame that still stands at the
// screen's origin arrives after the window was placed, the frame is then moved without any
// further event, and the toolkit goes on believing the window sits at 0,0. The window system
// itself always knows: this layer asks it, and puts the toolkit's copy right when the two
// disagree.
#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <optional>

class QWidget;

namespace tolvane {

// The window's place and size in device pixels on the screen: as the window system has it
// while the window is mapped (unless a change the program just asked for is still on its way
// to the window manager), else as the program last set it. A window that has no native window
// yet, or a program without an X11 display, gives the toolkit's geometry. When the window is
// where the program asked and only the toolkit's copy says otherwise, puts the copy right.
QRect WindowGeometry(QWidget& window);

// The pointer's place on the screen (as QCursor::pos gives it), asked of the window system in
// the same round trip as `window`'s place: a caller that needs both every tick pays for one.
// Until the event loop runs again or the window's place changes, WindowGeometry answers from
// that same reply.
QPoint PointerWithWindowPlace(QWidget& window);

// Puts `window` on `box`. The toolkit sends nothing when it believes the window stands there
// already, and that belief can be wrong (see above): then the window system is asked for the
// box directly whenever its own answer differs.
void PlaceWindow(QWidget& window, const QRect& box);

// Keeps one top-level window's toolkit geometry in step with the window system: after every
// change the window system reports, it checks the window system's answer once the window
// manager has settled and corrects the toolkit's copy. Made on demand by WindowGeometry and
// TrackWindowPlace; owned by the window.
class WindowPlace : public QObject {
public:
    explicit WindowPlace(QWidget* window);

    QRect Geometry();
    // See PointerWithWindowPlace.
    QPoint SamplePointer();
    // See PlaceWindow.
    void Place(const QRect& box);

    // Once the window manager has framed the window after each showing, moves it up or left
    // just enough that the frame lies within the work area (FitIntoWorkArea). Before the first
    // showing the frame's size is not known, so a place chosen then can fall short by it.
    void KeepInWorkArea() { keepInWorkArea_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settle();
    // Asks the window system directly for the place last requested.
    void askAgain();
    // Asks the window system directly to map the window.
    void mapAgain();

    QWidget* window_;
    // The program's own last change of place or size: what it asked for, and when.
    QRect requested_;
    QElapsedTimer ownChange_;
    QTimer settleTimer_;
    bool keepInWorkArea_ = false;
    bool fitPending_ = false; // shown, not yet fitted with its frame
    int frameWaits_ = 0;
    bool requestSeen_ = true; // the window system has shown the window where last asked
    int reasks_ = 0;          // times the last request was asked again
    QElapsedTimer shown_;     // since the last showing
    bool mapSeen_ = true;     // the window system has mapped the window since that showing
    int remaps_ = 0;          // times it was mapped again since
    // The window system's answer taken with the pointer, while it is still good.
    std::optional<std::optional<QRect>> sampled_;
    bool forgetQueued_ = false;
};

// Starts keeping `window` in step from now on (idempotent); WindowGeometry does it too.
WindowPlace& TrackWindowPlace(QWidget& window);

// The place (top-left) that puts a window of `size` inside `workArea`: moved up and left just
// enough when it would reach past the right or bottom edge, and never above or left of the
// work area, so a window larger than the work area keeps its top-left corner on it.
QPoint FitIntoWorkArea(QPoint place, QSize size, const QRect& workArea);

} // namespace tolvane
