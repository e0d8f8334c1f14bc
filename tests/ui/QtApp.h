#pragma once
// One QApplication for a test program; without a display it runs on the offscreen platform.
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
    static QApplication app(argc, argv);
    return app;
}

// Runs the event loop for `ms` milliseconds.
inline void RunFor(int ms) {
    App();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tolvane::test
