#include "core/TrustedFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// The system itself follows at most this many links on one path.
constexpr int MaxLinks = 40;

std::string ownerName(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    const std::string id = "uid " + std::to_string(uid);
    return pw && pw->pw_name && *pw->pw_name ? std::string(pw->pw_name) + " (" + id + ")" : id;
}

// Why the folder `folder`, as `st` describes it, cannot be trusted, or nullopt.
std::optional<std::string> untrusted(const fs::path& folder, const struct stat& st) {
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return "the folder \"" + folder.string() + "\" on the way to it belongs to " +
               ownerName(st.st_uid) + ", who could put a folder of their own in its place";
    if ((st.st_mode & S_IWOTH) != 0 && (st.st_mode & S_ISVTX) == 0)
        return "the folder \"" + folder.string() + "\" on the way to it, owned by " +
               ownerName(st.st_uid) + ", may be written by everyone and is not sticky";
    return std::nullopt;
}

// A path in quotes, as a string to append to: prepending a literal to a temporary string draws
// GCC 12's false -Wrestrict alarm at -O3.
std::string Quoted(const fs::path& path) {
    std::string text(1, '"');
    return text.append(path.string()).append(1, '"');
}

struct Walk {
    std::optional<std::string> refusal;
    fs::path reached;      // the real folder the path names, as far as it exists
    bool complete = false; // every name of the path exists
};

// Walks `path` (absolute) name by name as the system resolves it, checking every folder met.
Walk walk(const fs::path& path, int& linksLeft) {
    Walk w;
    fs::path current = path.root_path();
    struct stat st {};
    if (::stat(current.c_str(), &st) != 0) {
        w.refusal = Quoted(current)
                        .append(" cannot be examined (")
                        .append(std::strerror(errno))
                        .append(")");
        return w;
    }
    if ((w.refusal = untrusted(current, st)))
        return w;
    for (const fs::path& part : path.relative_path()) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            current = current.parent_path(); // `current` is real: its parent is the real one
            continue;
        }
        const fs::path next = current / part;
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                w.refusal = Quoted(next)
                                .append(" cannot be examined (")
                                .append(std::strerror(errno))
                                .append(")");
                return w;
            }
            w.reached = current;
            return w;
        }
        if (S_ISLNK(st.st_mode)) {
            std::error_code ec;
            const fs::path target = fs::read_symlink(next, ec);
            if (ec) {
                w.refusal =
                    "the link \"" + next.string() + "\" cannot be read (" + ec.message() + ")";
                return w;
            }
            if (--linksLeft < 0) {
                w.refusal = Quoted(path).append(" leads through too many links");
                return w;
            }
            Walk led = walk(target.is_absolute() ? target : current / target, linksLeft);
            if (led.refusal || !led.complete)
                return led;
            current = led.reached;
            continue;
        }
        // Not a folder: the work directory cannot be made below it, and says so itself.
        if (!S_ISDIR(st.st_mode)) {
            w.reached = current;
            return w;
        }
        if ((w.refusal = untrusted(next, st)))
            return w;
        current = next;
    }
    w.reached = current;
    w.complete = true;
    return w;
}

} // namespace

std::optional<std::string> UntrustedFolder(const fs::path& folder) {
    int linksLeft = MaxLinks;
    return walk(folder.is_absolute() ? folder : fs::absolute(folder), linksLeft).refusal;
}

} // namespace tolvane
