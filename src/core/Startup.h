#pragma once
// The main window's creation: the key file next to the program becomes a running key set.
// It finds and checks the key file, names the key set, loads the idle pictures, wipes and
// makes the work directory, reads the settings and publishes the window boxes, finds the
// script interpreter, reads every key record into the key table and the scene, loads the
// start sound, writes the registry defaults and restart.ahk, and starts the start script.
//
// A failure shows its message (if it has one), waits its pause, closes the main window (its
// close handler runs) and ends start-up; the program then ends without running its event loop.
#include "core/ScriptLauncher.h"
#include "core/Settings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

class MainScene;
class TForm1;

// The start-up progress the main window's progress bar shows: 100 once start-up has read the
// settings, lowered by 10 on each tick of the progress timer.
extern int StartupProgress;

inline constexpr const char* MainCaptionPrefix = "Tolvane 1.0            -              ";
inline constexpr const char* IdleShowPicture = "IdleShow.png";
inline constexpr const char* IdleHidePicture = "IdleHide.png";
inline constexpr const char* StartSoundFile = "2 sounds\\intro.wav";
inline constexpr const char* InterpreterFileName = "tolvane-ahk";

inline constexpr const char* MsgNotATolvaneProg =
    "error, in prog, or this is not a tolvane prog. or look in the first line it must be <qb - "
    "Tolvane 1.0>";
inline constexpr const char* MsgInProg = "error, in prog.";
inline constexpr const char* MsgIdlePicture = "error, did not find idle picture file";
inline constexpr const char* MsgNoInterpreter = "error, in prog did not find AutoHotkey.exe file";
inline constexpr const char* MsgStartSound =
    "error, in prog, or did not find [2 sounds\\intro.wav] sound file";

inline constexpr double StartupErrorPause = 5;

// What the creation needs beyond the main window. The program entry fills it from the real
// platform; tests put in their own.
struct StartupLinks {
    // The program's path as started (argv[0]); it names the key file and the key set.
    std::string argv0;
    // The fixed places searched for the interpreter, in order, before key-file line 12.
    std::vector<std::filesystem::path> interpreterLocations;
    // The screen position words and the registry defaults use.
    ScreenInfo screen;
};

// The fixed interpreter places of a program at `programPath`: "tolvane-ahk" in its folder,
// then where the build installs it.
std::vector<std::filesystem::path> DefaultInterpreterLocations(const std::string& programPath);

struct FoundInterpreter {
    std::string text;           // as the key file keeps it (line 12's text, or the path)
    std::filesystem::path path; // the file to start
};

// The first of `locations` that is a file, else key-file line 12 when it names a file
// (resolved against `startDir`), else nullopt. `line12` is asked only when needed; it throws
// when the key file has no line 12.
std::optional<FoundInterpreter> FindInterpreter(const std::vector<std::filesystem::path>& locations,
                                                const std::function<std::string()>& line12,
                                                const std::filesystem::path& startDir);

// `TForm1.FormCreate`, on the main window and its fixed scene (the keys go under
// GLDummyCube1, their sounds into GLSoundLibrary1). Returns true when start-up ended normally;
// false after a failure, once the message was shown, the pause waited and the main window
// closed.
bool FormCreate(TForm1& form, MainScene& scene, const StartupLinks& links);

// `TForm1.FormClose`: the running scripts get the quit hotkey, then `quit` and `restart` := 0
// under the key set's key (nothing while the key set has no name yet).
void FormClose(TForm1& form);

// Where the running key set's scripts are and what runs ".ahk" files, as start-up found them.
const ScriptPlace& KeySetScriptPlace();

} // namespace tolvane
