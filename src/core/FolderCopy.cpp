/*
 * Copies files and folder trees with POSIX calls and std::filesystem, turning the first failed
 * call into a CopyFailure that names the path and the system's reason. CopyRegularFile and
 * copyEntry handle single entries. CopyFolderFiles and CopyFolderTree walk a folder and pass each
 * entry to copyEntry. The tree copy makes every folder owner-only first and gives folders their
 * final permissions only after the walk. RemoveMadeTree gives the owner back full access to each
 * folder before deleting, so read-only copies can be removed.
 */
#include "core/FolderCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

CopyFailure failure(const fs::path& path, const std::error_code& ec) {
    return CopyFailure{path, ec.message()};
}

CopyFailure failure(const fs::path& path, int error) {
    return failure(path, std::error_code(error, std::system_category()));
}

// Closes the descriptor on every way out.
struct Descriptor {
    // A negative descriptor means open failed; there is nothing to close.
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// One entry, a regular file or a link; other kinds are skipped. `status` is the entry's own
// (links not followed).
std::optional<CopyFailure> copyEntry(const fs::path& from, const fs::file_status& status,
                                     const fs::path& to) {
    std::error_code ec;
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, ec);
        if (ec)
            return failure(to, ec);
    } else if (fs::is_regular_file(status)) {
        return CopyRegularFile(from, to);
    }
    // Pipes, sockets and devices give no failure; they are simply not copied.
    return std::nullopt;
}

} // namespace

fs::perms CopyPermissions(fs::perms source) {
    // Keeps only owner rwx and group/other read and search, for example 0664 becomes 0644, 0777
    // becomes 0755 and 04755 becomes 0755.
    return source & static_cast<fs::perms>(0755);
}

std::optional<CopyFailure> CopyRegularFile(const fs::path& from, const fs::path& to) {
    // O_NONBLOCK keeps an open of a FIFO from waiting for a writer; the S_ISREG check then refuses
    // it, and blocking mode is restored before reading.
    const Descriptor in{::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0)
        return failure(from, errno);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        return failure(from, errno);
    if (!S_ISREG(st.st_mode))
        return CopyFailure{from, "not a regular file"};
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
    // Closed to everyone else while it fills; then the source's permissions a copy may take.
    const Descriptor out{
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    // O_EXCL makes an existing target fail with EEXIST, and O_NOFOLLOW refuses a link there.
    if (out.fd < 0)
        return failure(to, errno);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure(from, errno);
        if (n == 0)
            break;
        // A write may take fewer bytes than asked; for example, 40000 of 65536 leaves 25536 for
        // the next call.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.fd, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return failure(to, errno);
            done += w;
        }
    }
    // The cast drops st_mode's file-type bits through the 0755 mask; fchmod on the descriptor is
    // not narrowed by the umask, unlike the 0600 given at creation.
    const auto mode = static_cast<mode_t>(CopyPermissions(static_cast<fs::perms>(st.st_mode)));
    if (::fchmod(out.fd, mode) != 0)
        return failure(to, errno);
    return std::nullopt;
}

std::optional<CopyFailure> MakeCopyFolder(const fs::path& to) {
    if (::mkdir(to.c_str(), 0700) != 0)
        return failure(to, errno);
    return std::nullopt;
}

std::optional<CopyFailure> GiveFolderPermissionsOf(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::perms source = fs::status(from, ec).permissions();
    if (ec)
        return failure(from, ec);
    fs::permissions(to, CopyPermissions(source), fs::perm_options::replace, ec);
    if (ec)
        return failure(to, ec);
    return std::nullopt;
}

std::optional<CopyFailure> CopyFolderFiles(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::directory_iterator it(from, ec);
    if (ec)
        return failure(from, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // symlink_status keeps a link to a folder from counting as a folder, so it is copied as a
        // link and not skipped.
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            return failure(it->path(), ec);
        if (fs::is_directory(status))
            continue;
        if (auto failed = copyEntry(it->path(), status, to / it->path().filename()))
            return failed;
    }
    if (ec)
        return failure(from, ec);
    return std::nullopt;
}

std::optional<CopyFailure> CopyFolderTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(fs::status(from, ec)))
        return CopyFailure{from, ec ? ec.message() : "not a folder"};
    // Made writable first so that their contents can follow; their own permissions come last.
    std::vector<std::pair<fs::path, fs::perms>> folders;
    fs::recursive_directory_iterator it(from, fs::directory_options::none, ec);
    if (ec)
        return failure(from, ec);
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // For example, from /a/pics with entry /a/pics/x/y.png gives to/x/y.png.
        const fs::path target = to / it->path().lexically_relative(from);
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            return failure(it->path(), ec);
        if (fs::is_directory(status)) {
            // Owner-only and writable, so entries can be written into it even when the source
            // folder is read-only.
            if (std::optional<CopyFailure> failed = MakeCopyFolder(target))
                return failed;
            folders.emplace_back(target, CopyPermissions(status.permissions()));
        } else if (auto failed = copyEntry(it->path(), status, target)) {
            return failed;
        }
    }
    if (ec)
        return failure(from, ec);
    // The walk lists a folder before its contents, so the reverse order sets children before
    // parents. A parent that loses search permission first would make its children's paths
    // unreachable.
    for (auto f = folders.rbegin(); f != folders.rend(); ++f) {
        fs::permissions(f->first, f->second, fs::perm_options::replace, ec);
        if (ec)
            return failure(f->first, ec);
    }
    return std::nullopt;
}

bool RemoveMadeTree(const fs::path& path) {
    std::error_code ec;
    // Not following a link means a link at `path` is removed itself, never its target.
    const fs::file_status top = fs::symlink_status(path, ec);
    if (ec || !fs::exists(top))
        return !fs::exists(top);
    if (fs::is_directory(top)) {
        // A folder without write permission keeps its entries; give it back to the owner.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code ignored;
            // Links to folders are skipped, so folders outside the tree keep their permissions.
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path, ec);
    return !ec;
}

} // namespace tolvane
