#pragma once
// Waiting on real windows: the window manager and the X server answer in their own time, so a
// test runs the event loop until what it expects is seen, or gives up.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace tolvane::test {

// Runs the event loop until `pred` holds or `ms` milliseconds have passed; whether it held.
// The default deadline holds on a loaded machine, where a window manager can take seconds.
template <class Pred> bool WaitFor(Pred pred, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (pred())
            return true;
        QThread::msleep(10);
    }
    return pred();
}

} // namespace tolvane::test
