#pragma once
// Checked copies of a key set's folders, for making a second key set from a running one: the
// files beside the program and the picture and sound trees. Every file-system call is checked
// and the first one that fails stops the copy and says where; nothing is ever overwritten.
#include <filesystem>
#include <optional>
#include <string>

namespace tolvane {

struct CopyFailure {
    std::filesystem::path path; // what could not be read, made or copied
    std::string reason;
};

// The permissions a copy takes from its source: the source's own without write for group or
// others (and without set-id or sticky bits), so a copy is never open to more people than its
// source and no one else can change it.
std::filesystem::perms CopyPermissions(std::filesystem::perms source);

// Copies the regular file `from` (links followed) to the new file `to` (never over a file, never
// through a link), which gets CopyPermissions of `from`'s whatever the umask.
std::optional<CopyFailure> CopyRegularFile(const std::filesystem::path& from,
                                           const std::filesystem::path& to);

// Makes the new folder `to` for a copy, closed to everyone else until the copy is done;
// GiveFolderPermissionsOf then gives it its own.
std::optional<CopyFailure> MakeCopyFolder(const std::filesystem::path& to);

// Gives the folder `to` CopyPermissions of the folder `from`'s.
std::optional<CopyFailure> GiveFolderPermissionsOf(const std::filesystem::path& from,
                                                   const std::filesystem::path& to);

// Copies every file directly in `from` into the existing folder `to`: regular files with
// CopyPermissions of theirs, symbolic links as links (whatever they point at). Folders and special
// files (pipes, sockets, devices) are left out. An entry that exists in `to` already is a failure.
std::optional<CopyFailure> CopyFolderFiles(const std::filesystem::path& from,
                                           const std::filesystem::path& to);

// Copies the whole tree below the folder `from` into the existing folder `to`: sub-folders
// (empty ones too), hidden files, regular files with CopyPermissions of theirs, symbolic links
// as links; links to folders are not followed. Folders get CopyPermissions of their own once
// all that is inside them has been copied, so a read-only folder is copied whole.
std::optional<CopyFailure> CopyFolderTree(const std::filesystem::path& from,
                                          const std::filesystem::path& to);

// Removes a tree the program made itself, read-only folders inside it included. Returns false
// when something of it is left.
bool RemoveMadeTree(const std::filesystem::path& path);

} // namespace tolvane
