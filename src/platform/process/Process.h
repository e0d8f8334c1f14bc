#pragma once
// Starting programs: always from an argument vector, never through a shell, never awaited.
// Children are reaped so none remain as zombies.
#include <memory>
#include <string>
#include <vector>

namespace tolvane {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts argv[0] (a path; no PATH search when it holds a "/") with its arguments, detached,
    // in the current directory. False with `error` set when it could not be started.
    virtual bool Start(const std::vector<std::string>& argv, std::string* error) = 0;
};

// The launcher in use; by default the real one. Tests install a recording launcher.
void SetProcessLauncher(std::shared_ptr<ProcessLauncher> launcher);
ProcessLauncher& GetProcessLauncher();

// Convenience over GetProcessLauncher().Start.
bool StartProcess(const std::vector<std::string>& argv, std::string* error = nullptr);

} // namespace tolvane
