#include "core/RegistryPath.h"

#include "platform/files/AsciiCase.h"

#include <cstring>

namespace tolvane {
namespace {

bool sameAt(const std::string& text, size_t at, const std::string& what) {
    if (what.size() > text.size() - at)
        return false;
    for (size_t i = 0; i < what.size(); ++i)
        if (AsciiLower(text[at + i]) != AsciiLower(what[i]))
            return false;
    return true;
}

// What may follow a key-set name in a path: a sub-key, the value list of a script command, a
// blank before further words, the end of a quoted argument, or the end of the line.
bool endsName(const std::string& text, size_t at) {
    return at == text.size() || std::strchr("\\, \t\"\r\n", text[at]) != nullptr;
}

} // namespace

std::string KeySetKey(const std::string& keySetName) {
    return std::string(GlobalKey) + "\\" + keySetName;
}

std::string RetargetKeySetPaths(const std::string& text, const std::string& oldName,
                                const std::string& newName) {
    if (oldName.empty())
        return text;
    const std::string prefix = KeySetKey("");
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t nameAt = at + prefix.size();
        if (sameAt(text, at, prefix) && sameAt(text, nameAt, oldName) &&
            endsName(text, nameAt + oldName.size())) {
            out.append(text, at, prefix.size());
            out += newName;
            at = nameAt + oldName.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

} // namespace tolvane
