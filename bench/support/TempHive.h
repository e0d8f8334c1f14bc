#pragma once
// A benchmark's own registry hive in a fresh folder under /tmp, so a run neither reads nor
// changes the user's values.
#include "platform/registry/RegStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolvane::bench {

// Makes /tmp/tolvane-bench-<name>-XXXXXX and opens the hive "registry.sqlite3" in it; the
// folder, for the caller to remove when done. Empty (with the reason on stderr) on failure.
inline std::filesystem::path UseTempHive(const std::string& name) {
    std::string tmpl = "/tmp/tolvane-bench-" + name + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return {};
    }
    const std::filesystem::path dir = tmpl;
    setenv("TOLVANE_REGISTRY", (dir / "registry.sqlite3").c_str(), 1);
    RegReopen();
    return dir;
}

} // namespace tolvane::bench
