#include "core/WorkDir.h"

#include "platform/files/MakeFolders.h"
#include "platform/files/WriteAll.h"

#include "core/KeyFileHeader.h"
#include "core/KeyRecordParser.h"
#include "core/ProgramPaths.h"
#include "core/TextPath.h"
#include "core/TrustedFolders.h"
#include "platform/ui/Messages.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

fs::path absoluteNormal(const fs::path& p) {
    fs::path a = p.is_absolute() ? p : StartDirectory() / p;
    a = a.lexically_normal();
    // "/a/b/" and "/a/b" name the same folder.
    if (!a.has_filename() && a.has_parent_path() && a != a.root_path())
        a = a.parent_path();
    return a;
}

// `p` with the links of its parent folders resolved, its own last name kept as written.
fs::path parentsResolved(const fs::path& p) {
    std::error_code ec;
    if (!p.has_parent_path() || p == p.root_path())
        return p;
    fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
    if (ec)
        return p;
    return (parent / p.filename()).lexically_normal();
}

fs::path resolvedFully(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    return ec ? p : r;
}

// True when `folder` is `inner` or one of the folders above it.
bool isSameOrAbove(const fs::path& folder, const fs::path& inner) {
    auto f = folder.begin();
    auto i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (f->empty())
            continue; // a trailing separator
        if (i == inner.end() || *f != *i)
            return false;
    }
    return true;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string refusal(const fs::path& workDir, const std::string& why) {
    return "error, the work directory \"" + EchoedValue(workDir.string()) +
           "\" is not removed: " + EchoedValue(why);
}

std::string notUsed(const fs::path& workDir, const std::string& why) {
    return "error, the work directory \"" + EchoedValue(workDir.string()) +
           "\" is not used: " + EchoedValue(why);
}

std::string errnoText(int error) {
    return std::strerror(error);
}

std::string anotherUser(uid_t owner) {
    return "it belongs to another user (uid " + std::to_string(owner) + ")";
}

bool hasControlCharacter(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// Why the existing directory `dir` is not the program's own, or nullopt when it is: it carries
// the marker, or holds nothing but files the program generates for `keySetName`.
std::optional<std::string> notOwnDirectory(const fs::path& dir, const std::string& keySetName,
                                           const RecordScriptNames& recordScripts) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(dir / WorkDirMarkerName, ec)))
        return std::nullopt;
    fs::directory_iterator it(dir, ec);
    if (ec)
        return "its entries cannot be read (" + ec.message() + ")";
    const std::set<std::string> scripts = recordScripts ? recordScripts() : std::set<std::string>();
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return "its entries cannot be read (" + ec.message() + ")";
        const std::string name = it->path().filename().string();
        const fs::file_status st = it->symlink_status(ec);
        if (ec || !fs::is_regular_file(st) || !IsGeneratedWorkFile(name, keySetName, scripts))
            return "it was not made by this program and holds \"" + name + "\"";
    }
    return std::nullopt;
}

} // namespace

std::set<std::string> ScriptNamesOfRecords(const std::vector<std::string>& keyFileLines,
                                           const std::string& keySetName) {
    std::set<std::string> names;
    try {
        for (const KeyRecord& r : ParseKeyRecords(keyFileLines))
            names.insert(ScriptFileName(r, keySetName));
    } catch (const std::exception&) {
        names.clear();
    }
    return names;
}

bool IsGeneratedWorkFile(const std::string& name, const std::string& keySetName,
                         const std::set<std::string>& recordScripts) {
    if (name == "restart.ahk" || recordScripts.count(name) != 0)
        return true;
    if (!name.ends_with(".ahk"))
        return false;
    const std::string stem = name.substr(0, name.size() - 4);
    if (!keySetName.empty() && stem == keySetName)
        return true;
    if (stem.size() < 4 || !stem.starts_with("key") || stem[3] == '0')
        return false;
    return stem.find_first_not_of("0123456789", 3) == std::string::npos;
}

std::vector<fs::path> ProtectedFolders::All() const {
    std::vector<fs::path> all{fs::path("/")};
    for (const fs::path& p : {home, startDir, programDir})
        if (!p.empty())
            all.push_back(p);
    return all;
}

