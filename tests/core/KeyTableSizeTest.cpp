// The key tables take room for the keys of the loaded set only, while every key number and
// column within the capacity (2000 keys, 100 columns) stays usable: past the set a read gives
// what an untouched cell gives, a write makes room, and numbers outside the capacity are
// refused as before.
#include "core/KeyFileReader.h"
#include "core/KeyScene.h"
#include "core/KeyTable.h"
#include "interaction/KeyObjects.h"
#include "support/KeyFileFixture.h"
#include "support/TempPlace.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using namespace tolvane;
using namespace tolvane::test;
using Lines = std::vector<std::string>;

namespace {

// A key set of `keys` ordinary keys (cubes with a fields line of 19 fields) and its end record.
Lines KeySetOf(int keys) {
    Lines all = Header();
    for (int k = 1; k <= keys; ++k) {
        const Lines record =
            Record("p" + std::to_string(k), "",
                   "a," + std::to_string(k) + ",0,0,100,100,100,0,0,0,3,0,0,0,0,,,1,1;", ".ahk");
        all.insert(all.end(), record.begin(), record.end());
    }
    const Lines end = EndRecord();
    all.insert(all.end(), end.begin(), end.end());
    return all;
}

KeyReaderContext ContextFor(const TempPlace& place) {
    KeyReaderContext c;
    c.workDir = place.FreshWorkDir();
    c.keySetName = "Sized";
    return c;
}

// Every table's room, in one list for comparison.
std::vector<int> RoomForKeys() {
    return {KeyFields.RoomForKeys(),    KeyLines.RoomForKeys(),  KeyPlanes.RoomForKeys(),
            KeyDisks.RoomForKeys(),     KeyCubes.RoomForKeys(),  KeySpheres.RoomForKeys(),
            KeyCylinders.RoomForKeys(), KeyActors.RoomForKeys(), KeySoundNames.RoomForKeys(),
            KeyScriptExts.RoomForKeys()};
}

// The keys written, in the tables the reader fills itself (the object tables are the scene
// builder's).
std::vector<int> StoredKeys() {
    return {KeyFields.StoredKeys(), KeyLines.StoredKeys(), KeySoundNames.StoredKeys(),
            KeyScriptExts.StoredKeys()};
}

} // namespace

