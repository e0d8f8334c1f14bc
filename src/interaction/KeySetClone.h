#pragma once
// "Create New" on the design window's create panel: makes a second, independent key set from
// the running one under a new name N, in a new folder N of the start folder. The folder gets
// the start folder's files, the trees "1 pictures" and "2 sounds", the key file N.txt (the
// running key set's text with its registry paths turned to N's key) and the program as N/N.
// Then the program quits; starting N/N starts the new key set.
//
// Every step is a checked file-system call. The first one that fails stops the clone: what
// this run made is removed again, one message says which step failed and where, and the
// program goes on as before. Nothing that existed is ever overwritten or removed.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tolvane {

class TForm3;
class TForm7;

// Longer names make paths and script lines that other tools cut short.
inline constexpr size_t MaxCloneNameBytes = 100;

// Why a new key-set name is refused ("error, ..."), or nothing when it will do. A name must
// be a single folder name that the registry paths, the command values and the script lines
// can carry as they are: not ".", "..", longer than MaxCloneNameBytes bytes, beginning or
// ending with a blank or a tab (a script's argument loses them), ending with ".exe" (the
// program's name loses it), nor holding "/", "\", a control character or one of
// " & | < > ; , % `. The empty name is the caller's.
std::optional<std::string> CloneNameRefusal(const std::string& name);

struct ClonePlan {
    std::filesystem::path startDir;    // the folder the program was started in
    std::string oldName;               // the running key set's name
    std::string newName;               // the new key set's name, checked by CloneNameRefusal
    std::filesystem::path programPath; // the running program, as started
    std::string keyFileText;           // the new key file, as it is to be written
};

// Why the start folder has no room for the new name: it holds N or N.txt (in any letter case),
// or N is the old name in any case (the registry would not tell the two key sets apart).
std::optional<std::string> CloneNameTaken(const ClonePlan& plan);

// The new key set on disk, in this order: N.txt in the start folder (written whole, then
// moved into place), the folder N, the start folder's files copied into it, "1 pictures" and
// "2 sounds" copied whole, the program as N/N (a copied program file renamed, else a copy of
// the running program, with its run bits), N's copy of the old key file removed, N.txt
// removed from the start folder. A taken name (CloneNameTaken) stops it before anything is
// made.
// Returns the message to show when it stopped; what it made is then gone again.
std::optional<std::string> MakeKeySetClone(const ClonePlan& plan);

// What the create panel's handler reaches beyond the design window.
struct CloneLinks {
    std::string keySetName;
    std::filesystem::path startDir;
    std::filesystem::path programPath;
    // "Reload": regenerates the running key set's file into the text editor's memo; false
    // when it stopped (it has shown its message).
    std::function<bool()> reload;
    // The text editor whose memo holds the key-file text.
    TForm7* editor = nullptr;
    // The main window's quit: the scripts' quit keys, then the main window closes.
    std::function<void()> quit;
};

// `TForm3.Button14Click`: Reload; an empty name stops here quietly; the name's checks; the
// registry paths in the memo's text turned to the new name (the memo shows the result);
// MakeKeySetClone; then `Edit24` emptied, the design window closed, the quit, and the quit
// keys once more. A refused name or a failed step shows its message and the program goes on.
// Returns whether the new key set was made.
bool DesignCreateNew(TForm3& form3, const CloneLinks& links);

// Installs DesignCreateNew as `Button14`'s click handler.
void InstallCreateNew(TForm3& form3, CloneLinks links);

} // namespace tolvane
