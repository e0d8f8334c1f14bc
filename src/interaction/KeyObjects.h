#pragma once
// The keys as the click sees them: which scene object shows a key, which key an object shows,
// and hiding or showing whole key groups.
#include <optional>
#include <string>

namespace tolvane {

namespace scene {
class Object;
}

// The key number an object's name carries: "key" followed by decimal digits, naming an
// ordinary key of the loaded set (1 .. RecordCount - 1). Any other name (an object that is no
// key, a number past the set) carries none.
std::optional<int> KeyNumberOfName(const std::string& name);

// Key k's shape kind (field 11) when it is one of 1 to 6, else 0.
int ShapeKindOf(int key);

// Key k's object, taken from the table of k's own shape kind (field 11: 1 plane, 2 disk,
// 3 cube, 4 sphere, 5 cylinder, 6 actor); nullptr for a key outside the tables, a field 11
// that names no kind, or a key without an object.
scene::Object* KeyShapeObject(int key);

// Every key 1 .. RecordCount whose group (field 1) is exactly `letter` and that has an object
// is hidden or shown.
void SetGroupVisible(char letter, bool visible);

// The groups of a click: each letter of `hide` in turn is hidden, then each letter of `show`
// is shown, so a group named in both ends visible.
void HideShowGroups(const std::string& hide, const std::string& show);

} // namespace tolvane
