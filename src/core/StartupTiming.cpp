/*
 * Measures start-up times and writes them to stderr, but only when TOLVANE_TIMING is exactly "1".
 * Times come from CLOCK_MONOTONIC and count from an origin. That origin is the nanosecond count in
 * TOLVANE_TIMING_ORIGIN_NS when it is a whole positive number; otherwise it is the first moment
 * fallbackOrigin was asked, which MarkProcessStart fixes early. ReportFirstFrameOf hooks the
 * view's frameSwapped signal and reports once, at the first swap where the key parent is shown,
 * then drops its connection.
 */
#include "core/StartupTiming.h"

#include "platform/report/Report.h"
#include "platform/scene/Object.h"

#include <QOpenGLWidget>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace tolvane {
namespace {

// Folds seconds and nanoseconds into one count, e.g. 2 s and 500 ns gives 2000000500.
long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long& fallbackOrigin() {
    // A function-local static is set on the first call only, so every later call returns that same
    // moment.
    static long long origin = monotonicNs();
    return origin;
}

long long originNs() {
    if (const char* text = std::getenv("TOLVANE_TIMING_ORIGIN_NS"); text && *text) {
        char* end = nullptr;
        long long v = std::strtoll(text, &end, 10);
        // The whole text must parse, with nothing trailing, and be above zero; "123abc", "0" or
        // "-5" fall back to the process's own origin.
        if (end && *end == '\0' && v > 0)
            return v;
    }
    return fallbackOrigin();
}

// CPU time of every thread of the process (the GL driver's own threads too) since it began.
double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void report(const char* what, double ms) {
    // "." as the decimal point whatever the locale Qt switched to.
    char text[32];
    // Keeps one byte free for the terminator written next; fixed form with one decimal, so 12.345
    // becomes "12.3", and to_chars ignores the locale.
    auto r = std::to_chars(text, text + sizeof text - 1, ms, std::chars_format::fixed, 1);
    *r.ptr = '\0';
    ReportOnStderr(std::string("tolvane: ") + what + " " + text);
}

} // namespace

void MarkProcessStart() {
    (void)fallbackOrigin();
}

bool TimingEnabled() {
    const char* v = std::getenv("TOLVANE_TIMING");
    return v && std::string(v) == "1";
}

double MillisecondsSinceOrigin() {
    return static_cast<double>(monotonicNs() - originNs()) / 1e6;
}

void ReportKeysRead(double ms) {
    if (TimingEnabled())
        report("keys-read", ms);
}

void ReportStartupDone() {
    if (TimingEnabled())
        report("startup-done", MillisecondsSinceOrigin());
}

void ReportFirstFrameOf(QOpenGLWidget& view, const scene::Object& keyParent) {
    if (!TimingEnabled())
        return;
    // The connection lives in a shared_ptr that the lambda captures, so the lambda can disconnect
    // itself after reporting; swaps while the keys are hidden return early and keep the
    // connection.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const scene::Object* parent = &keyParent;
    *connection =
        QObject::connect(&view, &QOpenGLWidget::frameSwapped, &view, [parent, connection] {
            if (!parent->IsShown())
                return;
            // CPU time is read before any writing so the report's own output is not counted in it.
            const double cpu = processCpuMs();
            report("first-frame", MillisecondsSinceOrigin());
            report("first-frame-cpu", cpu);
            QObject::disconnect(*connection);
        });
}

} // namespace tolvane
