#pragma once
// Finding a file whose name a key set made on Windows gives in another letter case: such a
// system ignores case, so a key file may say "1 Pictures\Red.PNG" for "1 pictures/red.png".
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// Whether something of that name exists, a link included, even one that leads nowhere.
bool EntryExists(const std::filesystem::path& path);

// The entry of `dir` ("." when empty) whose name equals `name` without regard to ASCII letter
// case; the smallest such name when several do, so the choice does not depend on the order
// the directory lists them in. Nullopt when none does or the directory cannot be read.
// `alsoSame`, when given, names further entries that count as `name` (another spelling of the
// same letters).
using EntryAlsoSame = std::function<bool(const std::string& entry, const std::string& name)>;
std::optional<std::string> MatchEntryIgnoringCase(const std::filesystem::path& dir,
                                                  const std::string& name,
                                                  const EntryAlsoSame& alsoSame = {});

// `base` followed by `parts`, where each part that does not exist as written (a link counts,
// even a dangling one) is replaced by the entry of its folder that matches it without regard
// to case. From the first part that matches nothing the rest is kept as written, so a file
// about to be made gets the folder found and its own name.
std::filesystem::path MatchPathCase(const std::filesystem::path& base,
                                    const std::vector<std::string>& parts,
                                    const EntryAlsoSame& alsoSame = {});

} // namespace tolvane
