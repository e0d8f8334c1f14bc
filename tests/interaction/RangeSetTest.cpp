// The design window's "Set" on a key set of planes, disks, cubes and meshes: what each mode
// does to the keys' objects and fields, the step that spreads them, and its three messages.
#include "interaction/RangeSet.h"
#include "core/KeyTable.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"
#include "platform/ui/Messages.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Selects which property of a key's object Of reads: X, Y and Z come from the position; Width,
// Height and Depth come from the scale's x, y and z; Roll comes from the roll angle.
enum class Prop { X, Y, Z, Width, Height, Depth, Roll };

// One check made after RangeSet runs. It compares the key's object property with object. When
// column is nonzero, it also compares the key's field text with field.
struct Expect {
    Expect(int key, Prop prop, float object, int column = 0, std::string field = {})
        : key(key), prop(prop), object(object), column(column), field(std::move(field)) {}
    int key;
    Prop prop;
    float object;      // the object's coordinate, size or angle afterwards
    int column;        // 0: the key's field is not looked at
    std::string field; // the field's text afterwards
};

// One run of RangeSet. It holds the checked radio button, the edits that override the defaults,
// the one message expected, the checks, the shape of each key and whether every key starts rolled.
struct Case {
    const char* what;
    // A pointer to a TForm3 member, so the loop can check any radio button through form3.*radio.
    ui::RadioButton* TForm3::*radio;
    std::vector<std::pair<ui::Edit * TForm3::*, std::string>>
        edits;           // beside Key Begin 3, Key End 5, step 0
    std::string message; // empty: none
    std::vector<Expect> expects;
    // Entry k - 1 holds the shape kind of key k, so the default makes all twelve keys planes.
    std::vector<int> kinds = std::vector<int>(12, ShapePlane); // keys 1..12
    bool rolled = false; // every key turned to roll 30 beforehand, its field too
};

// Reads one value from the object for an Expect. Width, Height and Depth are the raw scale
// components, so a width field of 150 on a plane shows here as 1.5.
float Of(const scene::Object& o, Prop p) {
    switch (p) {
    case Prop::X:
        return o.Position().x();
    case Prop::Y:
        return o.Position().y();
    case Prop::Z:
        return o.Position().z();
    case Prop::Width:
        return o.Scale().x();
    case Prop::Height:
        return o.Scale().y();
    case Prop::Depth:
        return o.Scale().z();
    case Prop::Roll:
        return o.RollAngle();
    }
    // Reached only for a Prop value outside the enumerators.
    return 0;
}

// Key 4 is a cube and key 5 is a disk, so the default range 3..5 covers one plane, one cube and
// one disk in that order.
std::vector<int> Mixed() {
    std::vector<int> kinds(12, ShapePlane);
    kinds[3 - 1] = ShapePlane;
    kinds[4 - 1] = ShapeCube;
    kinds[5 - 1] = ShapeDisk;
    return kinds;
}

// Every key becomes a scene::Actor, which the size case expects in ten-thousandths rather than
// hundredths.
std::vector<int> Meshes() {
    return std::vector<int>(12, ShapeActor);
}

