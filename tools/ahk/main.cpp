// tolvane-ahk SCRIPT [ARGS...]: runs a key script (--help and --version say what it is). A script
// with a line outside the language this interpreter knows is refused as a whole (exit status 2)
// before any line runs, and so is a script that is no regular file or is larger than any
// script needs to be. A refusal is one line on stderr and, on a desktop, a message box titled
// with the script's name: a key script is started by a click, where nobody reads stderr.
#include "Interpreter.h"
#include "LazyHost.h"
#include "ScriptParser.h"

#include "platform/files/KeySetFile.h"
#include "platform/report/Report.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace tolvane::ahk;

namespace {

// Scripts are a few kilobytes; the limit only keeps a wrong file from filling the memory.
constexpr std::uintmax_t ScriptFileLimit = 16u * 1024u * 1024u;

const char* whyNotRead(tolvane::FileReadStatus status) {
    switch (status) {
    case tolvane::FileReadStatus::NotAFile:
        return "the script is not a regular file";
    case tolvane::FileReadStatus::TooLarge:
        return "the script is larger than 16 MB";
    default:
        return "cannot read the script";
    }
}

// A desktop to show a box on: without one, stderr says it all.
bool desktopNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

// A script refused before its first line: `logLine` on stderr, and where a desktop is, a box
// titled with the script's name that says what is wrong (`what`, "error, ...") and that nothing
// of the script ran. Returns the exit status of a refused script.
int refuse(const std::string& path, const std::string& logLine, const std::string& what) {
    tolvane::ReportOnStderr(logLine);
    if (desktopNamed()) {
        LazyHost host;
        host.Message(std::filesystem::path(path).filename().string(),
                     what + "\nnothing of " + path + " ran");
    }
    return 2;
}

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
    const tolvane::FileBytes file = tolvane::ReadRegularFile(path, ScriptFileLimit);
    if (!file.ok()) {
        const std::string what = std::string("error, ") + whyNotRead(file.status);
        return refuse(path, path + ": " + what, what);
    }
    ParseResult parsed = ParseScript(file.bytes);
    if (parsed.error) {
        const ParseError& e = *parsed.error;
        return refuse(path, FormatParseError(path, e),
                      "error, line " + std::to_string(e.line) + ": " + e.reason + ": " + e.command);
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
            tolvane::ReportOnStderr(path + ": error, " + error);
            return 1;
        }
    }
    script.RunAutoExecute();
    if (!script.Exited() && script.StaysRunning())
        host.RunUntil([&] { return script.Exited(); });
    script.ReleaseHeldKeys();
    return script.ExitCode();
}
