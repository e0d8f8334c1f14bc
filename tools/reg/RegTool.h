#pragma once
// tolvane-reg: the registry store from the command line, with the verbs and switches of the
// Windows `reg` command, for scripts and for people.
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvane {

// Runs one command (`args` without the program name); returns the exit status: 0 on success,
// 1 with one line on `err` otherwise.
int RunRegTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tolvane
