#pragma once
// The folders the work directory lies in. Its scripts are started by their path, as this user:
// whoever may rename or replace a folder on that path can put a folder of their own in the work
// directory's place and have their script run. So every folder on the way must be this user's or
// root's, and one that everyone may write into must be sticky (as /tmp is), where no one may
// rename another's entry. A folder of the user's own that the group may write into stays allowed:
// many users work with that umask.
#include <filesystem>
#include <optional>
#include <string>

namespace tolvane {

// Why `folder` (absolute) or a folder above it cannot be trusted to hold the work directory,
// naming that folder and its owner, or nullopt when every one can. Checked are the folders the
// system passes through to reach it: each folder of the path and, for a link on the way, each
// folder of where the link leads. The walk ends at the first name that does not exist yet: what
// is below it is made by this start.
std::optional<std::string> UntrustedFolder(const std::filesystem::path& folder);

} // namespace tolvane
