#pragma once
// Reading (and preparing) a program's registry hive from the test process: every call points
// the registry store at the hive file and reopens it, so values written by the program are
// seen at the next read.
#include "platform/registry/RegStore.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::e2e {

class Hive {
public:
    explicit Hive(std::filesystem::path file) : file_(std::move(file)) {}

    // Key paths as the program writes them ("software\qtolvane 1.0\Keys\Cam").
    std::optional<RegValue> Value(const std::string& key, const std::string& name) const;
    std::string String(const std::string& key, const std::string& name) const;
    int32_t Integer(const std::string& key, const std::string& name) const;
    std::vector<RegValue> Values(const std::string& key) const;
    std::vector<std::string> SubKeys(const std::string& key) const;
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    void WriteInteger(const std::string& key, const std::string& name, int32_t value);

    // "software\qtolvane 1.0\" + name, and the global key.
    static std::string KeySetKey(const std::string& keySetName);
    static const char* GlobalKey() { return "software\\qtolvane 1.0"; }

private:
    void Use() const;
    std::filesystem::path file_;
};

} // namespace tolvane::e2e
