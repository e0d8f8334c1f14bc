#pragma once
// The settings line the in-process fixtures load: a plain key set with its expanded box at
// 100,50 300x200 and its collapsed box at 10,10 40x40; auto-hide, idle mode, always-on-top and
// borderless off; taskbar button, menu, axis, hint, following the pointer and the pinned menu
// on; camera 0, 300, 1000; volume 5; zoom 100. A fixture changes the values its tests are
// about, by name.
#include "core/Settings.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {

inline std::vector<std::string>
PlainSettingsLine(std::initializer_list<std::pair<Setting, std::string>> changes = {}) {
    std::vector<std::string> line = {"100", "50", "300", "200", "255", "0",   "10",  "10",   "40",
                                     "40",  "",   "0",   "1",   "0",   "0",   "300", "1000", "0",
                                     "1",   "1",  "0",   "5",   "1",   "100", "1",   "1"};
    for (const auto& [setting, value] : changes)
        line[static_cast<int>(setting) - 1] = value;
    return line;
}

} // namespace tolvane::test