ProtectedFolders ProcessProtectedFolders(const std::string& programPath) {
    ProtectedFolders f;
    f.home = homeFolder();
    f.startDir = StartDirectory();
    f.programDir = fs::path(programPath).parent_path();
    return f;
}

std::optional<std::string> WorkDirRemovalRefusal(const std::string& keySetName,
                                                 const fs::path& workDir,
                                                 const ProtectedFolders& folders,
                                                 const RecordScriptNames& recordScripts) {
    if (keySetName.empty())
        return refusal(workDir, "the key set has no name");
    if (keySetName.find_first_of("/\\") != std::string::npos)
        return refusal(workDir, "the key set name \"" + keySetName + "\" holds a folder separator");
    if (hasControlCharacter(keySetName))
        return refusal(workDir, "the key set name holds a control character");
    if (keySetName == "." || keySetName == "..")
        return refusal(workDir, "the key set name \"" + keySetName + "\" names a folder itself");
    if (workDir.empty())
        return refusal(workDir, "no work directory");

    // A program without an extension lies where its work directory would lie when line 8 names
    // the program's own folder: a file there is never the work directory.
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(workDir, ec);
    // A name that is not there is no error; one that cannot be looked at is.
    if (st.type() == fs::file_type::none)
        return refusal(workDir, "it cannot be examined (" + ec.message() + ")");
    if (fs::exists(st) && !fs::is_directory(st) && !fs::is_symlink(st))
        return refusal(workDir, "a file of that name is there");

    const fs::path written = absoluteNormal(workDir);
    const fs::path resolved = parentsResolved(written);
    for (const fs::path& folder : folders.All()) {
        const fs::path guardWritten = absoluteNormal(folder);
        const fs::path guardResolved = resolvedFully(guardWritten);
        for (const fs::path& dir : {written, resolved})
            for (const fs::path& guard : {guardWritten, guardResolved})
                if (isSameOrAbove(dir, guard))
                    return refusal(workDir, "it is or holds " + folder.string());
    }

    // Only what the program made is removed: never a link it did not make, never a folder
    // that is someone else's.
    if (fs::is_symlink(st))
        return refusal(workDir, "it is a symbolic link, not a folder this program made");
    if (fs::is_directory(st))
        if (std::optional<std::string> why = notOwnDirectory(workDir, keySetName, recordScripts))
            return refusal(workDir, *why);
    return std::nullopt;
}

WorkDirHandle::WorkDirHandle(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}

WorkDirHandle::~WorkDirHandle() {
    if (fd_ >= 0)
        ::close(fd_);
}

WorkDirHandle::WorkDirHandle(WorkDirHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

WorkDirHandle& WorkDirHandle::operator=(WorkDirHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

WorkDirHandle OpenWorkDir(const fs::path& dir, std::string* why) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = errno == ELOOP || errno == ENOTDIR
                       ? "it is not a folder"
                       : "it cannot be opened (" + errnoText(errno) + ")";
        return {};
    }
    return WorkDirHandle(fd, dir);
}

std::optional<std::string> CreateWorkFile(const WorkDirHandle& dir, const std::string& name,
                                          std::string_view bytes, unsigned mode) {
    if (!dir.IsOpen())
        return "no work directory";
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return "\"" + name + "\" is no plain file name";
    // The scripts in it run as this user: whatever the umask lets through, no one else may
    // change one.
    const int fd =
        ::openat(dir.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 static_cast<mode_t>(mode) & ~static_cast<mode_t>(S_IWGRP | S_IWOTH));
    if (fd < 0)
        return errno == EEXIST ? "a file or link of that name is already there" : errnoText(errno);
    return WriteAllAndClose(fd, bytes, WriteEnd::Close);
}

