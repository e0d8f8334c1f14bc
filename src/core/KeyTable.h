#pragma once
// Everything the program knows about the keys of the loaded key set, in tables indexed by key
// number from 1 (and column from 1) with room for MaxKeys keys and MaxColumns columns. Indexing
// is checked: a key or column outside that room throws std::out_of_range, so a number from
// outside can never reach past a table. Memory is taken only for the keys of the loaded set.
#include "core/Cell.h"

#include <algorithm>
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

// KeyLines columns. Every record keeps its lines in columns 9 to 15; key 1 also keeps the key
// file's header in columns 1 to 8, all but the settings line, which the writer rebuilds from the
// values held. Header blocks of several lines are joined by CR LF, without one after the last.
enum KeyLineColumn : int {
    LineHeaderTag = 1,       // key 1: header line 0, the tag line starting with "qb"
    LineFreeLines1To3 = 2,   // key 1: header lines 1-3, free text
    LineFreeLines5To7 = 4,   // key 1: header lines 5-7, free text
    LineWorkDirRoot = 5,     // key 1: header line 8, the folder the work directory is made in
    LineFreeLines9To11 = 6,  // key 1: header lines 9-11, free text
    LineInterpreterPath = 7, // key 1: the interpreter found at start-up, written as header line 12
    LineFreeLines13To14 = 8, // key 1: header lines 13-14, free text
    LinePicture = 9,         // the picture path; "1 pictures\none" marks the end record
    LineSound = 10,          // the sound path, may be empty
    LineNote = 11,           // free text, written back unchanged
    LineFields = 12,         // the fields line as read, replaced by the rebuilt one at each write
    LineScriptType = 13,     // its first four characters are the script's extension
    LineScriptBlock = 15,    // ">>>", CR LF, each script line and CR LF, "<<<", CR LF
};

enum ShapeKindCode : int {
    ShapePlane = 1,
    ShapeDisk,
    ShapeCube,
    ShapeSphere,
    ShapeCylinder,
    ShapeActor
};

// A table of cells per key and column, stored only as far as it has been written: a key's row
// is as wide as its highest column written, and the table as long as its highest key written
// (the reader sizes it to the key set first, so a set of a dozen keys costs a dozen rows, not
// the full capacity). A cell inside the capacity that was never written reads as empty, as a
// cell of a fixed table would; writing it makes room for it.
template <typename T> class KeyGrid {
public:
    // Makes room for the cell when it has none yet.
    T& operator()(int key, int column);
    // Never makes room: a cell without room reads as empty (a default T).
    const T& operator()(int key, int column) const;
    // Empties the table and gives its memory back.
    void Clear() { std::vector<std::vector<T>>().swap(rows_); }
    // Room for keys 1 .. keys, exactly (the key set read at start-up).
    void ReserveKeys(int keys);
    // The keys the table has rows for (1 .. StoredKeys()) and the cells it holds in all.
    int StoredKeys() const { return rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1; }
    size_t StoredCells() const;
    // The keys the table has taken memory for, written or not.
    int RoomForKeys() const { return std::max(static_cast<int>(rows_.capacity()) - 1, 0); }
    static bool ValidKey(int key) { return key >= 1 && key <= MaxKeys; }

private:
    static void Check(int key, int column);
    std::vector<std::vector<T>> rows_; // rows_[key][column - 1]
};

// One entry per key, stored as far as it has been written; see KeyGrid.
template <typename T> class KeyList {
public:
    T& operator[](int key);
    const T& operator[](int key) const;
    void Clear() { std::vector<T>().swap(items_); }
    void ReserveKeys(int keys) { items_.reserve(static_cast<size_t>(keys) + 1); }
    int StoredKeys() const { return items_.empty() ? 0 : static_cast<int>(items_.size()) - 1; }
    int RoomForKeys() const { return std::max(static_cast<int>(items_.capacity()) - 1, 0); }

private:
    static void Check(int key);
    std::vector<T> items_; // items_[key]
};

void ThrowKeyOutOfRange(int key, int column);

template <typename T> const T& EmptyKeyCell() {
    static const T empty{};
    return empty;
}

template <typename T> void KeyGrid<T>::Check(int key, int column) {
    if (key < 1 || key > MaxKeys || column < 1 || column > MaxColumns)
        ThrowKeyOutOfRange(key, column);
}

template <typename T> T& KeyGrid<T>::operator()(int key, int column) {
    Check(key, column);
    const size_t k = static_cast<size_t>(key);
    if (k >= rows_.size())
        rows_.resize(k + 1);
    std::vector<T>& row = rows_[k];
    const size_t c = static_cast<size_t>(column);
    if (c > row.size()) {
        // Rows are written column by column: grow in steps of eight, not one cell at a time
        // and not by doubling (a row of 21 fields keeps 24 cells).
        if (c > row.capacity())
            row.reserve(std::min<size_t>((c + 7) / 8 * 8, MaxColumns));
        row.resize(c);
    }
    return row[c - 1];
}

template <typename T> const T& KeyGrid<T>::operator()(int key, int column) const {
    Check(key, column);
    const size_t k = static_cast<size_t>(key);
    const size_t c = static_cast<size_t>(column);
    if (k >= rows_.size() || c > rows_[k].size())
        return EmptyKeyCell<T>();
    return rows_[k][c - 1];
}

template <typename T> void KeyGrid<T>::ReserveKeys(int keys) {
    rows_.reserve(static_cast<size_t>(std::clamp(keys, 0, MaxKeys)) + 1);
}

template <typename T> size_t KeyGrid<T>::StoredCells() const {
    size_t cells = 0;
    for (const std::vector<T>& row : rows_)
        cells += row.capacity();
    return cells;
}

template <typename T> void KeyList<T>::Check(int key) {
    if (key < 1 || key > MaxKeys)
        ThrowKeyOutOfRange(key, 0);
}

template <typename T> T& KeyList<T>::operator[](int key) {
    Check(key);
    const size_t k = static_cast<size_t>(key);
    if (k >= items_.size())
        items_.resize(k + 1);
    return items_[k];
}

template <typename T> const T& KeyList<T>::operator[](int key) const {
    Check(key);
    const size_t k = static_cast<size_t>(key);
    return k < items_.size() ? items_[k] : EmptyKeyCell<T>();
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

// Room for the records 1 .. records in every table, taken once before the reader fills them.
void ReserveKeyTable(int records);

// Empties every table (tests; the program fills them once).
void ResetKeyTable();

} // namespace tolvane
