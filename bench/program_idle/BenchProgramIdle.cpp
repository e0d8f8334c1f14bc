// CPU cost of the real program while nothing happens: the program started as a user starts it
// (every poller running), on the demo key set or on a generated set of N keys, left alone for
// a warm-up, then its CPU time (every thread's run time as the scheduler counts it, from
// /proc/<pid>/task/*/schedstat) measured over a stretch and printed as a percentage of one core,
// with its wake-ups a second (every thread's voluntary context switches) and its memory (Rss,
// Pss, Private and Private dirty from /proc/<pid>/smaps_rollup). Goal 0.2 %; exit status 2
// above 0.5 %.
//
//   ALSOFT_DRIVERS=null tests/with-xvfb.sh --wm
//       build/bench/program_idle/bench_program_idle [--keys N] [--warmup 15] [--seconds 50]
// TOLVANE_BUILD_DIR names the build whose program runs (default: this build).
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

using namespace tolvane::e2e;

namespace {

// A number /proc keeps for each thread of the process, by thread id: the first field of
// `file` in its task folder, or the value after `field` in it.
std::map<std::string, long long> PerThread(pid_t pid, const char* file, const char* field) {
    std::map<std::string, long long> counts;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / file);
        std::string line;
        while (std::getline(in, line)) {
            if (field == nullptr) {
                counts[task.path().filename().string()] = std::atoll(line.c_str());
                break;
            }
            if (line.rfind(field, 0) == 0)
                counts[task.path().filename().string()] =
                    std::atoll(line.c_str() + std::strlen(field));
        }
    }
    return counts;
}

// Nanoseconds each thread has run, as the scheduler counts it (schedstat's first field): exact,
// where utime and stime count whole 10 ms clock ticks that a thread waking for microseconds now
// and then mostly escapes, or meets in full.
std::map<std::string, long long> ThreadRunNs(pid_t pid) {
    return PerThread(pid, "schedstat", nullptr);
}

// Voluntary context switches of each thread: how often it went to sleep, so about how often
// something woke it.
std::map<std::string, long long> ThreadSwitches(pid_t pid) {
    return PerThread(pid, "status", "voluntary_ctxt_switches:");
}

// A count of every thread over a stretch, threads that start or end in it included: each
// thread counts from where it stood at the start (or from 0 when it started later) to the last
// value seen of it. /proc keeps no total over the threads that ended, so it is sampled often:
// a thread that ends loses at most one sample's worth.
class ThreadTotal {
public:
    using Reader = std::map<std::string, long long> (*)(pid_t);
    ThreadTotal(pid_t pid, Reader read) : pid_(pid), read_(read), start_(read(pid)) {}
    void Sample() {
        for (const auto& [tid, n] : read_(pid_))
            last_[tid] = n;
    }
    long long Total() const {
        long long sum = 0;
        for (const auto& [tid, n] : last_) {
            const auto from = start_.find(tid);
            sum += n - (from == start_.end() ? 0 : from->second);
        }
        return sum;
    }

private:
    pid_t pid_;
    Reader read_;
    std::map<std::string, long long> start_, last_;
};

// Resident memory in kB from /proc/<pid>/smaps_rollup: all of it (Rss), the process's fair
// share of pages it shares with others (Pss), the pages no other process maps (Private), and of
// those the written ones (Private dirty). Rss counts every shared library in full; Private is
// what this program alone costs now, but its clean part is library code that counts as shared
// as soon as another running program maps the same pages (so it depends on what else runs),
// while the dirty part (heap, buffers, relocated library data) stays this program's.
struct Memory {
    long rss = -1, pss = -1, privateKb = -1, privateDirtyKb = -1;
};

Memory MemoryOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory m;
    std::string field;
    long kb = 0;
    std::string unit;
    while (in >> field) {
        if (field.back() != ':') {
            std::getline(in, unit);
            continue;
        }
        if (!(in >> kb >> unit))
            break;
        if (field == "Rss:")
            m.rss = kb;
        else if (field == "Pss:")
            m.pss = kb;
        if (field == "Private_Clean:" || field == "Private_Dirty:")
            m.privateKb = std::max(0L, m.privateKb) + kb;
        if (field == "Private_Dirty:")
            m.privateDirtyKb = kb;
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    int keys = 0; // 0: the demo key set
    int warmup = 15;
    int seconds = 50;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--keys"))
            keys = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--warmup"))
            warmup = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atoi(argv[i + 1]);
    }
    KeySetFixture f(keys > 0 ? "Idle Keys" : "Demo");
    if (keys > 0) {
        for (int k = 0; k < keys; ++k) {
            KeySpec key;
            key.x = std::to_string(-400 + (k % 40) * 20);
            key.y = std::to_string(-200 + (k / 40) * 8);
            key.width = key.height = "15";
            key.script = {"; key " + std::to_string(k + 1)};
            f.keys.keys.push_back(key);
        }
        f.Write();
    } else {
        LayOutDemo(f);
    }
    ProgramRun run(f);
    if (!run.WaitForWindow(f.Caption(), std::chrono::seconds(60))) {
        std::fprintf(stderr, "bench_program_idle: the program did not show its window\n%s",
                     run.Stderr().c_str());
        return 1;
    }
    // For a profiler to attach to.
    std::fprintf(stderr, "bench_program_idle: program pid %d\n", static_cast<int>(run.Pid()));
    std::this_thread::sleep_for(std::chrono::seconds(warmup));
    ThreadTotal runNs(run.Pid(), ThreadRunNs);
    ThreadTotal wakes(run.Pid(), ThreadSwitches);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        runNs.Sample();
        wakes.Sample();
    }
    runNs.Sample();
    wakes.Sample();
    const Memory memory = MemoryOf(run.Pid());
    if (!run.Running()) {
        std::fprintf(stderr, "bench_program_idle: the program ended\n%s", run.Stderr().c_str());
        return 1;
    }
    const double percent = 100.0 * double(runNs.Total()) / 1e9 / seconds;
    std::printf(
        "idle CPU, %s, %d->%d s after the window: %.4f %% of a core (goal 0.2 %%), "
        "resident %ld MB (Pss %ld MB, Private %ld MB, Private dirty %ld MB), %.1f wake-ups/s\n",
        keys > 0 ? (std::to_string(keys) + " keys").c_str() : "demo", warmup, warmup + seconds,
        percent, memory.rss < 0 ? -1L : memory.rss / 1024, memory.pss < 0 ? -1L : memory.pss / 1024,
        memory.privateKb < 0 ? -1L : memory.privateKb / 1024,
        memory.privateDirtyKb < 0 ? -1L : memory.privateDirtyKb / 1024,
        double(wakes.Total()) / seconds);
    run.Stop();
    return percent > 0.5 ? 2 : 0;
}
