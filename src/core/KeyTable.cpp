/*
 * Defines the shared key tables and key-range checks, plus the calls that reserve or empty every
 * table together.
 */
#include "core/KeyTable.h"

#include <stdexcept>

namespace tolvane {

KeyGrid<Cell> KeyFields;
KeyGrid<std::string> KeyLines;
KeyList<scene::Plane*> KeyPlanes;
KeyList<scene::Disk*> KeyDisks;
KeyList<scene::Cube*> KeyCubes;
KeyList<scene::Sphere*> KeySpheres;
KeyList<scene::Cylinder*> KeyCylinders;
KeyList<scene::Actor*> KeyActors;
KeyList<std::string> KeySoundNames;
KeyList<std::string> KeyScriptExts;
int RecordCount = 0;
std::string KeySetName;

void ThrowKeyOutOfRange(int key, int column) {
    // Column 0, as KeyList passes, leaves the column out: key 2001 at column 5 gives "key 2001,
    // column 5 is outside the key table".
    throw std::out_of_range("key " + std::to_string(key) +
                            (column ? ", column " + std::to_string(column) : std::string()) +
                            " is outside the key table");
}

// RecordCount includes the end record: with 10 records, ordinary keys are 1..9 and record keys
// 1..10.
bool IsOrdinaryKey(int key) {
    return key >= 1 && key < RecordCount && key <= MaxKeys;
}
bool IsRecordKey(int key) {
    return key >= 1 && key <= RecordCount && key <= MaxKeys;
}

// A new table must be listed here and in ResetKeyTable, or it keeps its old entries and memory.
void ReserveKeyTable(int records) {
    KeyFields.ReserveKeys(records);
    KeyLines.ReserveKeys(records);
    KeyPlanes.ReserveKeys(records);
    KeyDisks.ReserveKeys(records);
    KeyCubes.ReserveKeys(records);
    KeySpheres.ReserveKeys(records);
    KeyCylinders.ReserveKeys(records);
    KeyActors.ReserveKeys(records);
    KeySoundNames.ReserveKeys(records);
    KeyScriptExts.ReserveKeys(records);
}

void ResetKeyTable() {
    KeyFields.Clear();
    KeyLines.Clear();
    KeyPlanes.Clear();
    KeyDisks.Clear();
    KeyCubes.Clear();
    KeySpheres.Clear();
    KeyCylinders.Clear();
    KeyActors.Clear();
    KeySoundNames.Clear();
    KeyScriptExts.Clear();
    RecordCount = 0;
    KeySetName.clear();
}

} // namespace tolvane
