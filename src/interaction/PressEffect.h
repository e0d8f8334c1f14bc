#pragma once
// What holding a key down does to it: its object grows and tips while the button is held, and
// a key with a repeat rate re-runs its script while it stays held.
namespace tolvane {

namespace scene {
class Object;
}

// Key k's press effect, from its fields 12 to 14: growth of the scale on each axis (field 12
// is in percent), and the pitch and turn added, in degrees. A field left empty counts as 0; a
// field that is no number throws ConversionError.
struct PressEffect {
    double scale = 0;
    double pitch = 0;
    double turn = 0;
};
PressEffect PressEffectOf(int key);

// Key k's repeat rate (field 15) in milliseconds; 0 means the key does not repeat. Empty
// counts as 0; no number throws ConversionError.
double RepeatKeyFreqOf(int key);

// The repeat timer's interval for a rate that is not 0: the rate, but never below 49 ms.
inline constexpr int MinRepeatInterval = 49;
int RepeatInterval(double repeatKeyFreq);

// Puts the effect on: scale X, Y and Z each grow by scale / 100, then pitch, then turn.
void ApplyPressEffect(scene::Object& object, const PressEffect& effect);
// Takes it off again. The object turns about its own axes, so the turns are undone in the
// reverse order (turn, then pitch): the object ends exactly as it was before the press.
void TakeOffPressEffect(scene::Object& object, const PressEffect& effect);

} // namespace tolvane
