#pragma once
// The design window's "Set" (`move_key`): applies the value edits of the selected mode radio
// to every key of the range Key Begin .. Key End – a position, a size, an angle, or a reset
// of the rotations – spreading the keys by the step factor: the first key gets the value
// itself, each following one the value plus one more step. Typed values are strict whole
// numbers; a position or size edit is in field units (hundredths, ten-thousandths for a
// mesh's size), the same units a click shows and the key file holds.
#include <string>

namespace tolvane {

class TForm3;

inline constexpr const char* MsgRangeNotANumber = "error, nr";
inline constexpr const char* MsgKeyNumberTooLow = "error key nr to low";
// "error you have only <keys> keys".
std::string TooFewKeysMessage(int keys);

// `TForm3.move_keyClick`. Shows its message when it stops; keys before a failing one keep
// their change.
void RangeSet(TForm3& form3);

// Installs the handler on `move_key`.
void InstallRangeSet(TForm3& form3);

} // namespace tolvane
