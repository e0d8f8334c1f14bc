#pragma once
// Runs a parsed script: the auto-execute section from the top, then hotkey bodies on demand.
// Registry commands go to the program's registry store; everything else through ScriptHost.
// A failing command sets ErrorLevel and the script goes on, as the language does.
#include "ScriptHost.h"
#include "ScriptParser.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tolvane::ahk {

class Interpreter {
public:
    // `scriptPath` names the script in message boxes and A_Script* variables; `args` are the
    // script's own command-line arguments (%1%, %2%, ...).
    Interpreter(Program program, ScriptHost& host, std::string scriptPath,
                std::vector<std::string> args = {});
    ~Interpreter();

    // Runs from the first line to the first Return, hotkey label, ExitApp or the end.
    void RunAutoExecute();
    // Runs the body of hotkey `index` (ignored while suspended unless the hotkey is exempt).
    void RunHotkey(int index);

    bool Exited() const { return exited_; }
    int ExitCode() const { return exitCode_; }
    bool Suspended() const { return suspended_; }
    // True when the script must keep running after its auto-execute section.
    bool StaysRunning() const { return !program_.hotkeys.empty() || program_.persistent; }
    const Program& program() const { return program_; }

    std::string Variable(const std::string& name);
    void SetVariable(const std::string& name, const std::string& value);

    // Keys a Send left down ({Ctrl down} without its up) are released when the script ends.
    void ReleaseHeldKeys();

private:
    void runFrom(int pc, bool autoExecute);
    // Returns false when the thread ends (Return, ExitApp).
    bool command(const Statement& st);
    std::string expand(const std::string& raw);
    bool windowActive(const std::string& title);
    void regWrite(const std::vector<std::string>& a);
    void regRead(const std::vector<std::string>& a);
    void regDelete(const std::vector<std::string>& a);
    void run(const std::string& target);
    void send(const std::string& text, bool raw);
    void key(uint8_t vk, bool down);
    void setErrorLevel(const std::string& v) { SetVariable("ErrorLevel", v); }

    Program program_;
    ScriptHost& host_;
    std::string scriptPath_;
    std::map<std::string, std::string> vars_; // lower-case names
    std::map<std::string, std::vector<std::string>> groups_;
    std::set<uint8_t> held_;
    std::set<int> running_; // hotkeys whose body runs now
    bool exited_ = false;
    int exitCode_ = 0;
    bool suspended_ = false;
};

// Argument vector of a Run target: double quotes group, blanks separate; a target that names
// an existing file as a whole (blanks included) is that file alone.
std::vector<std::string> SplitCommandLine(const std::string& target);

} // namespace tolvane::ahk
