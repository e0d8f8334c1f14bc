#include "platform/files/MakeFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tolvane {

std::optional<std::string> MakeFolders(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> missing;
    struct stat st {};
    for (std::filesystem::path p = dir; !p.empty(); p = p.parent_path()) {
        if (::stat(p.c_str(), &st) == 0)
            break;
        if (errno != ENOENT)
            return std::string(std::strerror(errno));
        missing.push_back(p);
        if (p == p.root_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0755) != 0 && errno != EEXIST)
            return std::string(std::strerror(errno));
    if (::stat(dir.c_str(), &st) != 0)
        return std::string(std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return std::string(std::strerror(ENOTDIR));
    return std::nullopt;
}

} // namespace tolvane
