#pragma once
// A launcher that starts nothing and records every argument vector it is given, for tests.
#include "platform/process/Process.h"

#include <string>
#include <vector>

namespace tolvane {

class RecordingLauncher : public ProcessLauncher {
public:
    bool Start(const std::vector<std::string>& argv, std::string* error) override;

    // Every call, in order, also the ones told to fail.
    std::vector<std::vector<std::string>> started;
    // When set, Start returns false with this error text.
    bool fail = false;
    std::string failText = "No such file or directory";
};

} // namespace tolvane
