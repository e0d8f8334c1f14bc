#pragma once
// The program's and the tools' C++ files, as the build's rule tests walk them.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolvane::test {

// ctest names the source tree (see tolvane_test).
inline std::filesystem::path SourceRoot() {
    const char* dir = std::getenv("TOLVANE_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// Calls visit(file, path relative to root, "/"-separated) for every .cpp and .h file below
// root/src and root/tools; a missing folder has none.
template <class Visit> void ForEachOwnSource(const std::filesystem::path& root, Visit visit) {
    namespace fs = std::filesystem;
    for (const char* top : {"src", "tools"}) {
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path& file = entry.path();
            if (entry.is_regular_file() && (file.extension() == ".cpp" || file.extension() == ".h"))
                visit(file, fs::relative(file, root).generic_string());
        }
    }
}

} // namespace tolvane::test
