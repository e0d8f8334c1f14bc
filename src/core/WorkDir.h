#pragma once
// The key set's work directory is wiped and made anew at every start. A wrong key-file line
// or an odd program name must never turn that wipe against the user's own folders: the
// program removes only a directory it made itself, which it marks with a file of its own, and
// checks the removal first.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// The file every work directory the program makes carries: a directory with it is the
// program's own and may be wiped with whatever the scripts left in it.
inline constexpr const char* WorkDirMarkerName = ".tolvane-workdir";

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

// True when `name` is a file the program writes into the work directory of `keySetName`:
// "key<N>.<ext>", "<keySetName>.<ext>" (the start script; <ext> at most four characters) or
// "restart.ahk", compared exactly.
bool IsGeneratedWorkFile(const std::string& name, const std::string& keySetName);

// Why `workDir` (line 8 + "\" + key-set name, as the file system names it, letter case as
// written) must not be wiped, as a message beginning "error, " that names the folder, or
// nullopt when it may be. Refused: an empty key-set name, one holding "/", "\" or a control
// character, the names "." and ".."; a file that is not a directory (the program itself, when
// line 8 names its folder); a directory that is, or lies above, "/" or one of the protected
// folders, compared both as written and with links resolved; a symbolic link; an existing
// directory the program did not make: one without the marker file, unless every entry in it is
// a regular file the program generates for this key set (work directories made before the
// marker existed). A directory that does not exist yet may always be made.
std::optional<std::string> WorkDirRemovalRefusal(const std::string& keySetName,
                                                 const std::filesystem::path& workDir,
                                                 const ProtectedFolders& folders);

// Removes `workDir` with everything in it (a symbolic link is removed as a link, never
// followed), then makes it again with any missing parents and puts the marker file in it. Failures
// do not stop the caller: they come back as texts for the log; writing into a directory that was
// not made fails later on its own.
std::vector<std::string> RecreateWorkDir(const std::filesystem::path& workDir);

struct WorkDirRemake {
    std::filesystem::path path;        // the work directory, as the file system names it
    std::optional<std::string> error;  // set when nothing was removed: the message to show
    std::vector<std::string> problems; // for the log: the wipe or the making went wrong
};

// The start's wipe: `workDirText` (line 8 + "\" + key-set name, as the key file writes it)
// taken exactly as written against `startDir`, checked by WorkDirRemovalRefusal, then
// recreated.
WorkDirRemake RemakeOwnWorkDir(const std::string& workDirText, const std::string& keySetName,
                               const std::filesystem::path& startDir,
                               const ProtectedFolders& folders);

} // namespace tolvane
