// Stand-in for the registry store while its SQLite implementation is not in this tree: the same
// functions over a map, enough for the interpreter's tests. Removed once the store is here.
#include "platform/registry/RegStore.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace tolvane {
namespace {

// Key paths and value names are matched case-insensitively, so "Software\T" and "software\t" are
// one key.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One function-local map for the process, key path to value name to value; the root argument is
// ignored throughout, so all roots share it.
std::map<std::string, std::map<std::string, RegValue>>& keys() {
    static std::map<std::string, std::map<std::string, RegValue>> k;
    return k;
}

} // namespace

int32_t RegReadInteger(const std::string& k, const std::string& v, RegRoot r) {
    RegValue out;
    // A missing value or one that is not a Dword reads as 99999.
    return RegQueryValue(k, v, out, r) && out.type == RegType::Dword
               ? static_cast<int32_t>(out.dword)
               : 99999;
}
void RegWriteInteger(const std::string& k, const std::string& v, int32_t value, RegRoot r) {
    RegValue x;
    x.name = v;
    x.type = RegType::Dword;
    x.dword = static_cast<uint32_t>(value);
    RegWriteValue(k, x, r);
}
std::string RegReadString(const std::string& k, const std::string& v, RegRoot r) {
    RegValue out;
    if (!RegQueryValue(k, v, out, r))
        return "";
    // A Dword read as text gives "99999"; a missing value gives "".
    return out.type == RegType::Dword ? "99999" : out.text;
}
void RegWriteString(const std::string& k, const std::string& v, const std::string& s, RegRoot r) {
    RegValue x;
    x.name = v;
    x.text = s;
    RegWriteValue(k, x, r);
}
bool RegKeyExists(const std::string& k, RegRoot) {
    return keys().count(lower(k)) > 0;
}
bool RegQueryValue(const std::string& k, const std::string& v, RegValue& out, RegRoot) {
    auto it = keys().find(lower(k));
    if (it == keys().end())
        return false;
    auto jt = it->second.find(lower(v));
    if (jt == it->second.end())
        return false;
    out = jt->second;
    return true;
}
void RegWriteValue(const std::string& k, const RegValue& v, RegRoot) {
    std::string path = lower(k);
    // Every parent key is created too, e.g. "a\b\c" also makes "a" and "a\b", so RegKeyExists is
    // true for them.
    for (size_t p = path.find('\\'); p != std::string::npos; p = path.find('\\', p + 1))
        keys()[path.substr(0, p)];
    keys()[path][lower(v.name)] = v;
}
bool RegDeleteValue(const std::string& k, const std::string& v, RegRoot) {
    auto it = keys().find(lower(k));
    return it != keys().end() && it->second.erase(lower(v)) > 0;
}
bool RegDeleteKey(const std::string& k, RegRoot) {
    std::string path = lower(k);
    bool found = false;
    for (auto it = keys().begin(); it != keys().end();) {
        // Removes the key and each descendant; matching on path plus a backslash spares siblings
        // such as "a\bc" when "a\b" is deleted.
        if (it->first == path || it->first.rfind(path + "\\", 0) == 0) {
            it = keys().erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}
std::vector<RegValue> RegListValues(const std::string&, RegRoot) {
    return {};
}
std::vector<std::string> RegListSubKeys(const std::string&, RegRoot) {
    return {};
}
RegBatch::RegBatch() = default;
RegBatch::~RegBatch() = default;
std::string RegHivePath() {
    return "";
}
void RegReopen() {
    // Emptying the map gives each test that reopens the store a hive with no earlier keys.
    keys().clear();
}

} // namespace tolvane
