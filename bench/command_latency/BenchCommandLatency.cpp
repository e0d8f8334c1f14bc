// How long a command to a still program waits: the real program on the demo key set, left
// alone until its pollers rest, then isolated commands (a key move, its channel polled every
// 50 ms) written by another connection 1.5 s apart; for each, the time from the writer's
// commit to the idle text the program writes back. Prints the median and the 90th percentile
// (goal: median 15 ms, never later than the 50 ms interval).
//
//   ALSOFT_DRIVERS=null tests/with-xvfb.sh --wm
//       build/bench/command_latency/bench_command_latency [--commands 20] [--gap-ms 1500]
// TOLVANE_BUILD_DIR names the build whose program runs (default: this build).
#include "e2e_support/Hive.h"
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/ProgramRun.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace tolvane::e2e;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kIdleMove = "0[1;40;0;100;100] //x;y;z";

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A script's connection: one UPDATE per command, then reads until the idle text is back.
class Script {
public:
    explicit Script(const fs::path& hive) {
        sqlite3_open_v2(hive.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Script() {
        sqlite3_finalize(set_);
        sqlite3_finalize(get_);
        sqlite3_close_v2(db_);
    }
    bool Prepare(const std::string& lpath, const std::string& lname) {
        const std::string where = " WHERE lname = '" + lname +
                                  "' AND key_id = (SELECT id FROM keys WHERE lpath = '" + lpath +
                                  "')";
        return sqlite3_prepare_v2(db_, ("UPDATE vals SET data = ?1" + where).c_str(), -1, &set_,
                                  nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(db_, ("SELECT data FROM vals" + where).c_str(), -1, &get_,
                                  nullptr) == SQLITE_OK;
    }
    bool Set(const std::string& text) {
        sqlite3_bind_blob(set_, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        const bool ok = sqlite3_step(set_) == SQLITE_DONE;
        sqlite3_reset(set_);
        return ok;
    }
    std::string Get() {
        std::string out;
        if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_bytes(get_, 0) > 0)
            out.assign(static_cast<const char*>(sqlite3_column_blob(get_, 0)),
                       static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
        sqlite3_reset(get_);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
};

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main(int argc, char** argv) {
    int commands = 20;
    int gapMs = 1500;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--commands"))
            commands = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--gap-ms"))
            gapMs = std::max(100, std::atoi(argv[i + 1]));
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
    Hive(f.HivePath()).WriteString(key, "MoveKey", "1[2;2;-150;0;0]");
    Script script(f.HivePath());
    if (!script.Prepare(Lower(key), "movekey")) {
        std::fprintf(stderr, "bench_command_latency: no MoveKey value in the hive\n");
        return 1;
    }
    // The first command and the start-up are over before the first measured one.
    const Clock::time_point settle = Clock::now() + std::chrono::seconds(30);
    while (script.Get() != kIdleMove && Clock::now() < settle)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(3));

    std::vector<double> ms;
    for (int i = 0; i < commands; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        if (!script.Set("1[2;2;" + std::to_string(-150 + i % 2) + ";0;0]"))
            continue;
        const Clock::time_point committed = Clock::now();
        const Clock::time_point deadline = committed + std::chrono::seconds(5);
        while (script.Get() != kIdleMove && Clock::now() < deadline)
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
    std::printf("command to a still program, commit -> idle text, %zu commands %d ms apart: "
                "median %.1f ms, p90 %.1f ms, max %.1f ms (goal: median 15 ms, at most the "
                "50 ms interval)\n",
                ms.size(), gapMs, Percentile(ms, 0.5), Percentile(ms, 0.9),
                *std::max_element(ms.begin(), ms.end()));
    run.Stop();
    return 0;
}
