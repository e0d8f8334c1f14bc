// How soon a pointer warped by another program reaches the scripts: the real program on the
// demo key set, the pointer resting outside its window, then warps (XWarpPointer on a
// connection of this bench's own, as xdotool and automation tools move the pointer) `--rest-ms`
// apart; for each, the time from the warp to the pointer's place in the hive's "Cursor" values.
// Prints the median, the 90th percentile and the worst (goal: within the window command
// timer's 100 ms tick, median 100 ms, p90 150 ms).
//
//   ALSOFT_DRIVERS=null tests/with-xvfb.sh --wm
//       build/bench/pointer_latency/bench_pointer_latency [--warps 20] [--rest-ms 1500]
// TOLVANE_BUILD_DIR names the build whose program runs (default: this build).
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/ScriptConnection.h"
#include "e2e_support/XWindows.h"
#include "support/Percentile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace tolvane::e2e;
using tolvane::bench::Percentile;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    int warps = 20;
    int restMs = 1500;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--warps"))
            warps = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--rest-ms"))
            restMs = std::max(100, std::atoi(argv[i + 1]));
    }
    KeySetFixture f("Demo");
    LayOutDemo(f);
    ProgramRun run(f);
    if (!run.WaitForWindow(f.Caption(), std::chrono::seconds(60))) {
        std::fprintf(stderr, "bench_pointer_latency: the program did not show its window\n%s",
                     run.Stderr().c_str());
        return 1;
    }
    const std::string cursor = Hive::KeySetKey(f.Name()) + "\\Cursor";
    ScriptConnection reader(f.HivePath(), ScriptCommit::Full);
    auto at = [&](int x, int y) {
        return reader.Integer(cursor, "x") == x && reader.Integer(cursor, "y") == y;
    };
    // Moved by input first: the program has published a pointer before the first warp.
    if (!MovePointerTo(1900, 1060) ||
        !run.WaitFor([&] { return at(1900, 1060); }, std::chrono::seconds(30))) {
        std::fprintf(stderr, "bench_pointer_latency: the pointer was not published\n%s",
                     run.Stderr().c_str());
        return 1;
    }
    std::vector<double> ms;
    for (int i = 0; i < warps; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(restMs));
        const int x = 1880 + i % 2, y = 1040 + i % 3;
        if (!WarpPointerTo(x, y)) {
            std::fprintf(stderr, "bench_pointer_latency: no display to warp on\n");
            return 1;
        }
        const Clock::time_point warped = Clock::now();
        const Clock::time_point deadline = warped + std::chrono::seconds(5);
        while (!at(x, y) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "bench_pointer_latency: warp %d not published in 5 s\n", i);
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - warped).count());
    }
    if (!run.Running()) {
        std::fprintf(stderr, "bench_pointer_latency: the program ended\n%s", run.Stderr().c_str());
        return 1;
    }
    std::printf("a warped pointer to a still program, warp -> Cursor, %zu warps %d ms apart: "
                "median %.1f ms, p90 %.1f ms, max %.1f ms (goal: median 100 ms, p90 150 ms)\n",
                ms.size(), restMs, Percentile(ms, 0.5), Percentile(ms, 0.9),
                *std::max_element(ms.begin(), ms.end()));
    run.Stop();
    return 0;
}
