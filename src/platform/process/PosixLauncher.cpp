#include "platform/process/PosixLauncher.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace tolvane {
namespace {

bool fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

std::string errnoText(int err) {
    return std::generic_category().message(err);
}

// The path to execute. A name with a "/" is used as it is; a plain name is looked up in PATH
// here, before the fork, so that the child only has to call execv. (execvp would also hand a
// file without a "#!" line to /bin/sh, and no shell may ever run our arguments.) Empty PATH
// entries, which would mean the current directory, are skipped.
int resolveProgram(const std::string& name, std::string& path) {
    if (name.empty())
        return ENOENT;
    if (name.find('/') != std::string::npos) {
        path = name;
        return 0;
    }
    const char* env = std::getenv("PATH");
    const std::string dirs = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    int err = ENOENT;
    size_t begin = 0;
    while (begin <= dirs.size()) {
        size_t end = dirs.find(':', begin);
        if (end == std::string::npos)
            end = dirs.size();
        if (end > begin) {
            const std::string candidate = dirs.substr(begin, end - begin) + "/" + name;
            struct stat st {};
            if (stat(candidate.c_str(), &st) == 0) {
                if (S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
                    path = candidate;
                    return 0;
                }
                err = EACCES;
            }
        }
        begin = end + 1;
    }
    return err;
}

[[noreturn]] void reportAndExit(int fd, int err) {
    // Nothing more can be done if the parent has stopped listening.
    [[maybe_unused]] ssize_t written = write(fd, &err, sizeof err);
    _exit(127);
}

// Runs in the forked child, where only async-signal-safe calls are allowed.
[[noreturn]] void becomeProgram(int reportFd, const char* path, char* const* args) {
    setsid();
    // _Fork, unlike fork, runs no atfork handlers: they could wait for a lock that another
    // thread of the parent held at the first fork.
    const pid_t grandchild = _Fork();
    if (grandchild < 0)
        reportAndExit(reportFd, errno);
    if (grandchild > 0)
        _exit(0);
    // A clean signal state: the program must not inherit our blocked or ignored signals.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        sigaction(s, &byDefault, nullptr); // fails harmlessly for SIGKILL, SIGSTOP and the like
    // No descriptor of ours (display, hive, sound device) survives the exec except 0, 1, 2.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execv(path, args);
    reportAndExit(reportFd, errno);
}

} // namespace

bool PosixLauncher::Start(const std::vector<std::string>& argv, std::string* error) {
    if (argv.empty())
        return fail(error, "no program given");
    std::string path;
    if (const int err = resolveProgram(argv[0], path))
        return fail(error, errnoText(err));
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return fail(error, errnoText(errno));
    const pid_t child = fork();
    if (child < 0) {
        const int err = errno;
        close(report[0]);
        close(report[1]);
        return fail(error, errnoText(err));
    }
    if (child == 0) {
        close(report[0]);
        becomeProgram(report[1], path.c_str(), args.data());
    }
    close(report[1]);
    // The intermediate child exits right after its fork; the program itself is not ours.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // End of file: the exec closed the pipe. An int: the exec (or the second fork) failed.
    int childErr = 0;
    ssize_t got;
    while ((got = read(report[0], &childErr, sizeof childErr)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childErr))
        return fail(error, errnoText(childErr));
    if (error)
        error->clear();
    return true;
}

} // namespace tolvane
