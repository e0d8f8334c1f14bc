#pragma once
// Tells a timer that follows the pointer and the program's windows when there may be anything
// new to follow, so that it can rest while nothing happens instead of asking the X server ten
// times a second:
// - input: the pointer moved, a button or key went down or up, on any device, anywhere on the
//   screen (XInput 2 raw events selected on the root window, on a connection of this watch's
//   own, so the toolkit's selections stay as they are);
// - a pointer warped by a program (any client's core WarpPointer or XInput 2 XIWarpPointer
//   request), which is no input: the X server's RECORD extension reports those two requests,
//   and nothing else, on a third connection. Where the server has no RECORD, warps go
//   unreported (WatchingWarps) and the caller must sample the pointer now and then;
// - the program's windows: configured, mapped, unmapped or reparented as the X server reports
//   it to the toolkit's connection, and shown or hidden as the toolkit has it.
// It says only "look again", never what changed.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace tolvane {

class WindowActivity : public QObject, public QAbstractNativeEventFilter {
public:
    WindowActivity();
    ~WindowActivity() override;
    WindowActivity(const WindowActivity&) = delete;
    WindowActivity& operator=(const WindowActivity&) = delete;

    // Starts watching. False with the reason when there is no X display or no XInput 2.1 on it:
    // then nothing is reported and the caller must keep sampling.
    bool Start(std::string* error = nullptr);
    bool Watching() const { return display_ != nullptr; }
    // Whether warps are reported; when not, why.
    bool WatchingWarps() const { return record_ != nullptr; }
    const std::string& WarpWatchError() const { return warpError_; }

    // Whether anything happened since the last call.
    bool Take();
    // Runs at the first event after each Take (not again until the next Take): the moment to
    // wake a resting timer.
    std::function<void()> onActivity;

    // The pointer's place on the screen, asked on this watch's own connection: the answer
    // wakes no thread but the caller, where one on the toolkit's connection wakes its reader
    // thread as well. Empty when the watch is not running or the X server did not answer.
    std::optional<QPoint> Pointer();

    // Warps counted so far (benchmarks and tests).
    unsigned long long Warps() const { return warps_; }

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readInput();
    bool startWarpWatch();
    void stopWarpWatch();
    void warped();
    void happened();
    friend struct WarpRecording;

    Display* display_ = nullptr;
    int opcode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    // RECORD: the context (made on `display_`) and the connection it reports on.
    Display* record_ = nullptr;
    unsigned long recordContext_ = 0;
    std::unique_ptr<QSocketNotifier> recordNotifier_;
    std::string warpError_;
    bool happened_ = false;
    unsigned long long warps_ = 0;
};

} // namespace tolvane
