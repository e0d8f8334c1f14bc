#pragma once
// The one root the store holds, HKEY_CURRENT_USER, by the names scripts and the registry tool
// give it: "HKEY_CURRENT_USER" or "HKCU", in any letter case.
#include "platform/files/AsciiCase.h"

#include <string>
#include <string_view>

namespace tolvane {

inline bool IsCurrentUserRoot(std::string_view name) {
    const std::string lower = AsciiLower(name);
    return lower == "hkcu" || lower == "hkey_current_user";
}

} // namespace tolvane
