#pragma once
// The one way a file from outside comes into a key set's folder ("1 pictures", "2 sounds", or
// a new key set's folder): a checked copy under a name that can only land inside that folder.
// Only a regular file within the size a key set's file of its kind may have is copied, and it
// is read whole first, so what lands in the folder is exactly what was looked at. Nothing here
// runs a shell or a copy program.
//
// File names come from two worlds: the file system spells them in UTF-8, the key file in
// Latin-1 (see KeyFileSpelling). A name goes into the key file, and into the folder so that the
// two agree byte for byte, only in the key file's spelling.
#include "platform/files/KeySetFile.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tolvane {

// Why `name` cannot be a file name inside a key-set folder, or nullopt when it can: it must
// not be empty, "." or "..", and must hold no "/", no "\" (a folder separator in the key
// file's own paths) and no control character.
std::optional<std::string> CheckKeySetFileName(const std::string& name);

// The text after the last "/" of a path as the file system spells it.
std::string ChosenFileName(const std::string& path);

// Looks at the bytes of a file before it is copied: why it is refused, said of the file ("is no
// picture ..."), which the refusal names before it; or nullopt.
using CopyCheck = std::function<std::optional<std::string>(const std::string& bytes)>;

// Copies the regular file `source` into `folder` as `name`, replacing a file of that name.
// The source must be a regular file of at most the limit of `kind`, and when `source` is a
// link, one of this user's; `check`, when set, sees its bytes first. The copy has the source's
// permissions limited to 0644, so it is never readable by more people than the source. The
// folder is made when it is missing (as MakeFolders makes it). The copy is written to a new
// temporary file in the folder and renamed into place, so a failed copy leaves the folder as
// it was. A source that already is the destination is no error and copies nothing. Returns
// why it failed, naming the cause the system gave ("No space left on device", "Permission
// denied"), or nullopt.
std::optional<std::string> CopyIntoFolder(const std::filesystem::path& source,
                                          const std::filesystem::path& folder,
                                          const std::string& name, KeySetFileKind kind,
                                          const CopyCheck& check = {});

} // namespace tolvane