TEST(KeyTableSize, TheReaderSizesEveryTableToTheKeySet) {
    struct Case {
        const char* what;
        int keys;
    };
    const Case cases[] = {
        {"one key", 1},
        {"a dozen keys, as the demo", 12},
        {"the largest key set: 1999 keys and the end record", MaxKeys - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempPlace place;
        ReadKeyRecords(KeySetOf(c.keys), ContextFor(place));
        const int records = c.keys + 1;
        ASSERT_EQ(RecordCount, records);
        // Every table has room for the records (the end record included), never more.
        EXPECT_EQ(RoomForKeys(), std::vector<int>(10, records));
        EXPECT_EQ(StoredKeys(), std::vector<int>(4, records));
        // A row is as wide as its record reached, rounded up to eight cells: 19 fields give 24
        // cells; the record lines use columns 9 to 15, 16 cells.
        EXPECT_LE(KeyFields.StoredCells(), static_cast<size_t>(records) * 24);
        EXPECT_LE(KeyLines.StoredCells(), static_cast<size_t>(records) * 16);
        // The last key is stored as read.
        EXPECT_EQ(KeyFields(c.keys, 2), Cell(std::to_string(c.keys)));
        EXPECT_EQ(KeyScriptExts[records], ".ahk");
    }
}

TEST(KeyTableSize, ReadsPastTheKeySetGiveEmptyCellsAndTakeNoRoom) {
    TempPlace place;
    ReadKeyRecords(KeySetOf(3), ContextFor(place));
    ASSERT_EQ(RecordCount, 4);
    const std::vector<int> sized = StoredKeys();
    const std::vector<int> room = RoomForKeys();
    const size_t fieldCells = KeyFields.StoredCells();
    const auto& fields = std::as_const(KeyFields);
    const auto& lines = std::as_const(KeyLines);
    struct Case {
        const char* what;
        int key;
        int column;
    };
    const Case cases[] = {
        {"the key after the end record", 5, ColShapeKind},
        {"the last key of the capacity, first column", MaxKeys, 1},
        {"the last key, last column", MaxKeys, MaxColumns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(fields(c.key, c.column).IsEmpty());
        EXPECT_EQ(lines(c.key, c.column), "");
        EXPECT_EQ(std::as_const(KeyPlanes)[c.key], nullptr);
        EXPECT_EQ(std::as_const(KeyActors)[c.key], nullptr);
        EXPECT_EQ(std::as_const(KeySoundNames)[c.key], "");
        EXPECT_EQ(std::as_const(KeyScriptExts)[c.key], "");
        // What design mode and the channels ask for every key of a typed range.
        EXPECT_EQ(KeyObject(c.key), nullptr);
        EXPECT_EQ(KeyShapeObject(c.key), nullptr);
        EXPECT_EQ(ShapeKindOf(c.key), 0);
    }
    // A key of the set reads as empty past the columns its record reached.
    EXPECT_TRUE(fields(2, MaxColumns).IsEmpty());
    EXPECT_EQ(lines(2, MaxColumns), "");
    EXPECT_EQ(StoredKeys(), sized);
    EXPECT_EQ(RoomForKeys(), room);
    EXPECT_EQ(KeyFields.StoredCells(), fieldCells);
}

TEST(KeyTableSize, NumbersOutsideTheCapacityAreRefusedAsBefore) {
    TempPlace place;
    ReadKeyRecords(KeySetOf(2), ContextFor(place));
    struct Case {
        const char* what;
        int key;
        int column;
    };
    const Case cases[] = {
        {"key 0", 0, 1},
        {"a negative key", -1, 1},
        {"one key past the capacity", MaxKeys + 1, 1},
        {"column 0", 1, 0},
        {"one column past the capacity", 1, MaxColumns + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(KeyFields(c.key, c.column), std::out_of_range);
        EXPECT_THROW(std::as_const(KeyFields)(c.key, c.column), std::out_of_range);
        EXPECT_THROW(KeyLines(c.key, c.column), std::out_of_range);
        EXPECT_THROW(std::as_const(KeyLines)(c.key, c.column), std::out_of_range);
        if (c.column == 1) {
            EXPECT_THROW(KeyCubes[c.key], std::out_of_range);
            EXPECT_THROW(std::as_const(KeyScriptExts)[c.key], std::out_of_range);
            EXPECT_EQ(KeyObject(c.key), nullptr);
        }
    }
    EXPECT_EQ(KeyFields.StoredKeys(), 3);
}

TEST(KeyTableSize, WritesAnywhereInTheCapacityMakeRoomAndKeepTheRest) {
    TempPlace place;
    ReadKeyRecords(KeySetOf(2), ContextFor(place));
    KeyFields(MaxKeys, MaxColumns) = Cell("far");
    KeyFields(1, 40) = Cell(7);
    KeyLines(10, LineFields) = "line";
    KeySoundNames[MaxKeys] = "late.wav";

    EXPECT_EQ(KeyFields(MaxKeys, MaxColumns), Cell("far"));
    EXPECT_EQ(KeyFields(1, 40), Cell(7));
    EXPECT_EQ(KeyLines(10, LineFields), "line");
    EXPECT_EQ(KeySoundNames[MaxKeys], "late.wav");
    // Widening a row and lengthening a table keep what was there.
    EXPECT_EQ(KeyFields(1, 1), Cell("a"));
    EXPECT_EQ(KeyFields(2, 2), Cell("2"));
    EXPECT_EQ(KeyLines(2, LinePicture), "p2");
    EXPECT_EQ(KeyScriptExts[3], ".ahk");
    // The cells in between stay empty.
    EXPECT_TRUE(KeyFields(1, 39).IsEmpty());
    EXPECT_TRUE(KeyFields(MaxKeys - 1, MaxColumns).IsEmpty());
    EXPECT_EQ(KeySoundNames[MaxKeys - 1], "");

    ResetKeyTable();
    EXPECT_EQ(StoredKeys(), std::vector<int>(4, 0));
    EXPECT_EQ(RoomForKeys(), std::vector<int>(10, 0));
    EXPECT_TRUE(std::as_const(KeyFields)(MaxKeys, MaxColumns).IsEmpty());
}
