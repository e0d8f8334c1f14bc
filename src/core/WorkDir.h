#pragma once
// The key set's work directory is wiped and made anew at every start. A wrong key-file line
// or an odd program name must never turn that wipe against the user's own folders, so the
// removal is checked first.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// Folders the wipe must never reach: neither they nor any folder above them is removed.
struct ProtectedFolders {
    std::filesystem::path home;
    std::filesystem::path startDir;
    std::filesystem::path programDir;
    // The protected folders in the order checked, "/" first; empty ones left out.
    std::vector<std::filesystem::path> All() const;
};

// The protected folders of this process: $HOME (or the password entry's home), the start
// directory and the folder of `programPath`.
ProtectedFolders ProcessProtectedFolders(const std::string& programPath);

// Why `workDir` (line 8 + "\" + key-set name, as the file system names it) must not be wiped,
// as a message beginning "error, ", or nullopt when it may be. Refused: an empty key-set name,
// one holding "/" or "\", the names "." and ".."; a file that is not a directory (the program
// itself, when line 8 names its folder); a directory that is, or lies above, "/" or one of the
// protected folders, compared both as written and with links resolved (a final link is not
// resolved: it is removed as a link).
std::optional<std::string> WorkDirRemovalRefusal(const std::string& keySetName,
                                                 const std::filesystem::path& workDir,
                                                 const ProtectedFolders& folders);

// Removes `workDir` with everything in it (a symbolic link is removed as a link, never
// followed), then makes it again with any missing parents. Failures do not stop the caller:
// they come back as texts for the log; writing into a directory that was not made fails later
// on its own.
std::vector<std::string> RecreateWorkDir(const std::filesystem::path& workDir);

} // namespace tolvane
