// Reads per second of RegReadString on a hive of 500 values while another process writes one
// value every millisecond: the load of the pollers while scripts drive the keys.
#include "platform/registry/RegStore.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// Five keys of 100 values make the 500-value hive; the reader cycles through all 500, while the
// writer only ever touches Value0 to Value6 of each key.
constexpr int kKeys = 5;
constexpr int kValuesPerKey = 100;
const std::string kBase = "software\\qtolvane 1.0\\Bench";

// Set only by the SIGTERM handler in the writer child; volatile sig_atomic_t lets the loop see the
// change made by the handler.
volatile sig_atomic_t gStop = 0;
void OnTerm(int) {
    gStop = 1;
}

// Key 0 is the base key itself and keys 1 to 4 are its Sub1 to Sub4 children.
std::string KeyPath(int k) {
    return k == 0 ? kBase : kBase + "\\Sub" + std::to_string(k);
}
std::string ValueName(int v) {
    return "Value" + std::to_string(v);
}

// The writer: one value every millisecond until told to stop; reports its count on `out`.
[[noreturn]] void Writer(int out) {
    // The parent sends SIGTERM once its timed reads end; the flag is checked once per tick, so the
    // writer stops after at most one more write.
    signal(SIGTERM, OnTerm);
    long writes = 0, failures = 0;
    timespec next;
    // Deadlines are absolute, one millisecond apart from this start, so time spent inside a write
    // does not slow the pace; after an overrun clock_nanosleep returns at once and catches up.
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (!gStop) {
        next.tv_nsec += 1000000;
        // Carry into seconds: 999,500,000 ns plus 1,000,000 gives 1,000,500,000, which becomes
        // 500,000 ns and one more second.
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        try {
            // Each write sends an idle command text back, as a poller or script does.
            RegWriteString(KeyPath(static_cast<int>(writes % kKeys)), ValueName(writes % 7),
                           "0[" + std::to_string(writes) + "]", HKEY_CURRENT_USER);
            // Only successes advance the count, so after a failure the same key and value name are
            // tried again; write 12, for example, goes to Sub2 and Value5.
            ++writes;
        } catch (const RegistryError&) {
            ++failures;
        }
    }
    // Exactly two longs go over the pipe, matching the size the parent reads.
    long report[2] = {writes, failures};
    // _exit leaves the child without running the atexit handlers and static destructors it shares
    // with the parent.
    if (write(out, report, sizeof report) < 0)
        _exit(1);
    _exit(0);
}

struct ReadRun {
    double perSecond = 0;
    long fallbacks = 0;
};

ReadRun MeasureReads(double seconds) {
    using clock = std::chrono::steady_clock;
    std::vector<std::pair<std::string, std::string>> names;
    for (int k = 0; k < kKeys; ++k)
        for (int v = 0; v < kValuesPerKey; ++v)
            names.emplace_back(KeyPath(k), ValueName(v));
    ReadRun run;
    long reads = 0;
    auto start = clock::now();
    auto end = start + std::chrono::duration<double>(seconds);
    clock::time_point now;
    do {
        // The clock is read once per 1000 reads, so a run can overshoot its end; perSecond divides
        // by the measured time, not the requested time.
        for (int i = 0; i < 1000; ++i) {
            const auto& [key, name] = names[reads % names.size()];
            std::string text = RegReadString(key, name, HKEY_CURRENT_USER);
            // An empty text or "99999" counts as a fallback; main requires none while the writer
            // runs.
            if (text.empty() || text == "99999")
                ++run.fallbacks;
            ++reads;
        }
        now = clock::now();
    } while (now < end);
    run.perSecond = reads / std::chrono::duration<double>(now - start).count();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    // Text that does not parse, and any value of zero or less, falls back to 3 seconds.
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0)
        seconds = 3.0;
    char dirTemplate[] = "/tmp/tolvane-bench-registry-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = dirTemplate;
    setenv("TOLVANE_REGISTRY", (dir / "registry.sqlite3").c_str(), 1);
    RegReopen();
    {
        // The 500 seed values are written as one batch and committed before the first measurement.
        RegBatch batch;
        for (int k = 0; k < kKeys; ++k)
            for (int v = 0; v < kValuesPerKey; ++v)
                RegWriteString(KeyPath(k), ValueName(v), "0[value " + std::to_string(v) + "]",
                               HKEY_CURRENT_USER);
        batch.Commit();
    }

    // The baseline runs for one second, before any writer exists.
    ReadRun idle = MeasureReads(1.0);

    // The child must not share this process's connection.
    RegReopen();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        return 1;
    }
    pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    // Writer never returns, so the child cannot fall through into the parent's code below.
    if (child == 0) {
        close(pipeFds[0]);
        Writer(pipeFds[1]);
    }
    // The parent closes its copy of the write end so that read sees end of file, not a hang, if
    // the child dies without reporting.
    close(pipeFds[1]);
    usleep(200000); // let the writer reach its pace
    ReadRun busy = MeasureReads(seconds);
    kill(child, SIGTERM);
    long report[2] = {0, 0};
    if (read(pipeFds[0], report, sizeof report) != sizeof report)
        std::fprintf(stderr, "the writer reported nothing\n");
    int status = 0;
    waitpid(child, &status, 0);
    RegReopen();
    std::error_code ec;
    fs::remove_all(dir, ec);

    // The 0.2 s settling sleep is added to the time: 3,200 writes over 3 s give 1000 per second.
    double writesPerSecond = report[0] / (seconds + 0.2);
    std::printf("hive of %d values\n", kKeys * kValuesPerKey);
    std::printf("RegReadString, no writer:           %10.0f reads/s\n", idle.perSecond);
    std::printf("RegReadString, writer every 1 ms:   %10.0f reads/s  (target 100000)\n",
                busy.perSecond);
    std::printf("writer: %ld writes (%.0f/s), %ld failed; reads giving a fallback: %ld\n",
                report[0], writesPerSecond, report[1], idle.fallbacks + busy.fallbacks);
    // The exit status is 0 only when the busy rate reaches 100000, no write failed and no busy
    // read fell back.
    return busy.perSecond >= 100000 && report[1] == 0 && busy.fallbacks == 0 ? 0 : 1;
}
