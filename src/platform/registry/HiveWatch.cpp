/*
 * Keeps one nonblocking inotify descriptor on the hive's folder and turns its events into two
 * flags. Start resolves the path, keeps the file name and sets the watch, closing any earlier
 * descriptor first. The owner waits on Fd() and calls Drain, which empties the queue. Drain marks
 * a change for events on the hive file or its companions, and a lost watch for overflow, removal,
 * move or unmount.
 */
#include "platform/registry/HiveWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tolvane::registry {

namespace {

// Writes and every way a file of the folder can appear, vanish or be swapped; the folder's own
// end ends the watch.
constexpr uint32_t kWatched = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Any of these means that events were dropped or that no more will come.
constexpr uint32_t kWatchEnded =
    IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

} // namespace

HiveWatch::~HiveWatch() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool HiveWatch::Start(const std::string& hivePath, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return false;
    };
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    // weakly_canonical resolves links in the part that exists, so the real folder is watched even
    // before the hive file exists.
    const std::filesystem::path file = std::filesystem::weakly_canonical(hivePath, ec);
    if (ec || file.filename().empty())
        return fail("no hive path to watch: " + hivePath);
    const std::filesystem::path folder = file.parent_path();
    base_ = file.filename().string();
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return fail(std::string("inotify: ") + std::strerror(errno));
    if (::inotify_add_watch(fd_, folder.c_str(), kWatched) < 0)
        return fail("cannot watch " + folder.string() + ": " + std::strerror(errno));
    return true;
}

bool HiveWatch::IsHiveFile(const char* name) const {
    const size_t n = base_.size();
    // A prefix match and then an exact tail: for base "a.db", "a.db-wal" matches but "a.db2" does
    // not.
    if (std::strncmp(name, base_.c_str(), n) != 0)
        return false;
    const char* rest = name + n;
    return !*rest || !std::strcmp(rest, "-wal") || !std::strcmp(rest, "-shm") ||
           !std::strcmp(rest, "-journal");
}

HiveWatch::Seen HiveWatch::Drain() {
    Seen seen;
    if (fd_ < 0)
        return seen;
    alignas(inotify_event) char buf[8192];
    for (;;) {
        const ssize_t got = ::read(fd_, buf, sizeof buf);
        // A read cut short by a signal is simply retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // EAGAIN is the normal end of a nonblocking read, while any other error leaves the
            // watch untrustworthy.
            if (got < 0 && errno != EAGAIN)
                seen.changed = seen.lost = true;
            return seen;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->mask & kWatchEnded)
                seen.changed = seen.lost = true;
            else if (e->len > 0 && IsHiveFile(e->name))
                seen.changed = true;
            // Each record is the fixed header plus len bytes of padded name, and the kernel
            // returns only whole records.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

} // namespace tolvane::registry
