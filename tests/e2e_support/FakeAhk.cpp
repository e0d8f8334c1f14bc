// Stands in for the script interpreter in end-to-end tests: appends one record of how it was
// started to the file named by TOLVANE_FAKE_AHK_LOG, then exits with status 0 (or the status
// in TOLVANE_FAKE_AHK_EXIT). The record holds a sequence number, the monotonic clock, the pid,
// the current directory, every argument verbatim, and the folder listing and bytes of the
// script (argv[1], "\" read as "/") at that moment, so tests can tell what existed when the
// script was started. Format: see Records.h.
#include "e2e_support/Records.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using tolvane::e2e::EscapeField;

namespace {

std::string Field(const std::string& name, const std::string& value) {
    return "\t" + name + "=" + EscapeField(value);
}

} // namespace

int main(int argc, char** argv) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;

    std::string rest;
    std::error_code ec;
    rest += Field("ns", std::to_string(ns));
    rest += Field("pid", std::to_string(getpid()));
    rest += Field("cwd", fs::current_path(ec).string());
    rest += Field("argc", std::to_string(argc));
    for (int i = 0; i < argc; ++i)
        rest += Field("arg" + std::to_string(i), argv[i]);
    if (argc > 1) {
        std::string script = argv[1];
        std::replace(script.begin(), script.end(), '\\', '/');
        const fs::path path(script);
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        if (fs::is_directory(folder, ec)) {
            std::string names;
            for (const std::string& n : tolvane::e2e::ListNames(folder))
                names += n + "/";
            rest += Field("dir", names);
        }
        if (auto bytes = tolvane::e2e::ReadBytes(path))
            rest += Field("script", *bytes);
    }

    const char* log = std::getenv("TOLVANE_FAKE_AHK_LOG");
    if (log && *log) {
        const int fd = open(log, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0 && flock(fd, LOCK_EX) == 0) {
            // The sequence number is one more than the records already there.
            int seq = 1;
            char buf[4096];
            lseek(fd, 0, SEEK_SET);
            for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
                seq += static_cast<int>(std::count(buf, buf + n, '\n'));
            const std::string line = "seq=" + std::to_string(seq) + rest + "\n";
            for (size_t off = 0; off < line.size();) {
                const ssize_t w = write(fd, line.data() + off, line.size() - off);
                if (w <= 0)
                    break;
                off += static_cast<size_t>(w);
            }
            flock(fd, LOCK_UN);
        }
        if (fd >= 0)
            close(fd);
    }
    const char* code = std::getenv("TOLVANE_FAKE_AHK_EXIT");
    return code && *code ? std::atoi(code) : 0;
}
