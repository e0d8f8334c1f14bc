#pragma once
// One run of a program as a user starts it: from an argument vector (never a shell), in a
// chosen start folder, with an explicit environment, its standard output and error going to
// files. The run is ended when the object goes (SIGTERM, then SIGKILL after a grace time), so
// no test leaves a process behind.
//
//   ProgramRun run(fixture);                         // argv {program path}, fixture env
//   ASSERT_TRUE(run.WaitFor([&] { return fixture.Starts().size() == 1; }));
//   auto w = run.WaitForWindow(fixture.Caption());   // mapped main window
//   QImage shot = CaptureWindow(*w);
//   run.Stop();  EXPECT_TRUE(run.Exit()->exited);
#include "e2e_support/KeySetFixture.h"
#include "e2e_support/XWindows.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::e2e {

using namespace std::chrono_literals;

struct ExitStatus {
    bool exited = false; // ended by itself: `code` is its exit status
    int code = 0;
    int signal = 0; // killed by this signal (when !exited)
};

struct RunSpec {
    std::vector<std::string> argv; // argv[0] included, passed as given
    fs::path executable;           // empty: argv[0], relative to startDir
    fs::path startDir;             // the child's current directory (and $PWD)
    Env env;                       // the child's whole environment
    fs::path outputDir;            // stdout.txt / stderr.txt go here
};

class ProgramRun {
public:
    // The fixture's program, started from fixture.StartDir() with argv {ProgramPath()} (or the
    // argv0 given: "./Keys", a relative path, a name found through PATH...).
    explicit ProgramRun(const KeySetFixture& fixture, const std::string& argv0 = "");
    explicit ProgramRun(RunSpec request);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t Pid() const { return pid_; }
    // CLOCK_MONOTONIC just before the process was made.
    int64_t StartNs() const { return startNs_; }

    bool Running();
    // Polls `condition` (every `every`) until it holds or `timeout` passes. The default deadlines
    // hold on a loaded machine, where a start takes seconds. Every deadline of a run (these and
    // Stop's grace) is for the program as users run it: it is multiplied by kProgramTimeFactor.
    // A test that times how soon the condition holds polls more often than every 10 ms.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30s,
                 std::chrono::milliseconds every = 10ms);
    bool WaitForExit(std::chrono::milliseconds timeout = 30s);
    // A line of standard error containing `text`.
    bool WaitForStderr(const std::string& text, std::chrono::milliseconds timeout = 30s);
    // The process's viewable window with that title (any title when empty). The deadline is
    // long: a whole start-up (GL, key set, scene) on a machine busy with other tests.
    std::optional<XWindow> WaitForWindow(const std::string& title = "",
                                         std::chrono::milliseconds timeout = 30s);
    // Every window of the process (mapped or not).
    std::vector<XWindow> Windows() const { return WindowsOfPid(pid_); }

    // Set once the process has been reaped.
    const std::optional<ExitStatus>& Exit() const { return exit_; }
    // Seconds from the start to the moment the end was seen (polling granularity 10 ms).
    std::optional<double> SecondsToExit() const;
    std::string Stdout() const;
    std::string Stderr() const;
    // A /proc/<pid>/status field in kB ("VmHWM", "VmRSS"); nullopt once the process is gone.
    std::optional<long> StatusKb(const std::string& field) const;

    // SIGTERM, up to `grace` for it to end, then SIGKILL; reaps. Also ends what is left of
    // the process group the run was started in. Safe to call twice.
    void Stop(std::chrono::milliseconds grace = 3s);

private:
    void Reap(bool block);
    RunSpec spec_;
    pid_t pid_ = -1;
    int64_t startNs_ = 0;
    int64_t endNs_ = 0;
    std::optional<ExitStatus> exit_;
};

int64_t MonotonicNs();

// This build's program against the program as users run it, which the tests' bounds are for.
// The sanitizer build's program holds about three times the memory (shadow memory, red zones,
// freed blocks held back to catch their later use: 590 MB where the plain program peaked at
// 210 MB) and takes about four times as long (a broken key set's start and end: 2.4 s against
// 0.6 s). A bound on the program's memory is multiplied by the first, every deadline of a
// ProgramRun by the second; both are 1 in every other build.
extern const long kProgramMemoryFactor;
extern const int kProgramTimeFactor;

} // namespace tolvane::e2e
