#include "core/KeySetCopy.h"

#include "platform/files/MakeFolders.h"
#include "platform/files/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace tolvane {
namespace {

std::string failure(const std::string& what, const fs::path& path, const std::string& why) {
    return what + " " + path.string() + ": " + why;
}

std::string sourceRefusal(const fs::path& source, const FileBytes& read, KeySetFileKind kind) {
    switch (read.status) {
    case FileReadStatus::Missing:
        return "no file " + source.string();
    case FileReadStatus::NotAFile:
        return source.string() + " is not a regular file";
    case FileReadStatus::TooLarge:
        return source.string() + " is larger than " +
               std::to_string(KeySetFileLimit(kind) / (1024 * 1024)) +
               " MB, the most a key set's file of its kind may hold";
    case FileReadStatus::Ok:
    case FileReadStatus::Unreadable:
        break;
    }
    return "cannot read " + read.why;
}

// Writes `bytes` to a file that this call creates (never through a link or over a file) with
// the permissions `mode`, whatever the umask, and forces it to the disk, so a full disk shows
// here and not after the rename. The system's reason when it fails.
std::optional<std::string> writeNewFile(const fs::path& file, const std::string& bytes,
                                        mode_t mode) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return std::string(std::strerror(errno));
    if (::fchmod(fd, mode) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return why;
    }
    return WriteAllAndClose(fd, bytes, WriteEnd::SyncAndClose);
}

// A link the user chose that leads to a file of another user: what it holds is that user's,
// and the copy would hand it to this user's key set (and to whoever reads that).
std::optional<std::string> foreignLink(const fs::path& source, const FileBytes& read) {
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || read.owner == ::geteuid())
        return std::nullopt;
    return source.string() + " is a link to a file of another user (uid " +
           std::to_string(read.owner) + ")";
}
} // namespace

std::optional<std::string> CheckKeySetFileName(const std::string& name) {
    if (name.empty())
        return "the file has no name";
    if (name == "." || name == "..")
        return "\"" + name + "\" names no file";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\')
            return "the name \"" + name + "\" holds a folder separator";
        if (u < 0x20 || u == 0x7F)
            return "the name \"" + name + "\" holds a control character";
    }
    return std::nullopt;
}

std::string ChosenFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> CopyIntoFolder(const fs::path& source, const fs::path& folder,
                                          const std::string& name, KeySetFileKind kind,
                                          const CopyCheck& check) {
    if (std::optional<std::string> bad = CheckKeySetFileName(name))
        return bad;
    // Read whole with the limit of its kind: a pipe, a device or a file of gigabytes never
    // comes in, and the bytes checked are the bytes written.
    const FileBytes read = ReadKeySetFile(source, kind);
    if (!read.ok())
        return sourceRefusal(source, read, kind);
    if (std::optional<std::string> refused = foreignLink(source, read))
        return refused;
    if (check)
        if (std::optional<std::string> refused = check(read.bytes))
            return source.string() + " " + *refused;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (fs::exists(fs::symlink_status(folder, ec)))
            return folder.string() + " is no folder";
        if (std::optional<std::string> why = MakeFolders(folder))
            return failure("cannot make the folder", folder, *why);
    }
    const fs::path destination = folder / name;
    if (fs::exists(destination, ec) && fs::equivalent(source, destination, ec))
        return std::nullopt; // the chosen file is already the one in the folder
    if (fs::is_directory(fs::symlink_status(destination, ec)))
        return destination.string() + " is a folder";

    const fs::path temporary = folder / ("." + name + ".tolvane-copy");
    fs::remove(temporary, ec); // a leftover (or a link planted there) goes, never followed
    // Never readable by more people than the source, never writable by anyone else.
    const mode_t mode = static_cast<mode_t>(read.mode) & 0644;
    if (std::optional<std::string> why = writeNewFile(temporary, read.bytes, mode)) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure("cannot copy to", destination, *why);
    }
    if (::rename(temporary.c_str(), destination.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure("cannot copy to", destination, why);
    }
    return std::nullopt;
}

} // namespace tolvane
