/*
 * Starts one program as a child process and follows it until it ends. The constructor resolves the
 * executable as a shell would and prepares every array before forking. The child takes its own
 * process group, reads /dev/null, writes stdout.txt and stderr.txt in outputDir, enters startDir
 * and execs. Later queries poll: Reap stores the exit status in exit_ once, WaitFor repeats a
 * condition until a deadline stretched by kProgramTimeFactor, and Stop, run by the destructor,
 * ends the child and its group.
 */
#include "e2e_support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tolvane::e2e {

// Example: 12 s and 500 ns give 12000000500.
int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

#ifdef TOLVANE_E2E_SANITIZED
const long kProgramMemoryFactor = 3;
const int kProgramTimeFactor = 4;
#else
const long kProgramMemoryFactor = 1;
const int kProgramTimeFactor = 1;
#endif

namespace {

// The static counter gives each run its own folder under the fixture root: run-1, run-2 and so on.
// With argv0 empty the executable is the program path; otherwise it stays empty and the
// constructor resolves argv0.
RunSpec SpecFor(const KeySetFixture& f, const std::string& argv0) {
    static std::atomic<int> counter{0};
    RunSpec s;
    s.argv = {argv0.empty() ? f.ProgramPath().string() : argv0};
    s.executable = argv0.empty() ? f.ProgramPath() : fs::path();
    s.startDir = f.StartDir();
    s.env = f.Environment();
    s.outputDir = f.Root() / ("run-" + std::to_string(++counter));
    return s;
}

} // namespace

ProgramRun::ProgramRun(const KeySetFixture& fixture, const std::string& argv0)
    : ProgramRun(SpecFor(fixture, argv0)) {}

ProgramRun::ProgramRun(RunSpec request) : spec_(std::move(request)) {
    if (spec_.argv.empty())
        throw std::invalid_argument("ProgramRun: empty argument vector");
    if (spec_.outputDir.empty())
        spec_.outputDir = fs::temp_directory_path();
    fs::create_directories(spec_.outputDir);
    fs::path exe = spec_.executable.empty() ? fs::path(spec_.argv[0]) : spec_.executable;
    if (exe.is_relative() && exe.string().find('/') != std::string::npos)
        exe = spec_.startDir / exe;
    else if (exe.is_relative()) {
        // A bare name: looked up on the child's PATH, as a shell would.
        const std::string path = spec_.env.contains("PATH") ? spec_.env.at("PATH") : "";
        size_t start = 0;
        // Using <= keeps the entry after a trailing colon and turns an empty PATH into one empty
        // entry. Example: PATH "/usr/bin::bin" tries /usr/bin, then startDir, then startDir/bin.
        // When none of them is executable, exe stays bare and the exec fails with 127.
        while (start <= path.size()) {
            size_t end = path.find(':', start);
            if (end == std::string::npos)
                end = path.size();
            fs::path dir = path.substr(start, end - start);
            if (dir.empty())
                dir = spec_.startDir;
            else if (dir.is_relative())
                dir = spec_.startDir / dir;
            if (access((dir / exe).c_str(), X_OK) == 0) {
                exe = dir / exe;
                break;
            }
            start = end + 1;
        }
    }
    if (!spec_.env.contains("PWD"))
        spec_.env["PWD"] = spec_.startDir.string();

    // Everything the child needs is prepared before the fork: after it only async-signal-safe
    // calls are made.
    startNs_ = MonotonicNs();
    // The child gets the parent's start instant, so its own timings lie on the same monotonic
    // axis.
    if (spec_.env.contains("TOLVANE_TIMING") && !spec_.env.contains("TOLVANE_TIMING_ORIGIN_NS"))
        spec_.env["TOLVANE_TIMING_ORIGIN_NS"] = std::to_string(startNs_);
    // From here on these strings and spec_.argv must not change: argv and envp point into their
    // buffers.
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : spec_.env)
        envStrings.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (std::string& a : spec_.argv)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string exePath = exe.string();
    const std::string dir = spec_.startDir.string();
    // O_CLOEXEC keeps these descriptors out of the executed program. The dup2 copies on 0, 1 and 2
    // lack the flag, so only the standard streams survive execve.
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = open((spec_.outputDir / "stdout.txt").c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open((spec_.outputDir / "stderr.txt").c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0 || err < 0)
        throw std::runtime_error("ProgramRun: cannot open the output files");

    pid_ = fork();
    if (pid_ == 0) {
        // Its own group lets Stop signal the program, and anything it started, through -pid.
        setpgid(0, 0);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(dir.c_str()) != 0) {
            static const char msg[] = "ProgramRun: cannot enter the start folder\n";
            (void)!write(2, msg, sizeof msg - 1);
            _exit(126);
        }
        execve(exePath.c_str(), argv.data(), envp.data());
        static const char msg[] = "ProgramRun: exec failed\n";
        (void)!write(2, msg, sizeof msg - 1);
        _exit(127);
    }
    // Saved before close can overwrite errno.
    const int forkErrno = errno;
    close(in);
    close(out);
    close(err);
    if (pid_ < 0)
        throw std::runtime_error(std::string("ProgramRun: fork failed: ") +
                                 std::strerror(forkErrno));
    setpgid(pid_, pid_); // also from this side, so the group exists whichever runs first
}

