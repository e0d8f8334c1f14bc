#include "core/WorkDir.h"

#include "core/ProgramPaths.h"
#include "core/TextPath.h"
#include "platform/ui/Messages.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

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

bool hasControlCharacter(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// Why the existing directory `dir` is not the program's own, or nullopt when it is: it carries
// the marker, or holds nothing but files the program generates for `keySetName`.
std::optional<std::string> notOwnDirectory(const fs::path& dir, const std::string& keySetName) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(dir / WorkDirMarkerName, ec)))
        return std::nullopt;
    fs::directory_iterator it(dir, ec);
    if (ec)
        return "its entries cannot be read (" + ec.message() + ")";
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return "its entries cannot be read (" + ec.message() + ")";
        const std::string name = it->path().filename().string();
        const fs::file_status st = it->symlink_status(ec);
        if (ec || !fs::is_regular_file(st) || !IsGeneratedWorkFile(name, keySetName))
            return "it was not made by this program and holds \"" + name + "\"";
    }
    return std::nullopt;
}

} // namespace

bool IsGeneratedWorkFile(const std::string& name, const std::string& keySetName) {
    if (name == "restart.ahk")
        return true;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot - 1 > 4)
        return false;
    const std::string stem = name.substr(0, dot);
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
                                                 const ProtectedFolders& folders) {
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
        if (std::optional<std::string> why = notOwnDirectory(workDir, keySetName))
            return refusal(workDir, *why);
    return std::nullopt;
}

std::vector<std::string> RecreateWorkDir(const fs::path& workDir) {
    std::vector<std::string> problems;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(workDir, ec);
    if (fs::is_symlink(st)) {
        if (!fs::remove(workDir, ec) && ec)
            problems.push_back("cannot remove the link " + workDir.string() + ": " + ec.message());
    } else if (fs::exists(st)) {
        // remove_all removes links inside as links; it never follows them.
        fs::remove_all(workDir, ec);
        if (ec)
            problems.push_back("cannot remove " + workDir.string() + ": " + ec.message());
    }
    ec.clear();
    fs::create_directories(workDir, ec);
    if (ec) {
        problems.push_back("cannot make " + workDir.string() + ": " + ec.message());
        return problems;
    }
    std::ofstream marker(workDir / WorkDirMarkerName, std::ios::binary | std::ios::trunc);
    marker << "Made by tolvane as a work directory; tolvane empties it at every start.\n";
    marker.close();
    if (!marker)
        problems.push_back("cannot mark " + workDir.string() + " as the program's own");
    return problems;
}

WorkDirRemake RemakeOwnWorkDir(const std::string& workDirText, const std::string& keySetName,
                               const fs::path& startDir, const ProtectedFolders& folders) {
    WorkDirRemake result;
    // Exactly as written: a folder whose name differs only in letter case is not this one.
    TextPathResult dir = ExactTextPath(workDirText, startDir);
    if (!dir.ok()) {
        result.error = dir.error;
        return result;
    }
    result.path = dir.path;
    result.error = WorkDirRemovalRefusal(keySetName, dir.path, folders);
    if (!result.error)
        result.problems = RecreateWorkDir(dir.path);
    return result;
}

} // namespace tolvane
