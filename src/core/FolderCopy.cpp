#include "core/FolderCopy.h"

#include <utility>
#include <vector>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

CopyFailure failure(const fs::path& path, const std::error_code& ec) {
    return CopyFailure{path, ec.message()};
}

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
        if (!fs::copy_file(from, to, fs::copy_options::none, ec) || ec)
            return failure(ec ? to : from, ec ? ec : std::make_error_code(std::errc::io_error));
    }
    return std::nullopt;
}

} // namespace

std::optional<CopyFailure> CopyFolderFiles(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::directory_iterator it(from, ec);
    if (ec)
        return failure(from, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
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
        const fs::path target = to / it->path().lexically_relative(from);
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            return failure(it->path(), ec);
        if (fs::is_directory(status)) {
            if (!fs::create_directory(target, ec) || ec)
                return failure(target, ec ? ec : std::make_error_code(std::errc::file_exists));
            folders.emplace_back(target, status.permissions());
        } else if (auto failed = copyEntry(it->path(), status, target)) {
            return failed;
        }
    }
    if (ec)
        return failure(from, ec);
    for (auto f = folders.rbegin(); f != folders.rend(); ++f) {
        fs::permissions(f->first, f->second, fs::perm_options::replace, ec);
        if (ec)
            return failure(f->first, ec);
    }
    return std::nullopt;
}

bool RemoveMadeTree(const fs::path& path) {
    std::error_code ec;
    const fs::file_status top = fs::symlink_status(path, ec);
    if (ec || !fs::exists(top))
        return !fs::exists(top);
    if (fs::is_directory(top)) {
        // A folder without write permission keeps its entries; give it back to the owner.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code ignored;
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path, ec);
    return !ec;
}

} // namespace tolvane
