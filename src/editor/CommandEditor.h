#pragma once
// The command editor's behaviour (`TForm10`): its place, remembered per key set, dragging it
// by its surfaces, closing it, its two property pages; choosing the key it shows and loading
// that key; applying it back to the key table and the scene (Set, AutoSave, the live
// sliders); the picture, sound and mesh pickers; and "Reload Save and Restart prog".
//
// Every key number the editor acts on is checked against the loaded set first. The editor
// keeps apart the number typed in `Edit1` and the key whose values its controls hold after a
// complete load, so a failed load never lets one key's picture, sound or script reach another.
#include "forms/TForm10.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class QWidget;

namespace tolvane::editor {

// What the editor reaches beyond its own window. The program entry fills it; tests replace
// the pieces they watch.
struct CommandEditorLinks {
    // The key set's registry key; the editor's place lives under "\PosWindow\QuibWindow".
    std::string keySetKey;
    // Relative picture, sound and mesh paths resolve here; "1 pictures" and "2 sounds" are in
    // it. Empty: the program's start directory.
    std::filesystem::path startDir;
    // The design window's first and last ordinary key numbers (`Form3.Label5`, `Label26`).
    // Empty: "1" and RecordCount - 1.
    std::function<std::string()> firstKeyText;
    std::function<std::string()> lastKeyText;
    // The design window's regenerate, save and restart road. Returns whether the restart
    // was started; it shows its own messages when it was not. Empty: nothing is saved.
    std::function<bool()> reloadSaveRestart;
    // The key set's name (the snippets' registry key), the design window's key range
    // (`Form3.Edit1`, `Edit2`) and zoom (`Form3.Edit22`), and the home page: the snippets'
    // live values. Empty functions read as empty texts.
    std::string keySetName;
    std::function<std::string()> rangeBeginText;
    std::function<std::string()> rangeEndText;
    std::function<std::string()> zoomText;
    std::string homePage;
    // The open-file dialog. Empty: ChooseOpenFile (with its test seam).
    std::function<std::optional<std::string>(QWidget* parent)> chooseFile;
};

struct CommandEditor {
    CommandEditor(TForm10& f, CommandEditorLinks l) : form(f), links(std::move(l)) {}
    TForm10& form;
    CommandEditorLinks links;
    // The pointer at the last left or right press on a drag surface, in that surface.
    int DragStartX = 0;
    int DragStartY = 0;
    // The multi-picture wizard: its step (1 idle, 7 collecting), the number of the entry
    // being collected, and the count typed at the block's first step.
    int MultiPictureState = 1;
    int MultiPictureCounter = 0;
    std::string MultiPictureTotalText;
    // The key whose values the controls hold after a complete load; 0 for none.
    int ShownKey = 0;
};

// A key that cannot be loaded; what() says which value is wrong.
class KeyLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The registry key of the editor's place.
std::string QuibWindowKey(const std::string& keySetKey); // + "\PosWindow\QuibWindow"

// Installs every handler of the window and runs FormCreate. The result lives as long as the
// handlers (they share it).
std::shared_ptr<CommandEditor> InstallCommandEditor(TForm10& form, CommandEditorLinks links);

// ---- The window ----------------------------------------------------------------------------
// Creation: wizard step 1; the remembered place, or one computed from the expanded box;
// page 2 on page 1's place.
void FormCreate(CommandEditor& ed);
// On hide and resize: "rememberpos" 1, "Left" and "Top".
void StorePlace(const CommandEditor& ed);
// Closing: AutoSave, then the wizard and the click mode back to their start. False when the
// AutoSave did not take every edit: the window then stays open on the key, nothing reset.
bool FormClose(CommandEditor& ed);
// One pair of drag handlers serves all seven surfaces.
void DragMouseDown(CommandEditor& ed, int button, int x, int y);
void DragMouseMove(CommandEditor& ed, int buttons, int x, int y);
// ">" on page 1 and "<" on the two second pages.
void Button11Click(CommandEditor& ed);
void Button12Click(CommandEditor& ed);
void Button13Click(CommandEditor& ed);

// ---- Choosing and loading a key ------------------------------------------------------------
// Copies key k's values into the controls, all or nothing: every value is converted first,
// and a failure throws KeyLoadError with no control written. k must be 1 .. RecordCount.
void LoadKeyIntoEditor(CommandEditor& ed, int key);
// The key click's load: LoadKeyIntoEditor, with "error, key nr" shown on failure.
void LoadClickedKey(CommandEditor& ed, int key);
void Button5Click(CommandEditor& ed);  // "Goto"
void Button7Click(CommandEditor& ed);  // "<"
void Button8Click(CommandEditor& ed);  // ">"
void Button29Click(CommandEditor& ed); // "L"

// ---- Applying a key ------------------------------------------------------------------------
// A text that ends in a 3- or 4-character extension ("click.wav", "photo.jpeg").
bool ExtensionTest(const std::string& text);
// Set: validates every value with the checks the save makes, then writes the key table and
// the scene for the key in `Edit1`. Shows "error, xxx" (and why) and stores nothing when a
// value is refused; a picture or mesh that does not load has its own message and the key
// keeps its own. Returns whether every value of the editor is now the key's.
bool ApplyEditorToKey(CommandEditor& ed);
void Button6Click(CommandEditor& ed); // the five "Set" buttons
// Set for the key shown, when it was loaded completely and its picture and sound paths end
// in an extension. False when that Set did not take every edit: the caller then stays on the
// key, with the edits in the editor.
bool AutoSave(CommandEditor& ed);
void ScrollBar1Change(CommandEditor& ed);
void ScrollBar4Change(CommandEditor& ed);
void ScrollBar5Change(CommandEditor& ed);
void ScrollBar6Change(CommandEditor& ed);
void ScrollBar7Change(CommandEditor& ed);
// "Reload Save and Restart prog".
void Button9Click(CommandEditor& ed);

// ---- Pickers -------------------------------------------------------------------------------
void Button1Click(CommandEditor& ed);  // picture
void Button3Click(CommandEditor& ed);  // sound
void Button30Click(CommandEditor& ed); // mesh ("3ds file")

// ---- Snippets and the multi-picture wizard ---------------------------------------------------
// A snippet button: its block, filled with the live values, into `Memo5`. "r" asks for the
// file first; a cancel inserts nothing.
void SnippetButtonClick(CommandEditor& ed, const std::string& caption);
// `Edit19` and `Label20` show while `CheckBox4` is ticked.
void CheckBox4Change(CommandEditor& ed);
// One wizard step for the key the design window's range names (run by the key click).
void Button28Click(CommandEditor& ed);

// The edited picture and sound paths (`Memo2`, `Memo4`) as Set stores them.
std::string EditedPicturePath(const TForm10& form);
std::string EditedSoundPath(const TForm10& form);
void SetEditedPicturePath(TForm10& form, const std::string& path);
void SetEditedSoundPath(TForm10& form, const std::string& path);

// Internal helpers shared by the editor's files.
namespace detail {
std::filesystem::path StartDirOf(const CommandEditor& ed);
// `Edit1` as a key number of the loaded set (1 .. RecordCount), or nullopt.
std::optional<int> EditedKeyNumber(const CommandEditor& ed);
int ShapeKindOfKey(int key); // 1..6, else 0
void ShowPage(TForm10& form, int shapeKind);
// What a picture chosen for a key must be before it is copied: one that decodes.
std::optional<std::string> PictureCopyCheck(const std::string& bytes);
// What a sound chosen for a key must be before it is copied: one that decodes; the reason
// libsndfile gives when it does not.
std::optional<std::string> SoundCopyCheck(const std::string& bytes);
// The reason for a text the key file cannot hold: `what` holds `character` ("U+20AC").
std::string KeyFileCannotHold(const std::string& what, const std::string& character);
} // namespace detail

} // namespace tolvane::editor