TEST(RangeSet, AppliesTheModeToTheRange) {
    App();
    using F = TForm3;
    // In the first case, x is 100 hundredths with step 10, so keys 3, 4 and 5 get x values of
    // 1.00, 1.10 and 1.20. Each field keeps "100", and key 6, outside the range, stays at 0.
    const std::vector<Case> cases = {
        {"x, step 10: the object spreads, the field holds the value",
         &F::RadioButton16,
         {{&F::Edit5, "100"}, {&F::Edit16, "10"}},
         "",
         {{3, Prop::X, 1.00f, ColPositionX, "100"},
          {4, Prop::X, 1.10f, ColPositionX, "100"},
          {5, Prop::X, 1.20f, ColPositionX, "100"},
          {6, Prop::X, 0}}},
        {"roll 30, step 15: angle and field both spread",
         &F::RadioButton7,
         {{&F::Edit13, "30"}, {&F::Edit16, "15"}},
         "",
         {{3, Prop::Roll, 30, ColRollAngle, "30"},
          {4, Prop::Roll, 45, ColRollAngle, "45"},
          {5, Prop::Roll, 60, ColRollAngle, "60"}}},
        {"Key Begin at the end record: an empty range, no message",
         &F::RadioButton16,
         {{&F::Edit1, "13"}, {&F::Edit2, "12"}, {&F::Edit5, "100"}},
         "",
         {{12, Prop::X, 0}}},
        {"Key End below Key Begin: nothing, no message",
         &F::RadioButton16,
         {{&F::Edit1, "5"}, {&F::Edit2, "3"}, {&F::Edit5, "100"}},
         "",
         {{3, Prop::X, 0}, {5, Prop::X, 0}}},
        {"Key Begin 0 with a valid Key End",
         &F::RadioButton16,
         {{&F::Edit1, "0"}, {&F::Edit5, "100"}},
         "error key nr to low",
         {{3, Prop::X, 0}}},
        {"Key Begin 0 with Key End past the keys",
         &F::RadioButton16,
         {{&F::Edit1, "0"}, {&F::Edit2, "13"}, {&F::Edit5, "100"}},
         "error you have only 12 keys",
         {{3, Prop::X, 0}}},
        {"12 keys and Key End 13",
         &F::RadioButton16,
         {{&F::Edit2, "13"}, {&F::Edit5, "100"}},
         "error you have only 12 keys",
         {{3, Prop::X, 0}}},
        {"empty value edits, as right after design mode starts",
         &F::RadioButton16,
         {},
         "error, nr",
         {{3, Prop::X, 0}}},
        {"the reset mode reads no edit; the angle fields keep their values",
         &F::RadioButton19,
         {},
         "",
         {{3, Prop::Roll, 0, ColRollAngle, "30"}, {6, Prop::Roll, 30}},
         std::vector<int>(12, ShapePlane),
         true},
        {"a step that is no whole number: the first key changes, then the message",
         &F::RadioButton16,
         {{&F::Edit5, "100"}, {&F::Edit16, "1.5"}},
         "error, nr",
         {{3, Prop::X, 1.00f, ColPositionX, "100"}, {4, Prop::X, 0}}},
        {"depth leaves a plane and a disk alone, the step still advances",
         &F::RadioButton6,
         {{&F::Edit12, "50"}, {&F::Edit16, "10"}},
         "",
         {{3, Prop::Depth, 1, ColKeyDepth, ""},
          {4, Prop::Depth, 0.60f, ColKeyDepth, "50"},
          {5, Prop::Depth, 1, ColKeyDepth, ""}},
         Mixed()},
        {"width/height/depth: a disk gets only width and height",
         &F::RadioButton10,
         {{&F::Edit10, "150"}, {&F::Edit11, "250"}, {&F::Edit12, "50"}},
         "",
         {{4, Prop::Width, 1.5f},
          {4, Prop::Depth, 0.5f},
          {5, Prop::Height, 2.5f},
          {5, Prop::Depth, 1, ColKeyDepth, ""}},
         Mixed()},
        {"None with an impossible range: nothing at all",
         &F::RadioButton3,
         {{&F::Edit1, "0"}, {&F::Edit2, "99"}},
         "",
         {}},
        {"Move Cam z with an impossible range: nothing at all",
         &F::RadioButton13,
         {{&F::Edit1, "0"}, {&F::Edit2, "99"}},
         "",
         {}},
        {"Move Cam x with an impossible range: its message",
         &F::RadioButton27,
         {{&F::Edit1, "0"}, {&F::Edit2, "99"}},
         "error you have only 12 keys",
         {}},
        {"Zoom Scale parses the step: no key changes",
         &F::RadioButton28,
         {{&F::Edit5, "100"}, {&F::Edit16, "x"}},
         "error, nr",
         {{3, Prop::X, 0}}},
        {"x z reads the x the user sees, not its hidden twin",
         &F::RadioButton1,
         {{&F::Edit3, "999"}, {&F::Edit5, "100"}, {&F::Edit4, "-200"}},
         "",
         {{3, Prop::X, 1.00f, ColPositionX, "100"}, {3, Prop::Z, -2.00f, ColPositionZ, "-200"}}},
        {"width reads the visible width, not its hidden twin",
         &F::RadioButton4,
         {{&F::Edit7, "999"}, {&F::Edit10, "150"}},
         "",
         {{3, Prop::Width, 1.5f, ColKeyWidth, "150"}}},
        {"depth reads the visible depth, not its hidden twin",
         &F::RadioButton6,
         {{&F::Edit9, "999"}, {&F::Edit12, "50"}},
         "",
         {{4, Prop::Depth, 0.5f, ColKeyDepth, "50"}},
         Mixed()},
        {"a mesh's size is in ten-thousandths, as its field and the click show it",
         &F::RadioButton4,
         {{&F::Edit10, "150"}, {&F::Edit16, "10"}},
         "",
         {{3, Prop::Width, 0.0150f, ColKeyWidth, "150"}, {4, Prop::Width, 0.0160f}},
         Meshes()},
        {"a mesh's position is in hundredths like every key's",
         &F::RadioButton17,
         {{&F::Edit6, "50"}},
         "",
         {{3, Prop::Y, 0.5f, ColPositionY, "50"}},
         Meshes()},
        {"a number with an exponent is not a whole number",
         &F::RadioButton16,
         {{&F::Edit5, "1e2"}},
         "error, nr",
         {{3, Prop::X, 0}}},
        {"a key range that is not a number",
         &F::RadioButton16,
         {{&F::Edit1, "3 "}, {&F::Edit5, "100"}},
         "error, nr",
         {{3, Prop::X, 0}}},
        {"an angle past the whole-number range stops at that key",
         &F::RadioButton7,
         {{&F::Edit13, "2147483647"}, {&F::Edit16, "1"}},
         "error, nr",
         {{3, Prop::Roll, 2147483647.0f, ColRollAngle, "2147483647"}, {4, Prop::Roll, 0}}},
    };

    // Each case builds fresh forms, a fresh scene root and a fresh key table, so no state carries
    // over from the case before.
    for (const Case& c : cases) {
        // Clears any key fields and object slots left by an earlier test before this case fills
        // them.
        ResetKeyTable();
        TForm1 form1;
        TForm3 form3(form1.PopupMenu2);
        // The root owns every key object made by AddNew. The KeyPlanes, KeyCubes, KeyDisks and
        // KeyActors slots point into it, so they are valid only within this iteration.
        scene::DummyCube root;
        // Keys are numbered from 1, and the key tables are indexed by that number. ColShapeKind
        // records each key's kind so RangeSet can tell the shapes apart.
        for (int k = 1; k <= static_cast<int>(c.kinds.size()); ++k) {
            const int kind = c.kinds[k - 1];
            KeyFields(k, ColShapeKind) = Cell(kind);
            scene::Object* o = nullptr;
            const std::string name = "key" + std::to_string(k);
            switch (kind) {
            case ShapeCube:
                o = KeyCubes[k] = root.AddNew<scene::Cube>(name);
                break;
            case ShapeDisk:
                o = KeyDisks[k] = root.AddNew<scene::Disk>(name);
                break;
            case ShapeActor:
                o = KeyActors[k] = root.AddNew<scene::Actor>(name);
                break;
            // Any kind other than cube, disk or actor gets a plane, including ShapePlane itself.
            default:
                o = KeyPlanes[k] = root.AddNew<scene::Plane>(name);
            }
            // Rolling both the object and its field lets the reset case show that the object
            // returns to 0 while the field still reads "30".
            if (c.rolled) {
                o->SetRollAngle(30);
                KeyFields(k, ColRollAngle) = Cell(30);
            }
        }
        // RecordCount is one more than the number of keys, so it is 13 for twelve keys. That is
        // why a Key Begin of 13 counts as the end record and gives an empty range.
        RecordCount = static_cast<int>(c.kinds.size()) + 1;
        // These defaults are written before the case's edits, so any edit listed in c.edits
        // replaces them.
        form3.Edit1->SetText("3");
        form3.Edit2->SetText("5");
        form3.Edit16->SetText("0");
        for (const auto& [edit, text] : c.edits)
            (form3.*edit)->SetText(text);
        (form3.*c.radio)->setChecked(true);

        // Only the message text is kept and the caption is dropped. The hook is cleared right
        // after the call, because it captures this local vector by reference.
        std::vector<std::string> messages;
        SetMessageHook(
            [&](const std::string&, const std::string& text) { messages.push_back(text); });
        RangeSet(form3);
        SetMessageHook({});

        // An empty c.message means no message at all is expected. Otherwise exactly that one
        // message must appear.
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.message})
            << c.what;
        for (const Expect& e : c.expects) {
            scene::Object* o = KeyObject(e.key);
            // A missing object would make Of dereference null, so the test stops here instead.
            ASSERT_NE(o, nullptr) << c.what;
            // The tolerance scales with the expected value, at 1e-5 times max(1, |expected|). For
            // 1.1 this gives 1e-5, and for 2147483647 it gives about 21475, which absorbs float
            // rounding of the large angle.
            EXPECT_NEAR(Of(*o, e.prop), e.object, 1e-5 * std::max(1.0f, std::abs(e.object)))
                << c.what << ", key " << e.key;
            // A column of 0 checks only the object, because some checks have no field text to
            // compare.
            if (e.column != 0) {
                EXPECT_EQ(KeyFields(e.key, e.column).Text(), e.field)
                    << c.what << ", key " << e.key;
            }
        }
        // Clears the table again so the next case, or the next test, starts from an empty table.
        ResetKeyTable();
    }
}

} // namespace
} // namespace tolvane::test
