#pragma once
// The real launcher: fork and exec of the argument vector, with no shell between. The program
// runs detached in a session of its own, in the current directory; a double fork leaves it to
// init, so nothing needs to wait for it and no zombie remains. A failed exec is reported back
// through a close-on-exec pipe, so Start knows whether the program really started.
#include "platform/process/Process.h"

namespace tolvane {

class PosixLauncher : public ProcessLauncher {
public:
    bool Start(const std::vector<std::string>& argv, std::string* error) override;
};

} // namespace tolvane
