#pragma once
// Folders the program makes for the user (the folders above a work directory, a key set's
// picture or sound folder): their permissions come from the program, not from whatever umask
// it was started with, so no one else can write into them.
#include <filesystem>
#include <optional>
#include <string>

namespace tolvane {

// Makes `dir` and each missing folder above it with the permissions 0755 less the umask (a
// stricter umask is kept; a looser one gives nothing more). A folder that is there already
// is left as it is. Nullopt when `dir` is there afterwards, else the system's reason.
std::optional<std::string> MakeFolders(const std::filesystem::path& dir);

} // namespace tolvane
