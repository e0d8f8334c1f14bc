/*
 * Maps between key numbers and the scene objects that show them, and hides or shows whole key
 * groups. KeyNumberOfName turns an object's name into a key number, and ShapeKindOf reads a key's
 * shape kind from the key table. KeyShapeObject uses that kind to choose which object table to
 * index. SetGroupVisible walks the loaded keys and sets the visibility of one group's objects;
 * HideShowGroups does this for each letter of a hide string, then of a show string.
 */
#include "interaction/KeyObjects.h"

#include "core/KeyTable.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace tolvane {

std::optional<int> KeyNumberOfName(const std::string& name) {
    // A name of three characters or fewer, or one not starting with lower-case "key", carries no
    // number: "key" and "Key12" both give none.
    if (name.size() <= 3 || name.compare(0, 3, "key") != 0)
        return std::nullopt;
    const char* first = name.data() + 3;
    const char* last = name.data() + name.size();
    // Only digits may follow the prefix; from_chars would accept a leading minus sign, so "key-5"
    // is refused here first.
    if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int key = 0;
    const auto [end, error] = std::from_chars(first, last, key);
    // A number too large for int gives an error; "key0012" parses as 12 and must still pass
    // IsOrdinaryKey.
    if (error != std::errc() || end != last || !IsOrdinaryKey(key))
        return std::nullopt;
    return key;
}

// Read through the tables' read-only side: design mode asks for every key up to the number
// typed, which may lie past the loaded set, and such a read must not make room for the key.
int ShapeKindOf(int key) {
    const std::optional<double> kind = std::as_const(KeyFields)(key, ColShapeKind).TryNumber();
    // A missing or non-numeric field gives nullopt and matches no k, and a value such as 3.5
    // matches none either, so both give 0.
    for (int k = ShapePlane; k <= ShapeActor; ++k)
        if (kind == static_cast<double>(k))
            return k;
    return 0;
}

scene::Object* KeyShapeObject(int key) {
    if (!KeyGrid<Cell>::ValidKey(key))
        return nullptr;
    switch (ShapeKindOf(key)) {
    case ShapePlane:
        return std::as_const(KeyPlanes)[key];
    case ShapeDisk:
        return std::as_const(KeyDisks)[key];
    case ShapeCube:
        return std::as_const(KeyCubes)[key];
    case ShapeSphere:
        return std::as_const(KeySpheres)[key];
    case ShapeCylinder:
        return std::as_const(KeyCylinders)[key];
    case ShapeActor:
        return std::as_const(KeyActors)[key];
    default:
        return nullptr;
    }
}

void SetGroupVisible(char letter, bool visible) {
    const std::string group(1, letter);
    // The loop stops at the smaller of RecordCount and MaxKeys.
    const int last = std::min(RecordCount, MaxKeys);
    for (int j = 1; j <= last; ++j) {
        if (KeyFields(j, ColKeygroup).Text() != group)
            continue;
        if (scene::Object* object = KeyShapeObject(j))
            object->SetVisible(visible);
    }
}

void HideShowGroups(const std::string& hide, const std::string& show) {
    for (char letter : hide)
        SetGroupVisible(letter, false);
    for (char letter : show)
        SetGroupVisible(letter, true);
}

} // namespace tolvane
