#pragma once
// The one way a file from outside comes into a key set's folder ("1 pictures", "2 sounds", or
// a new key set's folder): a checked std::filesystem copy under a name that can only land
// inside that folder. Nothing here runs a shell or a copy program.
#include <filesystem>
#include <optional>
#include <string>

namespace tolvane {

// Why `name` cannot be a file name inside a key-set folder, or nullopt when it can: it must
// not be empty, "." or "..", and must hold no "/", no "\" (a folder separator in the key
// file's own paths) and no control character.
std::optional<std::string> CheckKeySetFileName(const std::string& name);

// The text after the last "/" of a path as the file system spells it.
std::string ChosenFileName(const std::string& path);

// Copies the regular file `source` into `folder` as `name`, replacing a file of that name.
// The folder is made when it is missing. The copy goes to a temporary file in the folder and
// is renamed into place, so a failed copy leaves the folder as it was. A source that already
// is the destination is no error and copies nothing. Returns why it failed, or nullopt.
std::optional<std::string> CopyIntoFolder(const std::filesystem::path& source,
                                          const std::filesystem::path& folder,
                                          const std::string& name);

} // namespace tolvane
