// tolvane-ahk SCRIPT [ARGS...]: runs a key script (--help and --version say what it is). A script
// with a line outside the language this interpreter knows is refused as a whole (exit status 2)
// before any line runs.
#include "Interpreter.h"
#include "LazyHost.h"
#include "ScriptParser.h"

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace tolvane::ahk;

namespace {

const char* const kUsage =
    "usage: tolvane-ahk SCRIPT [ARGUMENTS...]\n"
    "       tolvane-ahk --help | --version\n"
    "\n"
    "Runs a Tolvane key script: the part of the AutoHotkey language that Tolvane's key sets use\n"
    "(registry commands, Send, Run, MsgBox, the clipboard, hotkeys, ...). A script with a line\n"
    "outside it is refused as a whole, naming the line, before any line runs.\n"
    "\n"
    "The registry is the hive named by TOLVANE_REGISTRY (by default\n"
    "$XDG_DATA_HOME/tolvane/registry.sqlite3).\n"
    "Exit status: the script's own (ExitApp), 2 when the script cannot be read or is refused.\n";

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const std::string path = argv[1];
    if (path == "--help" || path == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (path == "--version") {
        std::printf("tolvane-ahk %s\n", TOLVANE_VERSION);
        return 0;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: error, cannot read the script\n", path.c_str());
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParseResult parsed = ParseScript(text);
    if (parsed.error) {
        std::fprintf(stderr, "%s\n", FormatParseError(path, *parsed.error).c_str());
        return 2;
    }
    LazyHost host;
    Interpreter script(std::move(*parsed.program), host, path,
                       std::vector<std::string>(argv + 2, argv + argc));
    host.onHotkey = [&](int index) { script.RunHotkey(index); };
    host.finished = [&] { return script.Exited(); };
    // Hotkeys are live from the start, before the first line runs, as the language has it.
    if (!script.program().hotkeys.empty()) {
        std::string error;
        if (!host.GrabHotkeys(script.program().hotkeys, &error)) {
            std::fprintf(stderr, "%s: error, %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    script.RunAutoExecute();
    if (!script.Exited() && script.StaysRunning())
        host.RunUntil([&] { return script.Exited(); });
    script.ReleaseHeldKeys();
    return script.ExitCode();
}
