#pragma once
// restart.ahk: run by the interpreter, it tells the running instance to quit (its `quit`
// value), reads the program's path from the key set's `path` value and starts it again.
#include "core/WorkDir.h"

#include <string>

namespace tolvane {

inline constexpr const char* RestartScriptName = "restart.ahk";

// The script's three lines, each ending in CR LF; the key-set name escaped for the
// interpreter (an ordinary name stands as it is, blanks included).
std::string RestartScriptText(const std::string& keySetName);

// Creates restart.ahk in the work directory start-up made, new (never through a link, never
// over a file already there). Throws KeyFileError with start-up's message when it cannot be
// created.
void WriteRestartScript(const WorkDirHandle& workDir, const std::string& keySetName);

} // namespace tolvane
