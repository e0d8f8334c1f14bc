#pragma once
// A temporary folder with a registry hive of its own, removed afterwards, and the key table
// emptied, so every test starts from nothing.
#include "core/KeyTable.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Messages.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {

class TempPlace {
public:
    TempPlace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-kf-XXXXXX");
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        workDir = root / "work";
        std::filesystem::create_directory(workDir);
        setenv("TOLVANE_REGISTRY", (root / "hive.sqlite3").c_str(), 1);
        RegReopen();
        ResetKeyTable();
        SetMessageHook([this](const std::string& caption, const std::string& text) {
            messages.emplace_back(caption, text);
        });
    }
    ~TempPlace() {
        SetMessageHook({});
        RegReopen();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The work directory emptied, as every start makes it anew: the reader creates each script
    // new and refuses a file already there.
    const std::filesystem::path& FreshWorkDir() const {
        std::filesystem::remove_all(workDir);
        std::filesystem::create_directory(workDir);
        return workDir;
    }
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(workDir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path root, workDir;
    std::vector<std::pair<std::string, std::string>> messages;
};

} // namespace tolvane::test
