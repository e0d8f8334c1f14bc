// libFuzzer target: any script text parses to a program or an error, never a crash; the Send
// syntax likewise.
#include "ScriptParser.h"
#include "SendSyntax.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    tolvane::ahk::ParseResult r = tolvane::ahk::ParseScript(text);
    if (r.program) {
        const auto& st = r.program->statements;
        for (const auto& s : st)
            if (s.target > static_cast<int>(st.size()))
                __builtin_trap();
    }
    tolvane::ahk::ParseSendKeys(text);
    return 0;
}
