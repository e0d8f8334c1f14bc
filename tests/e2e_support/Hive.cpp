/*
 * Each accessor first calls Use(), which points the process-wide registry store at this hive's
 * file and reopens it, then hands the call to the matching Reg* function under HKEY_CURRENT_USER.
 * Since the store is chosen through an environment variable, the hive used last decides where any
 * later registry call in the test process goes.
 */
#include "e2e_support/Hive.h"

#include <cstdlib>

namespace tolvane::e2e {

// setenv's last argument 1 overwrites an earlier value, and the reopen makes later reads see what
// the program has written to the file since.
void Hive::Use() const {
    setenv("TOLVANE_REGISTRY", file_.c_str(), 1);
    RegReopen();
}

// std::nullopt when the query fails, so an absent value can be told apart from a present empty
// one.
std::optional<RegValue> Hive::Value(const std::string& key, const std::string& name) const {
    Use();
    RegValue v;
    if (!RegQueryValue(key, name, v, HKEY_CURRENT_USER))
        return std::nullopt;
    return v;
}

std::string Hive::String(const std::string& key, const std::string& name) const {
    Use();
    return RegReadString(key, name, HKEY_CURRENT_USER);
}

int32_t Hive::Integer(const std::string& key, const std::string& name) const {
    Use();
    return RegReadInteger(key, name, HKEY_CURRENT_USER);
}

std::vector<RegValue> Hive::Values(const std::string& key) const {
    Use();
    return RegListValues(key, HKEY_CURRENT_USER);
}

std::vector<std::string> Hive::SubKeys(const std::string& key) const {
    Use();
    return RegListSubKeys(key, HKEY_CURRENT_USER);
}

void Hive::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    Use();
    RegWriteString(key, name, value, HKEY_CURRENT_USER);
}

void Hive::WriteInteger(const std::string& key, const std::string& name, int32_t value) {
    Use();
    RegWriteInteger(key, name, value, HKEY_CURRENT_USER);
}

// For example "Cam" gives "software\qtolvane 1.0\Cam".
std::string Hive::KeySetKey(const std::string& keySetName) {
    return std::string(GlobalKey()) + "\\" + keySetName;
}

} // namespace tolvane::e2e
