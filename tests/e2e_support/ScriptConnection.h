#pragma once
// A script's own connection to a program's hive, kept open between its writes and speaking
// SQL to it: how a long-running script, a tool or a daemon that links SQLite writes its
// commands. It commits as SQLite does by default (`synchronous` FULL: each commit syncs the
// -wal file before it shows), on the disk as it is or on one whose sync takes 200 ms (a busy
// disk: the connection's files go through a layer that waits that long before each sync).
//
//   ScriptConnection script(f.HivePath(), ScriptCommit::SlowSync);
//   script.SetText(key, "MoveKey", "1[1;1;-150;0;0]");   // returns once its commit shows
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;

namespace tolvane::e2e {

enum class ScriptCommit { Full, SlowSync };

class ScriptConnection {
public:
    ScriptConnection(const std::filesystem::path& hive, ScriptCommit commit);
    ~ScriptConnection();
    ScriptConnection(const ScriptConnection&) = delete;
    ScriptConnection& operator=(const ScriptConnection&) = delete;

    bool Open() const { return db_ != nullptr; }
    // An existing value of the key (path as the program writes it) replaced, in one commit.
    // False when the value does not exist or the write failed.
    bool SetText(const std::string& key, const std::string& name, const std::string& text);
    bool SetInteger(const std::string& key, const std::string& name, int32_t value);
    // The value as now committed; nullopt when missing.
    std::optional<std::string> Text(const std::string& key, const std::string& name);
    std::optional<int32_t> Integer(const std::string& key, const std::string& name);

private:
    sqlite3* db_ = nullptr;
};

} // namespace tolvane::e2e
