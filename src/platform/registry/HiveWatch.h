#pragma once
// Tells a process when anything may have been committed to the hive, without asking SQLite:
// an inotify watch on the hive's folder that sees every write to the hive file and to its
// -wal, -shm and -journal companions, whichever process makes it (this one included), and a
// hive file created, replaced or removed. Every commit writes the -wal file (a checkpoint
// writes the hive and rewinds the -wal), so a write of any of them is a possible change.
// Pollers use it to sleep while the hive is still; it only says "look again", never what
// changed. Not Qt: the owner waits on Fd() in its own loop.
#include <string>

namespace tolvane::registry {

class HiveWatch {
public:
    HiveWatch() = default;
    ~HiveWatch();
    HiveWatch(const HiveWatch&) = delete;
    HiveWatch& operator=(const HiveWatch&) = delete;

    // Watches the folder of `hivePath` (symbolic links followed, as SQLite follows them to
    // place its -wal file). False with the reason when the watch cannot be set up.
    bool Start(const std::string& hivePath, std::string* error = nullptr);
    // Readable when events wait; -1 before Start or after a failure.
    int Fd() const { return fd_; }

    struct Seen {
        bool changed = false; // something was written to the hive or its companions
        bool lost = false;    // the watch can no longer be trusted (folder gone, overflow)
    };
    // Reads every waiting event without blocking.
    Seen Drain();

private:
    bool IsHiveFile(const char* name) const;

    int fd_ = -1;
    std::string base_; // the hive's file name inside the watched folder
};

} // namespace tolvane::registry
