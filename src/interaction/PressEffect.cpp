/*
 * Reads a key's press-effect and repeat fields from the key table and turns them into numbers,
 * then puts the effect on a scene object or takes it off. ApplyPressEffect and TakeOffPressEffect
 * are meant as a pair around one press, with the same PressEffect.
 */
#include "interaction/PressEffect.h"

#include "core/KeyTable.h"
#include "platform/scene/Object.h"

#include <cmath>
#include <limits>

namespace tolvane {
namespace {

// An empty cell reads as 0, so a key with no effect fields changes nothing.
double fieldNumber(int key, int column) {
    const Cell& cell = KeyFields(key, column);
    return cell.IsEmpty() ? 0.0 : cell.Number();
}

void addScale(scene::Object& object, double delta) {
    const float d = static_cast<float>(delta);
    object.SetScale(object.Scale() + QVector3D(d, d, d));
}

} // namespace

PressEffect PressEffectOf(int key) {
    // Field 12 is in percent, so 25 becomes 0.25 added to each scale axis.
    return {fieldNumber(key, ColPushScale) / 100.0, fieldNumber(key, ColPushPitch),
            fieldNumber(key, ColPushTurn)};
}

double RepeatKeyFreqOf(int key) {
    return fieldNumber(key, ColRepeatKeyFreq);
}

int RepeatInterval(double repeatKeyFreq) {
    // The negated test sends NaN, as well as any rate below 49, to 49; for example, 10 gives 49.
    if (!(repeatKeyFreq >= MinRepeatInterval)) // NaN too
        return MinRepeatInterval;
    // Rates at or above the int maximum are capped there, so the rounded value always fits an int.
    if (repeatKeyFreq >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::lround(repeatKeyFreq));
}

void ApplyPressEffect(scene::Object& object, const PressEffect& effect) {
    addScale(object, effect.scale);
    object.SetPitchAngle(object.PitchAngle() + static_cast<float>(effect.pitch));
    object.SetTurnAngle(object.TurnAngle() + static_cast<float>(effect.turn));
}

void TakeOffPressEffect(scene::Object& object, const PressEffect& effect) {
    // The turns are undone in the reverse of ApplyPressEffect's order: turn before pitch.
    addScale(object, -effect.scale);
    object.SetTurnAngle(object.TurnAngle() - static_cast<float>(effect.turn));
    object.SetPitchAngle(object.PitchAngle() - static_cast<float>(effect.pitch));
}

} // namespace tolvane
