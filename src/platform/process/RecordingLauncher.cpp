/*
 * Records each argument vector before answering, then fails or succeeds by the fail flag.
 */
#include "platform/process/RecordingLauncher.h"

namespace tolvane {

bool RecordingLauncher::Start(const std::vector<std::string>& argv, std::string* error) {
    started.push_back(argv);
    if (!fail)
        return true;
    if (error)
        *error = failText;
    return false;
}

} // namespace tolvane