ProgramRun::~ProgramRun() {
    Stop();
}

// Once exit_ is set, or when there is no child, this returns at once. Without block, a running
// child makes waitpid return 0 and exit_ stays empty. endNs_ is when the end was seen, not when it
// happened.
void ProgramRun::Reap(bool block) {
    if (pid_ <= 0 || exit_)
        return;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r != pid_)
        return;
    endNs_ = MonotonicNs();
    ExitStatus s;
    if (WIFEXITED(status)) {
        s.exited = true;
        s.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        s.signal = WTERMSIG(status);
    }
    exit_ = s;
}

bool ProgramRun::Running() {
    Reap(false);
    return pid_ > 0 && !exit_;
}

bool ProgramRun::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                         std::chrono::milliseconds every) {
    // Example: 30 s becomes 120 s in the sanitizer build. The condition runs at least once, even
    // with a zero timeout, and each time after a Reap, so exit_ is current.
    const auto deadline = std::chrono::steady_clock::now() + timeout * kProgramTimeFactor;
    for (;;) {
        Reap(false);
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(every);
    }
}

bool ProgramRun::WaitForExit(std::chrono::milliseconds timeout) {
    return WaitFor([this] { return exit_.has_value(); }, timeout);
}

bool ProgramRun::WaitForStderr(const std::string& text, std::chrono::milliseconds timeout) {
    return WaitFor([&] { return Stderr().find(text) != std::string::npos; }, timeout);
}

std::optional<XWindow> ProgramRun::WaitForWindow(const std::string& title,
                                                 std::chrono::milliseconds timeout) {
    std::optional<XWindow> found;
    WaitFor(
        [&] {
            // Also stops at the process's end; found keeps what this last check saw.
            found = ViewableWindowOfPid(pid_, title);
            return found.has_value() || exit_.has_value();
        },
        timeout);
    return found;
}

std::optional<double> ProgramRun::SecondsToExit() const {
    if (!exit_)
        return std::nullopt;
    return static_cast<double>(endNs_ - startNs_) / 1e9;
}

std::string ProgramRun::Stdout() const {
    return ReadBytes(spec_.outputDir / "stdout.txt").value_or("");
}

std::string ProgramRun::Stderr() const {
    return ReadBytes(spec_.outputDir / "stderr.txt").value_or("");
}

std::optional<long> ProgramRun::StatusKb(const std::string& field) const {
    if (pid_ <= 0 || exit_)
        return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // For "VmRSS:   1234 kB" the prefix matches, stol skips the spaces and stops at " kB", giving
    // 1234.
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return std::nullopt;
}

void ProgramRun::Stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0)
        return;
    Reap(false);
    // The grace goes through WaitFor, so it is multiplied by kProgramTimeFactor. If SIGTERM is not
    // enough, a blocking wait follows SIGKILL.
    if (!exit_) {
        kill(pid_, SIGTERM);
        WaitForExit(grace);
        if (!exit_) {
            kill(pid_, SIGKILL);
            Reap(true);
        }
    }
    // Children the program left in its group (a script it started, for instance).
    kill(-pid_, SIGKILL);
}

} // namespace tolvane::e2e
