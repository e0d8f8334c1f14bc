// How long a command to a still program waits: the real program on a key set of every shape,
// left alone until its pollers rest, then isolated commands (a key move, its channel polled
// every 50 ms) written by a script 1.5 s apart; for each, the time from the script's commit to
// the idle text the program writes back. The script writes through our store (`--writer
// store`, the default), or with a SQLite connection of its own kept open that commits as
// SQLite does by default, syncing before the commit shows (`full`), on a disk whose sync takes
// 200 ms (`slow-sync`). Prints the median, the 90th percentile and the worst (goal: median
// 15 ms, p90 30 ms, never later than the 50 ms interval).
//
//   ALSOFT_DRIVERS=null tests/with-xvfb.sh --wm
//       build/bench/command_latency/bench_command_latency [--writer store|full|slow-sync]
//       [--commands 20] [--gap-ms 1500]
// TOLVANE_BUILD_DIR names the build whose program runs (default: this build).
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"
#include "e2e_support/ScriptConnection.h"
#include "support/Percentile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tolvane::e2e;
using tolvane::bench::Percentile;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kIdleMove = "0[1;40;0;100;100] //x;y;z";

} // namespace

int main(int argc, char** argv) {
    int commands = 20;
    int gapMs = 1500;
    std::string writer = "store";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--commands"))
            commands = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--gap-ms"))
            gapMs = std::max(100, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--writer"))
            writer = argv[i + 1];
    }
    if (writer != "store" && writer != "full" && writer != "slow-sync") {
        std::fprintf(stderr, "bench_command_latency: --writer store, full or slow-sync\n");
        return 1;
    }
    KeySetFixture f("Latency Keys");
    AddOneKeyOfEveryShape(f.keys);
    f.Write();
    ProgramRun run(f);
    if (!run.WaitForWindow(f.Caption(), std::chrono::seconds(60))) {
        std::fprintf(stderr, "bench_command_latency: the program did not show its window\n%s",
                     run.Stderr().c_str());
        return 1;
    }
    const std::string key = Hive::KeySetKey(f.Name());
    Hive hive(f.HivePath());
    std::unique_ptr<ScriptConnection> own;
    if (writer != "store")
        own = std::make_unique<ScriptConnection>(
            f.HivePath(), writer == "full" ? ScriptCommit::Full : ScriptCommit::SlowSync);
    // Returns once the commit shows.
    auto set = [&](const std::string& text) {
        if (own)
            return own->SetText(key, "MoveKey", text);
        hive.WriteString(key, "MoveKey", text);
        return true;
    };
    ScriptConnection reader(f.HivePath(), ScriptCommit::Full);
    auto idle = [&] { return reader.Text(key, "MoveKey") == kIdleMove; };
    // The first command and the start-up are over before the first measured one.
    if (!set("1[2;2;-150;0;0]") || !run.WaitFor(idle, std::chrono::seconds(30))) {
        std::fprintf(stderr, "bench_command_latency: the first command was not carried out\n%s",
                     run.Stderr().c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));

    std::vector<double> ms;
    for (int i = 0; i < commands; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        if (!set("1[2;2;" + std::to_string(-150 + i % 2) + ";0;0]"))
            continue;
        const Clock::time_point committed = Clock::now();
        const Clock::time_point deadline = committed + std::chrono::seconds(5);
        while (!idle() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "bench_command_latency: command %d not acted on in 5 s\n", i);
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - committed).count());
    }
    if (ms.empty() || !run.Running()) {
        std::fprintf(stderr, "bench_command_latency: no command measured\n%s",
                     run.Stderr().c_str());
        return 1;
    }
    std::printf("command to a still program, %s writer, commit -> idle text, %zu commands %d ms "
                "apart: median %.1f ms, p90 %.1f ms, max %.1f ms (goal: median 15 ms, p90 30 ms, "
                "at most the 50 ms interval)\n",
                writer.c_str(), ms.size(), gapMs, Percentile(ms, 0.5), Percentile(ms, 0.9),
                *std::max_element(ms.begin(), ms.end()));
    run.Stop();
    return 0;
}
