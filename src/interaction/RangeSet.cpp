#include "interaction/RangeSet.h"

#include "core/KeyTable.h"
#include "core/ShapeUnits.h"
#include "core/WholeNumber.h"
#include "forms/TForm3.h"
#include "interaction/KeyObjects.h"
#include "platform/scene/Object.h"
#include "platform/ui/Messages.h"

#include <climits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tolvane {
namespace {

enum class Target { PositionX, PositionY, PositionZ, Width, Height, Depth, Roll, Pitch, Turn };

struct Assignment {
    ui::Edit* TForm3::*edit;
    Target target;
};

enum class ModeKind {
    Apply,     // the assignments, in their order
    Reset,     // all rotations back to 0; no edit is read
    ChecksOnly // the range checks and the step run, no key changes
};

struct Mode {
    ui::RadioButton* TForm3::*radio;
    ModeKind kind;
    std::vector<Assignment> assignments;
};

// What each radio sets. Where the window keeps a hidden twin of a visible edit (x, width,
// height, depth), the visible one is read: it is the one the user sees and types into.
const std::vector<Mode>& Modes() {
    static const std::vector<Mode> modes = {
        {&TForm3::RadioButton19, ModeKind::Reset, {}},
        {&TForm3::RadioButton1,
         ModeKind::Apply,
         {{&TForm3::Edit5, Target::PositionX}, {&TForm3::Edit4, Target::PositionZ}}},
        {&TForm3::RadioButton2,
         ModeKind::Apply,
         {{&TForm3::Edit5, Target::PositionX}, {&TForm3::Edit6, Target::PositionY}}},
        {&TForm3::RadioButton16, ModeKind::Apply, {{&TForm3::Edit5, Target::PositionX}}},
        {&TForm3::RadioButton17, ModeKind::Apply, {{&TForm3::Edit6, Target::PositionY}}},
        {&TForm3::RadioButton18, ModeKind::Apply, {{&TForm3::Edit4, Target::PositionZ}}},
        {&TForm3::RadioButton4, ModeKind::Apply, {{&TForm3::Edit10, Target::Width}}},
        {&TForm3::RadioButton5, ModeKind::Apply, {{&TForm3::Edit11, Target::Height}}},
        {&TForm3::RadioButton6, ModeKind::Apply, {{&TForm3::Edit12, Target::Depth}}},
        {&TForm3::RadioButton10,
         ModeKind::Apply,
         {{&TForm3::Edit10, Target::Width},
          {&TForm3::Edit11, Target::Height},
          {&TForm3::Edit12, Target::Depth}}},
        {&TForm3::RadioButton7, ModeKind::Apply, {{&TForm3::Edit13, Target::Roll}}},
        {&TForm3::RadioButton8, ModeKind::Apply, {{&TForm3::Edit14, Target::Pitch}}},
        {&TForm3::RadioButton9, ModeKind::Apply, {{&TForm3::Edit15, Target::Turn}}},
        {&TForm3::RadioButton21, ModeKind::ChecksOnly, {}},
        {&TForm3::RadioButton27, ModeKind::ChecksOnly, {}},
        {&TForm3::RadioButton28, ModeKind::ChecksOnly, {}},
    };
    return modes;
}

// A text that is not a whole number stops the run with "error, nr".
struct NotANumber {};

int wholeNumber(const ui::Edit& edit) {
    const std::optional<int> v = ParseWholeNumber(edit.Text());
    if (!v)
        throw NotANumber{};
    return *v;
}

int fitsInt(long long v) {
    if (v < INT_MIN || v > INT_MAX)
        throw NotANumber{};
    return static_cast<int>(v);
}

bool hasDepth(int kind) {
    return kind == ShapeCube || kind == ShapeSphere || kind == ShapeCylinder || kind == ShapeActor;
}

// One value on key k: the column gets the value as typed, the object the value plus the step
// (angles: both with the step).
void apply(int k, int kind, scene::Object& object, Target target, int value, long long step) {
    const long long total = static_cast<long long>(value) + step;
    const auto position = [&](int column) {
        KeyFields(k, column) = Cell(value);
        return static_cast<float>(PositionFromField(static_cast<double>(total)));
    };
    const auto size = [&](int column) {
        KeyFields(k, column) = Cell(value);
        return static_cast<float>(SizeFromField(kind, static_cast<double>(total)));
    };
    const auto angle = [&](int column) {
        const int degrees = fitsInt(total);
        KeyFields(k, column) = Cell(degrees);
        return static_cast<float>(degrees);
    };
    switch (target) {
    case Target::PositionX:
        object.SetPositionX(position(ColPositionX));
        break;
    case Target::PositionY:
        object.SetPositionY(position(ColPositionY));
        break;
    case Target::PositionZ:
        object.SetPositionZ(position(ColPositionZ));
        break;
    case Target::Width:
        object.SetScaleX(size(ColKeyWidth));
        break;
    case Target::Height:
        object.SetScaleY(size(ColKeyHeight));
        break;
    case Target::Depth:
        // A plane's or disk's field 7 is its transparency, not a depth.
        if (hasDepth(kind))
            object.SetScaleZ(size(ColKeyDepth));
        break;
    case Target::Roll:
        object.SetRollAngle(angle(ColRollAngle));
        break;
    case Target::Pitch:
        object.SetPitchAngle(angle(ColPitchAngle));
        break;
    case Target::Turn:
        object.SetTurnAngle(angle(ColTurnAngle));
        break;
    }
}

} // namespace

std::string TooFewKeysMessage(int keys) {
    return "error you have only " + std::to_string(keys) + " keys";
}

void RangeSet(TForm3& f) {
    const Mode* mode = nullptr;
    for (const Mode& m : Modes())
        if ((f.*m.radio)->Checked())
            mode = &m;
    // "None" and the camera modes (and no mode at all) leave Set without a word.
    if (mode == nullptr)
        return;
    try {
        const int first = wholeNumber(*f.Edit1);
        const int last = wholeNumber(*f.Edit2);
        if (first > RecordCount || last > RecordCount - 1) {
            ShowMessage(ProgramCaption(), TooFewKeysMessage(RecordCount - 1));
            return;
        }
        if (first < 1) {
            ShowMessage(ProgramCaption(), MsgKeyNumberTooLow);
            return;
        }
        long long step = 0;
        for (int k = first; k <= last; ++k) {
            // Every value is read before the key changes, so a key is changed whole or not.
            std::vector<int> values;
            for (const Assignment& a : mode->assignments)
                values.push_back(wholeNumber(*(f.*a.edit)));
            scene::Object* object = KeyShapeObject(k);
            if (object != nullptr) {
                const int kind = ShapeKindOf(k);
                if (mode->kind == ModeKind::Reset)
                    object->ResetRotations();
                for (size_t i = 0; i < values.size(); ++i)
                    apply(k, kind, *object, mode->assignments[i].target, values[i], step);
            }
            step = fitsInt(step + wholeNumber(*f.Edit16));
        }
    } catch (const NotANumber&) {
        ShowMessage(ProgramCaption(), MsgRangeNotANumber);
    }
}

void InstallRangeSet(TForm3& form3) {
    TForm3* f = &form3;
    f->move_key->OnClick = [f] { RangeSet(*f); };
}

} // namespace tolvane
