#pragma once
// Starting key scripts and restarting the program. Scripts run as children of their own,
// never awaited: a ".ahk" script (exactly this extension) through the interpreter, any other
// file as a program itself. The scripts quit on the key set's quit hotkey, which the program
// sends before a restart and whenever its main window closes.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane {

// A child process that could not be started; what() says why. Each caller has its own rule
// for telling the user.
class ScriptStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where scripts are found and what runs ".ahk" files: the work directory and the interpreter
// as the file system names them.
struct ScriptPlace {
    std::filesystem::path workDir;
    std::string interpreter;
};

// The argument vector RunScript starts: [interpreter, workDir/baseName+ext] when ext is
// ".ahk", [workDir/baseName+ext] otherwise.
std::vector<std::string> ScriptCommand(const ScriptPlace& place, const std::string& baseName,
                                       const std::string& ext);

// Starts workDir/baseName+ext without waiting. Throws ScriptStartError (also for an empty
// work directory, which would leave a bare script name to a PATH search).
void RunScript(const ScriptPlace& place, const std::string& baseName, const std::string& ext);

// Sends the key set's quit hotkey, then starts restart.ahk through the interpreter, without
// waiting. Throws ScriptStartError when it cannot be started.
void RestartProgram(const ScriptPlace& place, const std::string& keySetName);

// Starts restart.ahk through the interpreter, without waiting and without sending anything:
// for callers that have sent the quit hotkey themselves. Throws ScriptStartError.
void StartRestartScript(const ScriptPlace& place);

// The main window's part when it closes: send the quit hotkey to the running scripts, then
// `quit` := 0 and `restart` := 0 under the key set's key. Nothing is read or written while the
// key-set name is not known yet (a start-up that failed that early must not write into the
// global key), nor while the hive cannot be opened. A quit hotkey that cannot be sent does not
// keep the values from being reset.
void QuitScriptsOnClose(const std::string& keySetName);

} // namespace tolvane
