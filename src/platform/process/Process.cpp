/*
 * Keeps one launcher for the whole process in a function-local static and sends every start
 * request to it. A POSIX launcher is created on first use unless one was installed.
 */
#include "platform/process/Process.h"

#include "platform/process/PosixLauncher.h"

namespace tolvane {
namespace {

std::shared_ptr<ProcessLauncher>& currentLauncher() {
    static std::shared_ptr<ProcessLauncher> launcher;
    return launcher;
}

} // namespace

void SetProcessLauncher(std::shared_ptr<ProcessLauncher> launcher) {
    currentLauncher() = std::move(launcher);
}

ProcessLauncher& GetProcessLauncher() {
    // An installed launcher, including a test's, is kept; only an empty slot gets the default.
    if (!currentLauncher())
        currentLauncher() = std::make_shared<PosixLauncher>();
    return *currentLauncher();
}

bool StartProcess(const std::vector<std::string>& argv, std::string* error) {
    return GetProcessLauncher().Start(argv, error);
}

} // namespace tolvane