WorkDirHandle RecreateWorkDir(const fs::path& workDir, std::string* why) {
    const auto fail = [why](const std::string& text) {
        if (why)
            *why = text;
        return WorkDirHandle();
    };
    struct stat st {};
    if (::lstat(workDir.c_str(), &st) == 0) {
        // Another user's folder is theirs, even where this user could empty it.
        if (S_ISDIR(st.st_mode) && st.st_uid != ::geteuid())
            return fail(anotherUser(st.st_uid));
        std::error_code ec;
        if (S_ISLNK(st.st_mode))
            fs::remove(workDir, ec);
        else
            fs::remove_all(workDir, ec); // removes links inside as links; never follows them
        if (ec)
            return fail("it cannot be removed (" + ec.message() + ")");
    } else if (errno != ENOENT) {
        return fail("it cannot be examined (" + errnoText(errno) + ")");
    }
    if (workDir.has_parent_path()) {
        if (std::optional<std::string> failed = MakeFolders(workDir.parent_path()))
            return fail("its folder cannot be made (" + *failed + ")");
        // Again with the folders made: one someone else made there first is theirs.
        if (std::optional<std::string> untrusted = UntrustedFolder(workDir.parent_path()))
            return fail(*untrusted);
    }
    // Made by this call or not used: a folder there again after the wipe is someone else's.
    if (::mkdir(workDir.c_str(), 0755) != 0)
        return fail(errno == EEXIST ? "it is there again after the wipe, made by someone else"
                                    : "it cannot be made (" + errnoText(errno) + ")");
    std::string openWhy;
    WorkDirHandle dir = OpenWorkDir(workDir, &openWhy);
    if (!dir.IsOpen())
        return fail(openWhy);
    if (::fstat(dir.Fd(), &st) != 0)
        return fail("it cannot be examined (" + errnoText(errno) + ")");
    if (st.st_uid != ::geteuid())
        return fail(anotherUser(st.st_uid));
    // The scripts in it are run as this user: no one else may add or replace one.
    constexpr mode_t othersWrite = S_IWGRP | S_IWOTH;
    if ((st.st_mode & othersWrite) != 0 &&
        (::fchmod(dir.Fd(), st.st_mode & 07777 & ~othersWrite) != 0 ||
         ::fstat(dir.Fd(), &st) != 0 || (st.st_mode & othersWrite) != 0))
        return fail("others may write into it");
    if (std::optional<std::string> failed = CreateWorkFile(
            dir, WorkDirMarkerName,
            "Made by tolvane as a work directory; tolvane empties it at every start.\n", 0644))
        return fail("it cannot be marked as the program's own (" + *failed + ")");
    return dir;
}

std::optional<std::string> WorkDirLineRefusal(const std::string& rootLine) {
    const std::string line = "error, line " + std::to_string(WorkDirRootLineIndex + 1);
    const std::string purpose = ": it must name the folder that holds the work directory";
    if (rootLine.find_first_not_of(" \t\r\n\v\f") == std::string::npos)
        return line + " of the key file is empty" + purpose;
    // "/" + "\" + the name would read as a network path ("\\Keys"); the top of the file system
    // is no place for the work directory either way.
    if (rootLine.find_first_not_of(" \t\r\n\v\f/\\") == std::string::npos)
        return line + " of the key file, \"" + EchoedValue(rootLine) +
               "\", names the top of the file system" + purpose;
    return std::nullopt;
}

WorkDirRemake RemakeOwnWorkDir(const std::string& rootLine, const std::string& keySetName,
                               const fs::path& startDir, const ProtectedFolders& folders,
                               const RecordScriptNames& recordScripts) {
    WorkDirRemake result;
    if ((result.error = WorkDirLineRefusal(rootLine)))
        return result;
    // Exactly as written: a folder whose name differs only in letter case is not this one.
    TextPathResult dir = ExactTextPath(rootLine + "\\" + keySetName, startDir);
    if (!dir.ok()) {
        result.error = dir.error;
        return result;
    }
    result.path = dir.path;
    if (std::optional<std::string> why = UntrustedFolder(dir.path.parent_path())) {
        result.error = notUsed(dir.path, *why);
        return result;
    }
    // Another user's folder is refused as theirs, whatever it holds.
    struct stat st {};
    if (::lstat(dir.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid != ::geteuid()) {
        result.error = notUsed(dir.path, anotherUser(st.st_uid));
        return result;
    }
    if ((result.error = WorkDirRemovalRefusal(keySetName, dir.path, folders, recordScripts)))
        return result;
    std::string why;
    result.dir = RecreateWorkDir(dir.path, &why);
    if (!result.dir.IsOpen())
        result.error = notUsed(dir.path, why);
    return result;
}

} // namespace tolvane
