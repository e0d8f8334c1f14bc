/*
 * Helpers for tests that run the interpreter as a child process. spawn builds the child's argument
 * and environment arrays, using environment to merge overrides into this process's variables, and
 * sends stdout and stderr to files. waitExit and waitFor poll with short sleeps until the child
 * ends or a condition holds, each bounded by a timeout, and readFile reads back what the child
 * wrote.
 */
#pragma once
// Starting the interpreter from tests: an argument vector, extra environment, stderr to a file.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ahktest {

// Environment of this process with `set` applied (an empty value removes the variable).
inline std::vector<std::string> environment(const std::map<std::string, std::string>& set) {
    // Copies every inherited NAME=value whose name is not in `set`, then adds the non-empty
    // overrides. With set {HOME: "/h", DISPLAY: ""}, HOME is replaced and DISPLAY is dropped.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        std::string name = kv.substr(0, kv.find('='));
        if (!set.count(name))
            env.push_back(kv);
    }
    for (const auto& [k, v] : set)
        if (!v.empty())
            env.push_back(k + "=" + v);
    return env;
}

inline pid_t spawn(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& env, const std::string& stderrFile,
                   const std::string& stdoutFile = "") {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Each redirect creates or truncates the file with mode 0600. An empty path leaves the stream
    // inherited from this process.
    if (!stdoutFile.empty())
        posix_spawn_file_actions_addopen(&fa, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    if (!stderrFile.empty())
        posix_spawn_file_actions_addopen(&fa, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings = environment(env);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // args[0] is used as a path and is not searched in PATH. The char pointers stay valid because
    // argv and envStrings outlive this call. A failed spawn returns -1.
    if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// The exit status, or nothing when the child is still running after `timeout`.
inline std::optional<int> waitExit(pid_t pid, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline bool waitFor(const std::function<bool()>& ready,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that cannot be opened gives an empty string.
    s << in.rdbuf();
    return s.str();
}

} // namespace ahktest
