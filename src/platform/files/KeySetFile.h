#pragma once
// The one way to read a file that a key set names: its key file, pictures (the idle pictures
// among them), sounds (the start sound among them) and meshes. A key set comes from anywhere (an
// archive, a mail), so the name may point at a pipe that never ends, a device such as /dev/zero,
// or a picture of gigabytes: only a regular file (after links) is read, never more than the
// limit of its kind, and the open itself never waits (a pipe with no writer does not hold
// start-up).
#include <compare>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tolvane {

enum class KeySetFileKind { KeyFile, Picture, Sound, Mesh };

// The most a file of each kind may hold: 64 MB for a key file, a picture or a sound, 256 MB
// for a mesh.
std::uintmax_t KeySetFileLimit(KeySetFileKind kind);

enum class FileReadStatus {
    Ok,
    Missing,    // nothing of that name
    NotAFile,   // a folder, pipe, device or socket (links followed)
    TooLarge,   // more than the limit
    Unreadable, // there, but it cannot be opened or read
};

// What tells one state of a file from another without reading it: the file itself (device and
// inode, so two names of one file are one) and its size and times. A write changes the
// modification time, a change of its rights or links the change time; so while these stay the
// same, what was read from the file still holds.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

struct FileBytes {
    FileReadStatus status = FileReadStatus::Unreadable;
    std::string bytes;     // the whole file when status is Ok
    std::string why;       // for the log, when not Ok
    FileIdentity identity; // of the file read, when status is Ok
    unsigned mode = 0;     // its permission bits (07777), when status is Ok
    unsigned owner = 0;    // its owner's user id, when status is Ok
    bool ok() const { return status == FileReadStatus::Ok; }
};

struct FileLook {
    FileReadStatus status = FileReadStatus::Unreadable; // Ok, Missing, NotAFile or Unreadable
    FileIdentity identity;                              // when status is Ok
};

// One stat of `file` (links followed): the identity of a regular file, or why there is none.
// Says nothing about whether the file can be opened or fits a limit: that is ReadRegularFile's.
FileLook LookAtFile(const std::filesystem::path& file);

// Reads `file` whole when it is a regular file of at most `limit` bytes.
FileBytes ReadRegularFile(const std::filesystem::path& file, std::uintmax_t limit);

// ReadRegularFile with the limit of `kind`.
FileBytes ReadKeySetFile(const std::filesystem::path& file, KeySetFileKind kind);

} // namespace tolvane
