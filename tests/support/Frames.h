#pragma once
// Looking at what a GL view drew: letting it draw, and comparing colours with the tolerance the
// rasteriser's rounding needs.
#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdlib>

namespace tolvane::test {

// Processes events for `ms` milliseconds, so paints and timers queued meanwhile run.
inline void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Every channel of `a` within `tolerance` of `b`'s.
inline bool Close(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace tolvane::test
