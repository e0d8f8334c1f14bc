/*
 * Maps each key command and channel to its registry value name and to the text that value holds
 * when idle or at start. checkChannel guards the range before any name or start text is built. The
 * start text differs from the idle text only for channel 1.
 */
#include "core/CommandValues.h"

#include "core/RegistryNames.h"

#include <stdexcept>

namespace tolvane {
namespace {

// Turn breaks out to the final return, so any value outside the listed cases also gets the Turn
// name.
const char* baseName(KeyCommand command) {
    switch (command) {
    case KeyCommand::Hide:
        return regvalue::HideKey;
    case KeyCommand::Show:
        return regvalue::ShowKey;
    case KeyCommand::Move:
        return regvalue::MoveKey;
    case KeyCommand::Size:
        return regvalue::SizeKey;
    case KeyCommand::Turn:
        break;
    }
    return regvalue::TurnKey;
}

void checkChannel(int channel) {
    // Valid channels are 1 through KeyChannelCount (5), so 0 or 6 throws.
    if (channel < 1 || channel > KeyChannelCount)
        throw std::out_of_range("there is no key channel " + std::to_string(channel));
}

} // namespace

std::string KeyCommandValueName(KeyCommand command, int channel) {
    checkChannel(channel);
    std::string name = baseName(command);
    // Channel 1 keeps the bare name. Hide on channel 3 gives "HideKey3".
    if (channel > 1)
        name += std::to_string(channel);
    return name;
}

const std::string& KeyCommandIdleText(KeyCommand command) {
    // These are function-local statics, so the returned references stay valid for the program's
    // life.
    static const std::string hideShow = "0[1;40]";
    static const std::string move = "0[1;40;0;100;100] //x;y;z";
    static const std::string size =
        "0[1;40;100;100;255] //Width;Height;Dept or Tranparency=0 to 255";
    static const std::string turn = "0[1;40;0;50;0] //RollAngle;PitchAngle;TurnAngle";
    switch (command) {
    case KeyCommand::Hide:
    case KeyCommand::Show:
        return hideShow;
    case KeyCommand::Move:
        return move;
    case KeyCommand::Size:
        return size;
    case KeyCommand::Turn:
        break;
    }
    return turn;
}

const std::string& KeyCommandStartText(KeyCommand command, int channel) {
    static const std::string size =
        "0[1;40;100;100;255] //width;height;dept or Tranparency=0 to 255";
    static const std::string turn = "0[1;40;0;50;0] //rollAngle;pitchAngle;turnAngle";
    checkChannel(channel);
    // Channel 1's Size and Turn differ only in their lower-case comment words. Every other command
    // and channel returns the idle text.
    if (channel == 1 && command == KeyCommand::Size)
        return size;
    if (channel == 1 && command == KeyCommand::Turn)
        return turn;
    return KeyCommandIdleText(command);
}

} // namespace tolvane
