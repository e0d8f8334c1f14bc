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

// Copies every file directly in `from` into the existing folder `to`: regular files with their
// permissions, symbolic links as links (whatever they point at). Folders and special files
// (pipes, sockets, devices) are left out. An entry that exists in `to` already is a failure.
std::optional<CopyFailure> CopyFolderFiles(const std::filesystem::path& from,
                                           const std::filesystem::path& to);

// Copies the whole tree below the folder `from` into the existing folder `to`: sub-folders
// (empty ones too), hidden files, regular files with their permissions, symbolic links as
// links; links to folders are not followed. Folders get their own permissions once all that
// is inside them has been copied, so a read-only folder is copied whole.
std::optional<CopyFailure> CopyFolderTree(const std::filesystem::path& from,
                                          const std::filesystem::path& to);

// Removes a tree the program made itself, read-only folders inside it included. Returns false
// when something of it is left.
bool RemoveMadeTree(const std::filesystem::path& path);

} // namespace tolvane
