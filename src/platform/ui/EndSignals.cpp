#include "platform/ui/EndSignals.h"

#include "platform/report/Report.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>

namespace tolvane {
namespace {

// The pipe from the signal handler to the event loop: [0] read, [1] write.
int endPipe[2] = {-1, -1};

// Set by the first held signal, before its byte goes into the pipe: a pause asks it, also
// once the event loop has emptied the pipe.
volatile std::sig_atomic_t endSignalled = 0;

constexpr int HeldSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onEndSignal(int signal) {
    const int savedErrno = errno;
    endSignalled = 1;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a close to run; nothing is lost by dropping this byte.
    (void)!::write(endPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void HoldEndSignals() {
    if (endPipe[0] >= 0)
        return;
    if (::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        ReportOnStderr(std::string("tolvane: signals end the program at once; no pipe for them: ") +
                       std::strerror(errno));
        endPipe[0] = endPipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : HeldSignals) {
        // A signal the starter told the program to ignore (nohup, a background job) stays
        // ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

bool WaitForEndSignal(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    while (endSignalled == 0) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd pipe{endPipe[0], POLLIN, 0};
        // The handler's byte wakes the poll on whichever thread the signal came; without a pipe
        // this is a plain sleep.
        ::poll(&pipe, endPipe[0] >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(left, 60000)));
    }
    return true;
}

bool WatchEndSignals(QObject* parent, std::function<void()> close) {
    if (endPipe[0] < 0)
        return false;
    auto* notifier = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, parent);
    auto closing = std::make_shared<bool>(false);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [closing, close = std::move(close)] {
                         unsigned char bytes[64];
                         while (::read(endPipe[0], bytes, sizeof bytes) > 0) {
                         }
                         if (*closing)
                             return;
                         *closing = true;
                         close();
                     });
    return true;
}

} // namespace tolvane
