#pragma once
// Everything the program knows about the keys of the loaded key set, in fixed tables indexed
// by key number from 1 (and column from 1). Indexing is checked: a key or column out of range
// throws std::out_of_range, so a number from outside can never reach past a table.
#include "core/Cell.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tolvane {

namespace scene {
class Object;
class Plane;
class Disk;
class Cube;
class Sphere;
class Cylinder;
class Actor;
} // namespace scene

inline constexpr int MaxKeys = 2000;
inline constexpr int MaxColumns = 100;

// Key field columns that carry meaning.
enum KeyColumn : int {
    ColKeygroup = 1,
    ColPositionX = 2,
    ColPositionY = 3,
    ColPositionZ = 4,
    ColKeyWidth = 5,
    ColKeyHeight = 6,
    ColKeyDepth = 7, // planes and disks: transparency 0..255
    ColRollAngle = 8,
    ColPitchAngle = 9,
    ColTurnAngle = 10,
    ColShapeKind = 11,
    ColPushScale = 12,
    ColPushPitch = 13,
    ColPushTurn = 14,
    ColRepeatKeyFreq = 15,
    ColPushHidegroup = 16,
    ColPushShowgroup = 17,
    ColShapeParam1 = 18,
    ColShapeParam2 = 19,
    ColShapeParam3 = 20,
    ColShapeParam4 = 21,
};

enum ShapeKindCode : int {
    ShapePlane = 1,
    ShapeDisk,
    ShapeCube,
    ShapeSphere,
    ShapeCylinder,
    ShapeActor
};

template <typename T> class KeyGrid {
public:
    KeyGrid() : cells_((MaxKeys + 1) * (MaxColumns + 1)) {}
    T& operator()(int key, int column) { return cells_[Index(key, column)]; }
    const T& operator()(int key, int column) const { return cells_[Index(key, column)]; }
    void Clear() { std::fill(cells_.begin(), cells_.end(), T{}); }
    static bool ValidKey(int key) { return key >= 1 && key <= MaxKeys; }

private:
    static size_t Index(int key, int column);
    std::vector<T> cells_;
};

template <typename T> class KeyList {
public:
    KeyList() : items_(MaxKeys + 1) {}
    T& operator[](int key) { return items_[Check(key)]; }
    const T& operator[](int key) const { return items_[Check(key)]; }
    void Clear() { std::fill(items_.begin(), items_.end(), T{}); }

private:
    static size_t Check(int key);
    std::vector<T> items_;
};

void ThrowKeyOutOfRange(int key, int column);

template <typename T> size_t KeyGrid<T>::Index(int key, int column) {
    if (key < 1 || key > MaxKeys || column < 1 || column > MaxColumns)
        ThrowKeyOutOfRange(key, column);
    return static_cast<size_t>(key) * (MaxColumns + 1) + static_cast<size_t>(column);
}

template <typename T> size_t KeyList<T>::Check(int key) {
    if (key < 1 || key > MaxKeys)
        ThrowKeyOutOfRange(key, 0);
    return static_cast<size_t>(key);
}

// The tables (global, as the rest of the program shares them on the one GUI thread).
extern KeyGrid<Cell> KeyFields;
extern KeyGrid<std::string> KeyLines;
extern KeyList<scene::Plane*> KeyPlanes;
extern KeyList<scene::Disk*> KeyDisks;
extern KeyList<scene::Cube*> KeyCubes;
extern KeyList<scene::Sphere*> KeySpheres;
extern KeyList<scene::Cylinder*> KeyCylinders;
extern KeyList<scene::Actor*> KeyActors;
extern KeyList<std::string> KeySoundNames;
extern KeyList<std::string> KeyScriptExts;
extern int RecordCount;
extern std::string KeySetName;

// Whether a key number from outside names a key of the loaded set: an ordinary key
// (1 .. RecordCount - 1), or any record including the EndRecord (1 .. RecordCount).
bool IsOrdinaryKey(int key);
bool IsRecordKey(int key);

// Key k's scene object through its ShapeKind, or nullptr when it has none.
scene::Object* KeyObject(int key);

// Empties every table (tests; the program fills them once).
void ResetKeyTable();

} // namespace tolvane
