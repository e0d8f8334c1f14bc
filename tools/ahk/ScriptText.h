#pragma once
// How a script file's bytes become the text that is parsed and run. The program's texts are
// Latin-1, one byte a character: its key file, the registry values it shows, its message boxes,
// and the scripts it writes from the key file. So a script is read as Latin-1, unless it begins
// with the UTF-8 byte-order mark that editors write to say "this is UTF-8": then it is read as
// UTF-8 and carried on in Latin-1, and a character Latin-1 has no byte for (or bytes that are
// no UTF-8) refuse the script, naming the line, before anything runs.
#include "ScriptParser.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::ahk {

struct ScriptText {
    std::string text; // Latin-1, without the mark
    std::optional<ParseError> error;
};

ScriptText ScriptTextFromBytes(std::string_view bytes);

} // namespace tolvane::ahk
