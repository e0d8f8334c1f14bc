#pragma once
// Text placed into a script line the program generates must not change the line's meaning:
// in the interpreter's commands "," separates arguments, "%" names a variable, ";" after a
// blank starts a comment and "`" is the escape character. Each gets a "`" before it; any
// other text comes out unchanged.
#include <string>

namespace tolvane {

std::string EscapeScriptText(const std::string& text);

} // namespace tolvane
