#include "platform/files/KeySetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolvane {
namespace {

constexpr std::uintmax_t MB = 1024u * 1024u;

FileBytes failed(FileReadStatus status, const std::filesystem::path& file, const std::string& why) {
    FileBytes r;
    r.status = status;
    r.why = file.string() + ": " + why;
    return r;
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

FileIdentity identityOf(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

} // namespace

FileLook LookAtFile(const std::filesystem::path& file) {
    FileLook look;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        look.status = errno == ENOENT || errno == ENOTDIR ? FileReadStatus::Missing
                                                          : FileReadStatus::Unreadable;
        return look;
    }
    if (!S_ISREG(st.st_mode)) {
        look.status = FileReadStatus::NotAFile;
        return look;
    }
    look.status = FileReadStatus::Ok;
    look.identity = identityOf(st);
    return look;
}

std::uintmax_t KeySetFileLimit(KeySetFileKind kind) {
    switch (kind) {
    case KeySetFileKind::Mesh:
        return 256 * MB;
    case KeySetFileKind::KeyFile:
    case KeySetFileKind::Picture:
    case KeySetFileKind::Sound:
        break;
    }
    return 64 * MB;
}

FileBytes ReadRegularFile(const std::filesystem::path& file, std::uintmax_t limit) {
    // O_NONBLOCK: opening a pipe without a writer returns at once instead of waiting for one;
    // the type is then checked on what was opened, so nothing can swap the file in between.
    const Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (d.fd < 0) {
        const int err = errno;
        return failed(err == ENOENT || err == ENOTDIR ? FileReadStatus::Missing
                                                      : FileReadStatus::Unreadable,
                      file, std::strerror(err));
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0)
        return failed(FileReadStatus::Unreadable, file, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return failed(FileReadStatus::NotAFile, file, "not a regular file");
    if (static_cast<std::uintmax_t>(st.st_size) > limit)
        return failed(FileReadStatus::TooLarge, file,
                      "larger than " + std::to_string(limit / MB) + " MB");
    // Back to blocking reads: a regular file never blocks, and a short read must not be taken
    // for the end.
    ::fcntl(d.fd, F_SETFL, ::fcntl(d.fd, F_GETFL) & ~O_NONBLOCK);
    FileBytes r;
    r.bytes.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    for (;;) {
        // One byte more than the limit allows shows a file that grew past it while being read.
        if (have == r.bytes.size()) {
            if (r.bytes.size() > limit)
                return failed(FileReadStatus::TooLarge, file,
                              "larger than " + std::to_string(limit / MB) + " MB");
            r.bytes.resize(std::min<std::uintmax_t>(limit + 1, r.bytes.size() + 64 * 1024));
        }
        const ssize_t n = ::read(d.fd, r.bytes.data() + have, r.bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(FileReadStatus::Unreadable, file, std::strerror(errno));
        }
        if (n == 0)
            break;
        have += static_cast<size_t>(n);
    }
    r.bytes.resize(have);
    r.status = FileReadStatus::Ok;
    r.identity = identityOf(st);
    r.mode = static_cast<unsigned>(st.st_mode & 07777);
    r.owner = static_cast<unsigned>(st.st_uid);
    return r;
}

FileBytes ReadKeySetFile(const std::filesystem::path& file, KeySetFileKind kind) {
    return ReadRegularFile(file, KeySetFileLimit(kind));
}

} // namespace tolvane
