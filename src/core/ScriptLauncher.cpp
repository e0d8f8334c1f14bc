#include "core/ScriptLauncher.h"

#include "core/CommandValues.h"
#include "core/RegistryDefaults.h"
#include "core/RegistryNames.h"
#include "core/RestartScript.h"
#include "core/ScriptHotkeys.h"
#include "platform/process/Process.h"
#include "platform/registry/RegStore.h"
#include "platform/report/Report.h"

namespace tolvane {
namespace {

// Without a work directory a script name would be looked up on PATH: never start that.
void requireWorkDir(const ScriptPlace& place) {
    if (place.workDir.empty())
        throw ScriptStartError("no work directory to start scripts from");
}

void start(const std::vector<std::string>& argv) {
    std::string error;
    if (!StartProcess(argv, &error))
        throw ScriptStartError("cannot start " + argv.front() + (error.empty() ? "" : ": ") +
                               error);
}

} // namespace

std::vector<std::string> ScriptCommand(const ScriptPlace& place, const std::string& baseName,
                                       const std::string& ext) {
    std::string script = (place.workDir / (baseName + ext)).string();
    if (ext == ".ahk")
        return {place.interpreter, script};
    return {script};
}

void RunScript(const ScriptPlace& place, const std::string& baseName, const std::string& ext) {
    requireWorkDir(place);
    start(ScriptCommand(place, baseName, ext));
}

void RestartProgram(const ScriptPlace& place, const std::string& keySetName) {
    requireWorkDir(place);
    SendQuitHotkey(KeySetKey(keySetName));
    StartRestartScript(place);
}

void StartRestartScript(const ScriptPlace& place) {
    requireWorkDir(place);
    start({place.interpreter, (place.workDir / RestartScriptName).string()});
}

void QuitScriptsOnClose(const std::string& keySetName) {
    if (keySetName.empty())
        return;
    // Without a hive there is no quit hotkey to read (the read's fallback text would be typed
    // as keys) and nothing to reset; start-up has said why already.
    if (std::string why; !RegOpenHive(&why)) {
        ReportOnStderr("tolvane: quit and restart not reset: " + why);
        return;
    }
    try {
        SendQuitHotkey(KeySetKey(keySetName));
    } catch (const std::exception& e) {
        // A quit value left at 1 would make the next start quit at once.
        ReportOnStderr(std::string("tolvane: quit hotkey not sent: ") + e.what());
    }
    const std::string key = KeySetKey(keySetName);
    RegWriteInteger(key, regvalue::Quit, TriggerIdle, HKEY_CURRENT_USER);
    RegWriteInteger(key, regvalue::Restart, TriggerIdle, HKEY_CURRENT_USER);
}

} // namespace tolvane
