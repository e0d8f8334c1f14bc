#include "core/RestartScript.h"

#include "core/KeyRecordParser.h"
#include "core/RegistryPath.h"
#include "core/ScriptEscape.h"

#include <fstream>

namespace tolvane {

std::string RestartScriptText(const std::string& keySetName) {
    const std::string key = KeySetKey(EscapeScriptText(keySetName));
    return "RegWrite, REG_DWORD, HKEY_CURRENT_USER, " + key + ",quit,1 ;quit prog\r\n" +
           "RegRead, OutputVar, HKEY_CURRENT_USER," + key + ",path ;restart prog\r\n" +
           "run %OutputVar%\r\n";
}

void WriteRestartScript(const std::filesystem::path& workDir, const std::string& keySetName) {
    const std::filesystem::path path = workDir / RestartScriptName;
    if (workDir.empty())
        throw KeyFileError(MsgRecordsFailed, "no work directory for " + path.string());
    const std::string text = RestartScriptText(keySetName);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out)
        throw KeyFileError(MsgRecordsFailed, "cannot write " + path.string());
}

} // namespace tolvane
