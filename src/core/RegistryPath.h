#pragma once
// The registry paths of a key set. Every place that names them (the program's own reads and
// writes, the generated scripts, the ready-made script lines) builds them here, so a key set
// and the scripts written for it always agree on where its values live, and a copy of the key
// set can find exactly those paths again to give them the copy's name.
#include <string>

namespace tolvane {

// Shared by all key sets.
inline constexpr const char* GlobalKey = "software\\qtolvane 1.0";

// The key set's own key: GlobalKey + "\" + name.
std::string KeySetKey(const std::string& keySetName);

// Sub-keys of the key set's key, each with its leading "\": the camera commands, picture
// channel 1 (channels 2 to 5 below it, "\2" to "\5"), the keys' hint texts (one value per key
// number), the pointer's place for the scripts, and the place the pointer is to return to.
inline constexpr const char* CamSubkey = "\\Cam";
inline constexpr const char* PicturesSubkey = "\\LoadMultiPicture";
inline constexpr const char* KeyHintSubkey = "\\KeyHintText";
inline constexpr const char* CursorSubkey = "\\Cursor";
inline constexpr const char* PointerResponseSubkey = "\\PosMousePointerRespons";
// The windows' places: the main window's two boxes and the tool windows' remembered places.
inline constexpr const char* ExpandedBoxSubkey = "\\PosWindow\\MainMaxWindow";
inline constexpr const char* CollapsedBoxSubkey = "\\PosWindow\\MainMinWindow";
inline constexpr const char* DesignWindowSubkey = "\\PosWindow\\DesignWindow";
inline constexpr const char* CommandEditorSubkey = "\\PosWindow\\QuibWindow";
inline constexpr const char* TextEditorSubkey = "\\PosWindow\\EditorWindow";

// Where a sibling tool asks the program to play a sound, apart from every key set.
inline constexpr const char* SoundRequestKey = "software\\varimo1\\sound";

// `text` with the key-set name of every registry path of `oldName` changed to `newName`: a
// path is GlobalKey + "\" + oldName (both matched without regard to letter case) followed by
// "\", ",", a blank, a double quote or the end of a line. The rest of the text, the other
// occurrences of the old name among it, goes back unchanged byte for byte.
std::string RetargetKeySetPaths(const std::string& text, const std::string& oldName,
                                const std::string& newName);

} // namespace tolvane
