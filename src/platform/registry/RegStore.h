#pragma once
// The registry store: per-user hierarchical values shared by the program and the scripts it
// starts. Key paths use "\" between names; key and value names match without regard to case.
//
// The hive is an SQLite file: $TOLVANE_REGISTRY, or $XDG_DATA_HOME/tolvane/registry.sqlite3
// (~/.local/share/... when XDG_DATA_HOME is unset). It is opened by the first call and stays
// open; every call is its own short transaction, so each read sees what other processes have
// committed. A hive that cannot be opened makes reads give their failure fallback ("99999",
// 99999) and writes throw. A child made with fork() must not call the store before exec: it
// would share this process's connection.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane {

enum class RegRoot { CurrentUser };
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;

enum class RegType { Sz = 1, ExpandSz = 2, Dword = 4 };

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The four operations every subsystem uses. Reads never throw: a missing or unreadable integer
// reads 99999; a missing key or text value reads ""; a text value of another type reads "99999".
// Writes create every missing key and throw RegistryError on failure.
int32_t RegReadInteger(const std::string& keyPath, const std::string& valueName, RegRoot root);
void RegWriteInteger(const std::string& keyPath, const std::string& valueName, int32_t value,
                     RegRoot root);
std::string RegReadString(const std::string& keyPath, const std::string& valueName, RegRoot root);
void RegWriteString(const std::string& keyPath, const std::string& valueName,
                    const std::string& value, RegRoot root);

// What the registry tool, the interpreter and a few Parts need beyond the four operations.
struct RegValue {
    std::string name;
    RegType type = RegType::Sz;
    std::string text;   // Sz / ExpandSz
    uint32_t dword = 0; // Dword
};

bool RegKeyExists(const std::string& keyPath, RegRoot root);
// False when the value (or its key) is missing or cannot be read; `out.name` is the name as
// first written.
bool RegQueryValue(const std::string& keyPath, const std::string& valueName, RegValue& out,
                   RegRoot root);
void RegWriteValue(const std::string& keyPath, const RegValue& value, RegRoot root); // throws
bool RegDeleteValue(const std::string& keyPath, const std::string& valueName,
                    RegRoot root); // false: no such value; throws on failure
// The key and all below it; false: no such key; throws on failure (and for the root).
bool RegDeleteKey(const std::string& keyPath, RegRoot root);
void RegCreateKey(const std::string& keyPath, RegRoot root); // with its parents; throws
std::vector<RegValue> RegListValues(const std::string& keyPath, RegRoot root);     // write order
std::vector<std::string> RegListSubKeys(const std::string& keyPath, RegRoot root); // by name

// Groups many writes into one transaction (start-up writes thousands of values). Nests.
// The outermost batch commits when it ends; Commit() does it earlier and raises on failure
// (the destructor can only report a failed commit on stderr).
class RegBatch {
public:
    RegBatch();
    ~RegBatch();
    void Commit();
    RegBatch(const RegBatch&) = delete;
    RegBatch& operator=(const RegBatch&) = delete;
};

// The hive file in use: TOLVANE_REGISTRY or the XDG default.
std::string RegHivePath();
// Opens the hive now (it is otherwise opened by the first call). False with the reason.
bool RegOpenHive(std::string* error);
// A key path with its empty names dropped: "\a\\b\" becomes "a\b".
std::string RegNormalizeKeyPath(const std::string& keyPath);
// Closes the open hive so that the next call opens RegHivePath() afresh (tests that change
// TOLVANE_REGISTRY call it).
void RegReopen();

} // namespace tolvane
