/*
 * Builds restart.ahk's text from the key-set name and writes it into the work directory as a new
 * file. Each failure becomes a KeyFileError that names the path.
 */
#include "core/RestartScript.h"

#include "core/KeyRecordParser.h"
#include "core/RegistryPath.h"
#include "core/ScriptEscape.h"

#include <optional>

namespace tolvane {

std::string RestartScriptText(const std::string& keySetName) {
    // The name is escaped before KeySetKey joins it in, so a comma in the name cannot split the
    // RegWrite or RegRead arguments.
    const std::string key = KeySetKey(EscapeScriptText(keySetName));
    return "RegWrite, REG_DWORD, HKEY_CURRENT_USER, " + key + ",quit,1 ;quit prog\r\n" +
           "RegRead, OutputVar, HKEY_CURRENT_USER," + key + ",path ;restart prog\r\n" +
           "run %OutputVar%\r\n";
}

void WriteRestartScript(const WorkDirHandle& workDir, const std::string& keySetName) {
    const std::filesystem::path path = workDir.Path() / RestartScriptName;
    if (!workDir.IsOpen())
        throw KeyFileError(MsgRecordsFailed, "no work directory for " + path.string());
    // CreateWorkFile returns a reason only when it fails.
    if (std::optional<std::string> why =
            CreateWorkFile(workDir, RestartScriptName, RestartScriptText(keySetName), 0600))
        throw KeyFileError(MsgRecordsFailed, "cannot write " + path.string() + ": " + *why);
}

} // namespace tolvane
