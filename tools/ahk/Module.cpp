/*
 * Tries dlopen on each candidate path in order and returns the first handle that loads. The two
 * paths beside the running interpreter are tried only when /proc/self/exe resolves; otherwise only
 * `installed` is tried. RTLD_NOW makes a module with unresolved symbols fail here, so the next
 * candidate is tried.
 */
#include "Module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace tolvane::ahk {

void* OpenModule(const char* file, const char* fromBin, const char* installed) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    std::vector<std::string> candidates;
    if (!ec) {
        candidates.push_back((self.parent_path() / file).string());
        candidates.push_back((self.parent_path() / fromBin).string());
    }
    candidates.push_back(installed);
    for (const std::string& path : candidates)
        if (void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return lib;
    return nullptr;
}

} // namespace tolvane::ahk
