#pragma once
// One QApplication for a test program; without a display it runs on the offscreen platform.
// It is never destroyed: torn down by the exit handlers, after Qt's own globals, it would take
// shown windows and the mouse events' device with it.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace tolvane::test {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "tolvane-test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop for `ms` milliseconds.
inline void RunFor(int ms) {
    App();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tolvane::test
