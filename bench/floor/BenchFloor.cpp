// The floor for start-up figures: the least a Qt program with a 3D view does before its first
// frame. One top-level QOpenGLWidget, the size of the bench key set's window, clears itself once;
// when that frame has been swapped it reports as the program does under TOLVANE_TIMING=1 (see
// bench/startup/README.md):
//
//     tolvane: first-frame <ms>
//     tolvane: first-frame-cpu <ms>
//
// and waits to be ended (SIGTERM), so that it is measured exactly as the program is.
//
// With `--wake-ms N` it also runs a timer every N ms that does nothing: the least a program
// pays for waking that often, the yardstick for a still program's own wake-ups.
#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Where the starter's clock began (TOLVANE_TIMING_ORIGIN_NS), else the start of main.
long long OriginNs(long long mainNs) {
    if (const char* text = std::getenv("TOLVANE_TIMING_ORIGIN_NS"); text && *text) {
        char* end = nullptr;
        const long long v = std::strtoll(text, &end, 10);
        if (end && *end == '\0' && v > 0)
            return v;
    }
    return mainNs;
}

class FloorView : public QOpenGLWidget, protected QOpenGLFunctions {
protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

} // namespace

int main(int argc, char** argv) {
    const long long origin = OriginNs(MonotonicNs());
    QApplication app(argc, argv);
    FloorView view;
    view.setWindowTitle("floor");
    view.resize(800, 600);
    bool reported = false;
    QObject::connect(&view, &QOpenGLWidget::frameSwapped, &view, [&] {
        if (reported)
            return;
        reported = true;
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::fprintf(stderr, "tolvane: first-frame %.1f\ntolvane: first-frame-cpu %.1f\n",
                     static_cast<double>(MonotonicNs() - origin) / 1e6,
                     static_cast<double>(cpu.tv_sec) * 1e3 +
                         static_cast<double>(cpu.tv_nsec) / 1e6);
        std::fflush(stderr);
    });
    view.show();
    QTimer wake;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--wake-ms") == 0) {
            QObject::connect(&wake, &QTimer::timeout, [] {});
            wake.start(std::atoi(argv[i + 1]));
        }
    return app.exec();
}
