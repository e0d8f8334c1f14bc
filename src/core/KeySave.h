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
// is then untouched and no temporary file is left behind. A key file the user may not write,
// or one in a folder the user may not write into, is refused before anything is written (for
// the superuser: one without any write bit).
std::optional<std::string> SaveKeyFileText(const std::filesystem::path& path,
                                           const std::string& text);

// A save killed half way leaves its temporary file "<key file>.saving-<pid>" beside the file it
// replaces. Removes those whose process is gone: only a regular file of the user's, named
// exactly so (the key file's name, ".saving-" and a process id as a process writes it), whose
// process is not running (one still running may be saving now). Start-up and every save call
// it; nothing is reported.
void RemoveDeadSaveTemporaries(const std::filesystem::path& keyFile);

// The save's check: why the restart would refuse `text` as its key file ("error, not saved:
// ..."), or nothing. Text it would refuse is not saved, so that a slip in an editor never
// leaves a key set that cannot start.
std::optional<std::string> KeyFileTextRefusal(const std::string& text);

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

// Saving a text and restarting, without a message: refuses a text that start-up would refuse
// (KeyFileTextRefusal; an empty text among them) and a key file the user may not write before
// anything else; then sends the scripts' suspend hotkey and their quit hotkey (once), saves
// `memoText` (every line followed by CR LF, as the memo gives it), then starts the restart
// script; the program ends through the quit value the script sets. Returns the message to show
// when it stopped ("error, ..."): a refused or failed save or start starts nothing after it,
// so a restart never follows a save that did not happen. Nothing: the restart was started.
std::optional<std::string> SaveTextAndRestart(const SaveRestartContext& context,
                                              const std::string& memoText);

// The one road from the live key set to a restart on the saved file, shared by the design
// window's "Create new Quibs" and the command editor's "Reload Save and Restart prog": the
// writer regenerates the key-file text into the editor's memo (left as it was when the writer
// fails), and the memo is saved and the program restarted as SaveTextAndRestart does. Shows
// nothing: returns the message to show when it stopped, nothing when the restart was started.
// When the writer could not write the settings, the design window has been closed.
std::optional<std::string> ReloadSaveAndRestart(const SaveRestartContext& context, TForm3& design,
                                                TForm7& editor, const scene::Camera& camera,
                                                const ScreenInfo& screen);
// The same on the running key set (SaveContextOf).
std::optional<std::string> ReloadSaveAndRestart(const TForm1& form1, TForm3& design, TForm7& editor,
                                                const scene::Camera& camera,
                                                const ScreenInfo& screen);

// SaveTextAndRestart, showing its message. Returns whether the restart was started.
bool SaveAndRestart(const SaveRestartContext& context, const std::string& memoText);

// SaveAndRestart with the text editor's memo.
bool SaveAndRestart(const SaveRestartContext& context, TForm7& editor);
// The same on the running key set (SaveContextOf); a context that cannot be made shows its
// message and nothing is saved.
bool SaveAndRestart(const TForm1& form1, TForm7& editor);

// `TForm3.Button2Click`: "Save and Restart prog". The text editor's memo is saved and the
// program restarted (SaveAndRestart); an empty memo ("Reload" not pressed, or the text cleared)
// is first filled as "Reload" fills it (ReloadSaveAndRestart), so that the design work of the
// running key set is saved rather than thrown away by a restart on the old file. Shows the
// message of a step that stopped it; returns whether the restart was started.
bool SaveDesignAndRestart(const SaveRestartContext& context, TForm3& design, TForm7& editor,
                          const scene::Camera& camera, const ScreenInfo& screen);

// `TForm3.Button11Click`: "Create new Quibs" – copies, regenerate, save and restart, showing
// the message of a step that stopped it. A range the writer would refuse stops the chain
// before anything is written.
bool CreateNewKeys(const SaveRestartContext& context, TForm3& design, TForm7& editor,
                   const scene::Camera& camera, const ScreenInfo& screen);

} // namespace tolvane
