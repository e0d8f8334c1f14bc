#pragma once
// What `tolvane --help` prints: the program takes no arguments, and a user who asks needs to
// know where its key file is looked for (beside the program, named after it) before anything
// else.
#include <string>
#include <vector>

namespace tolvane {

// Whether the arguments after the program's name ask for the usage ("--help" or "-h").
bool AsksForUsage(const std::vector<std::string>& arguments);

// The usage text for the program at `programPath` (absolute, as ProgramPath gives it).
std::string UsageText(const std::string& programPath);

} // namespace tolvane
