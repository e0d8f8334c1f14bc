#include "core/ProgramPaths.h"

#include "platform/files/AsciiCase.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tolvane {
namespace {

// Joins and drops "." and empty components; ".." stays, since folding it could step out of
// a linked directory into the wrong parent.
std::string absoluteAgainst(const std::string& p, const fs::path& startDir) {
    fs::path joined = fs::path(p).is_absolute() ? fs::path(p) : startDir / p;
    fs::path out;
    for (const auto& part : joined) {
        const std::string s = part.string();
        if (s == "." || s.empty())
            continue;
        out /= part;
    }
    return out.string();
}

bool isExecutableFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

} // namespace

std::string ProgramPathFrom(const std::string& argv0, const fs::path& startDir,
                            const std::string& pathVariable) {
    if (argv0.find('/') != std::string::npos)
        return absoluteAgainst(argv0, startDir);
    if (!argv0.empty()) {
        // The PATH entry that holds this very program wins; when none can be told apart (no
        // /proc), the first executable of that name, which is the one a shell would run.
        std::string first;
        size_t begin = 0;
        while (begin <= pathVariable.size()) {
            size_t end = pathVariable.find(':', begin);
            if (end == std::string::npos)
                end = pathVariable.size();
            std::string dir = pathVariable.substr(begin, end - begin);
            fs::path candidate = dir.empty() ? startDir / argv0 : fs::path(dir) / argv0;
            if (isExecutableFile(candidate)) {
                std::error_code ec;
                if (fs::equivalent(candidate, "/proc/self/exe", ec))
                    return absoluteAgainst(candidate.string(), startDir);
                if (first.empty())
                    first = candidate.string();
            }
            begin = end + 1;
        }
        if (!first.empty())
            return absoluteAgainst(first, startDir);
    }
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? absoluteAgainst(argv0, startDir) : self.string();
}

std::string ProgramPath(const std::string& argv0) {
    const char* path = std::getenv("PATH");
    return ProgramPathFrom(argv0, StartDirectory(), path ? path : "");
}

std::string KeyFilePathFor(const std::string& programPath) {
    const size_t slash = programPath.rfind('/');
    const std::string name =
        slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    if (name.size() >= 4 && SameIgnoringAsciiCase(name.substr(name.size() - 4), ".exe"))
        return programPath.substr(0, programPath.size() - 4) + ".txt";
    return programPath + ".txt";
}

std::string KeySetNameFor(const std::string& keyFilePath) {
    const size_t slash = keyFilePath.rfind('/');
    std::string name = slash == std::string::npos ? keyFilePath : keyFilePath.substr(slash + 1);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
        name.resize(name.size() - 4);
    return name;
}

const fs::path& StartDirectory() {
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path p = fs::current_path(ec);
        if (ec)
            return fs::path("/");
        // The directory as the user reached it (through links), when $PWD still names it.
        if (const char* pwd = std::getenv("PWD"); pwd && *pwd == '/') {
            std::error_code eq;
            if (fs::equivalent(pwd, p, eq))
                return fs::path(pwd);
        }
        return p;
    }();
    return dir;
}

} // namespace tolvane
