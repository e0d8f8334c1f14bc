#pragma once
// The key set's work directory is wiped and made anew at every start. A wrong key-file line
// or an odd program name must never turn that wipe against the user's own folders: the
// program removes only a directory it made itself, which it marks with a file of its own, and
// checks the removal first. Nor may another user's folder serve as the work directory: the
// program writes only into a directory this start made, holds it open and creates every file
// in it new, never through a link.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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

// The names the key file's records give their script files in the work directory ("key<N>"
// or the key set's name, with the record's own script extension), asked for only when a folder
// without the marker is in the work directory's place.
using RecordScriptNames = std::function<std::set<std::string>()>;

// The names `keyFileLines`' records give their script files, for the key set `keySetName`;
// none when the records do not parse (start-up stops at them later, with their own message).
std::set<std::string> ScriptNamesOfRecords(const std::vector<std::string>& keyFileLines,
                                           const std::string& keySetName);

// True when `name` is a file the program writes into the work directory of `keySetName`,
// compared exactly: "restart.ahk", "key<N>.ahk", "<keySetName>.ahk", or one of
// `recordScripts` (a key whose script type is another extension). A look-alike such as
// "key12.png" or "<keySetName>.jpg" is the user's.
bool IsGeneratedWorkFile(const std::string& name, const std::string& keySetName,
                         const std::set<std::string>& recordScripts = {});

// Why `workDir` (line 8 + "\" + key-set name, as the file system names it, letter case as
// written) must not be wiped, as a message beginning "error, " that names the folder, or
// nullopt when it may be. Refused: an empty key-set name, one holding "/", "\" or a control
// character, the names "." and ".."; a file that is not a directory (the program itself, when
// line 8 names its folder); a directory that is, or lies above, "/" or one of the protected
// folders, compared both as written and with links resolved; a symbolic link; an existing
// directory the program did not make: one without the marker file, unless every entry in it is
// a regular file the program generates for this key set (IsGeneratedWorkFile with
// `recordScripts`; work directories made before the marker existed). A directory that does not
// exist yet may always be made.
std::optional<std::string> WorkDirRemovalRefusal(const std::string& keySetName,
                                                 const std::filesystem::path& workDir,
                                                 const ProtectedFolders& folders,
                                                 const RecordScriptNames& recordScripts = {});

// The work directory this start made, held open: files are created in it through this handle,
// so a folder someone puts in its place afterwards receives nothing. Closed when it goes.
class WorkDirHandle {
public:
    WorkDirHandle() = default;
    // Takes over `fd`, an open directory named `path`.
    WorkDirHandle(int fd, std::filesystem::path path);
    ~WorkDirHandle();
    WorkDirHandle(WorkDirHandle&& other) noexcept;
    WorkDirHandle& operator=(WorkDirHandle&& other) noexcept;
    WorkDirHandle(const WorkDirHandle&) = delete;
    WorkDirHandle& operator=(const WorkDirHandle&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// Opens the directory `dir` itself, never a link in its place. A handle that is not open when
// it cannot; `why` then says why.
WorkDirHandle OpenWorkDir(const std::filesystem::path& dir, std::string* why = nullptr);

// Creates the file `name` (a plain name, no folder) in `dir` holding `bytes`, with `mode` less
// the umask and never writable by group or others: never through a link and never over a file
// that is already there. Returns why it could not, or nullopt.
std::optional<std::string> CreateWorkFile(const WorkDirHandle& dir, const std::string& name,
                                          std::string_view bytes, unsigned mode);

// Removes `workDir` with everything in it (a symbolic link is removed as a link, never
// followed), makes it again with any missing parents (0755 at most, whatever the umask, and
// checked by UntrustedFolder once made), puts the marker file in it and returns it open. The
// directory returned was made by this call, belongs to this user and no one else may write into it.
// Not open when any of that fails (`why` says what): an existing directory of another user is
// neither removed nor used; one that cannot be removed, or that is there again when it is to be
// made, is not used.
WorkDirHandle RecreateWorkDir(const std::filesystem::path& workDir, std::string* why = nullptr);

// Why the key file's work-directory line (line 9 as the user counts) names no folder, as a
// message beginning "error, ", or nullopt when it names one: an empty or blank line, or one of
// nothing but folder separators ("/"), would put the work directory at the top of the file
// system.
std::optional<std::string> WorkDirLineRefusal(const std::string& rootLine);

struct WorkDirRemake {
    std::filesystem::path path;       // the work directory, as the file system names it
    std::optional<std::string> error; // set when it is not used: the message to show
    WorkDirHandle dir;                // open when it was made anew
};

// The start's wipe: `rootLine` (the key file's work-directory line) + "\" + `keySetName`
// taken exactly as written against `startDir`, checked by WorkDirLineRefusal, UntrustedFolder
// (for the folder that holds it) and WorkDirRemovalRefusal, then recreated. A work directory that
// could not be made as RecreateWorkDir promises is not used: "error, the work directory "<path>" is
// not used: <why>".
WorkDirRemake RemakeOwnWorkDir(const std::string& rootLine, const std::string& keySetName,
                               const std::filesystem::path& startDir,
                               const ProtectedFolders& folders,
                               const RecordScriptNames& recordScripts = {});

} // namespace tolvane
