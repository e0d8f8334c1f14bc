/*
 * Each test gets its own hive in a new temporary folder, named through TOLVANE_REGISTRY. StartTool
 * runs the built tool with stdout and stderr on pipes and passes it this process's environment, so
 * it opens the same hive. FinishTool reads both pipes until they close, then waits for the exit
 * status. RunTool does both steps in turn.
 */
#pragma once
// A temporary hive for each test, and a way to run the built tolvane-reg.
#include "platform/registry/RegStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace tolvane::test {

class TempHive : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, and a failed ASSERT_NE returns from SetUp before
        // any hive is set.
        char tmpl[] = "/tmp/tolvane-registry-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        UseHive(dir / "registry.sqlite3");
    }
    void TearDown() override {
        RegReopen();
        unsetenv("TOLVANE_REGISTRY");
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::filesystem::remove_all(dir, ec);
    }
    void UseHive(const std::filesystem::path& path) {
        hive = path;
        setenv("TOLVANE_REGISTRY", path.c_str(), 1);
        RegReopen();
    }
    std::filesystem::path dir;
    std::filesystem::path hive;
};

inline std::string ToolPath() {
    // Without TOLVANE_BUILD_DIR, the tool path is relative to the current directory.
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    return std::string(build ? build : ".") + "/tools/reg/tolvane-reg";
}

struct ToolRun {
    int status = -1; // exit status, -1 when it did not exit normally
    std::string out, err;
};

// Starts the tool (no shell) with its output on pipes; the environment, and so the hive, is
// this process's.
inline pid_t StartTool(const std::vector<std::string>& args, int* outFd, int* errFd) {
    std::vector<std::string> argv = {ToolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    int out[2], err[2];
    // O_CLOEXEC keeps the pipe ends out of the child. The copies made onto its descriptors 1 and 2
    // do not carry the flag, so they stay open.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    pid_t pid = -1;
    // When spawning fails, pid stays -1, and FinishTool later skips waitpid and reports status -1.
    if (posix_spawn(&pid, cargv[0], &fa, nullptr, cargv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The parent must close its write ends, or the pipes would never report end of file after the
    // child exits.
    close(out[1]);
    close(err[1]);
    *outFd = out[0];
    *errFd = err[0];
    return pid;
}

inline ToolRun FinishTool(pid_t pid, int outFd, int errFd) {
    ToolRun run;
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    // The loop also stops when neither pipe has anything for 10 seconds.
    while (open > 0 && poll(fds, 2, 10000) > 0) {
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is checked as well, so a closed pipe gets read: a read of 0 bytes, or an
            // error, closes that side.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, n);
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0)
            close(f.fd);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

inline ToolRun RunTool(const std::vector<std::string>& args) {
    int outFd = -1, errFd = -1;
    pid_t pid = StartTool(args, &outFd, &errFd);
    return FinishTool(pid, outFd, errFd);
}

} // namespace tolvane::test
