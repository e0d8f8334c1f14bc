#pragma once
// Saving the text editor's key-file text and restarting the key set, and "Create new Quibs",
// which appends copies of a key range before saving. The key file is never left half written:
// the text goes to a temporary file beside it, which then replaces it in one rename.
#include "core/ScriptLauncher.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tolvane {

class TForm1;
class TForm3;
class TForm7;
namespace scene {
class Camera;
}
struct ScreenInfo;

// Replaces `path` with `text`: written to a temporary file in the same folder, flushed to the
// disk, the previous file kept as `path` + ".bak", then renamed over `path`. Returns the
// message to show ("error, the key file could not be saved: ...") when it fails; the old file
// is then untouched and no temporary file is left behind.
std::optional<std::string> SaveKeyFileText(const std::filesystem::path& path,
                                           const std::string& text);

// The backup name of a key file: the file name plus ".bak".
std::filesystem::path KeyFileBackupPath(const std::filesystem::path& path);

struct SaveRestartContext {
    std::string keySetName;
    std::filesystem::path keyFilePath;
    ScriptPlace place; // the work directory and the interpreter, for restart.ahk
};

// The context of the running key set: its name, the key file and the work directory and
// interpreter found at start-up, as real paths. Throws ScriptStartError when one of them
// names no usable place.
SaveRestartContext SaveContextOf(const TForm1& form1);

// "Save and Restart prog": refuses a text the reader would refuse (a short header, a record
// without its end, no end record) with "error, not saved: ..." before anything else; then
// sends the scripts' suspend and quit hotkeys, saves `memoText` when it is not empty (every
// line followed by CR LF, as the memo gives it), then starts the restart script; the program
// ends through the quit value the script sets. A failed save or start shows its message and
// starts nothing. Returns whether the restart was started.
bool SaveAndRestart(const SaveRestartContext& context, const std::string& memoText);

// `TForm3.Button2Click`: SaveAndRestart with the text editor's memo.
bool SaveAndRestart(const SaveRestartContext& context, TForm7& editor);
// The same on the running key set (SaveContextOf); a context that cannot be made shows its
// message and nothing is saved.
bool SaveAndRestart(const TForm1& form1, TForm7& editor);

// `TForm3.Button11Click`: "Create new Quibs" – copies, regenerate, save and restart. A range
// the writer would refuse stops the chain before anything is written.
bool CreateNewKeys(const SaveRestartContext& context, TForm3& design, TForm7& editor,
                   const scene::Camera& camera, const ScreenInfo& screen);

} // namespace tolvane
