#include "platform/files/CaseMatchedPath.h"

#include "platform/files/AsciiCase.h"

#include <system_error>

namespace fs = std::filesystem;

namespace tolvane {

bool EntryExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

std::optional<std::string> MatchEntryIgnoringCase(const fs::path& dir, const std::string& name,
                                                  const EntryAlsoSame& alsoSame) {
    std::error_code ec;
    std::optional<std::string> best;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if ((SameIgnoringAsciiCase(entry, name) || (alsoSame && alsoSame(entry, name))) &&
            (!best || entry < *best))
            best = std::move(entry);
    }
    return best;
}

fs::path MatchPathCase(const fs::path& base, const std::vector<std::string>& parts,
                       const EntryAlsoSame& alsoSame) {
    fs::path found = base;
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        if (EntryExists(found / parts[i])) {
            found /= parts[i];
            continue;
        }
        std::optional<std::string> match = MatchEntryIgnoringCase(found, parts[i], alsoSame);
        if (!match)
            break;
        found /= *match;
    }
    for (; i < parts.size(); ++i)
        found /= parts[i];
    return found;
}

} // namespace tolvane
