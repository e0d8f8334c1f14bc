#pragma once
// What the command values that scripts write hold while nothing is pending: the idle value
// every start writes (RegistryDefaults.cpp) and the poller writes back after acting (the
// pollers of src/channel), kept here once so that the two always agree. The values' names are
// in RegistryNames.h.
#include <cstdint>
#include <string>

namespace tolvane {

// A trigger: a writer sets 1, the poller acts and writes this.
inline constexpr int32_t TriggerIdle = 0;
// A setting command: a writer sets 1 (on) or 0 (off), the poller acts and writes this.
inline constexpr int32_t SettingIdle = 3;

// "Hidewindow": 1 hides the main window, 0 shows it, and the poller writes the idle value back.
inline constexpr int32_t HidewindowShow = 0;
inline constexpr int32_t HidewindowHide = 1;
inline constexpr int32_t HidewindowIdle = 3;

// The key command channels: five of them, each with a value per command.
inline constexpr int KeyChannelCount = 5;

// In the order one tick handles them. `Last` names the last command, so that the count below
// follows the list.
enum class KeyCommand { Hide, Show, Move, Size, Turn, Last = Turn };
inline constexpr int KeyCommandCount = static_cast<int>(KeyCommand::Last) + 1;

// "HideKey" for channel 1, "HideKey2" .. "HideKey5" for the others. Throws std::out_of_range
// for a channel outside 1 to KeyChannelCount.
std::string KeyCommandValueName(KeyCommand command, int channel);
// The idle text every channel writes back after acting, and on its error path:
// "0[1;40]" for Hide and Show, "0[1;40;0;100;100] //x;y;z" for Move, and the same form with
// its three numbers' names for Size and Turn.
const std::string& KeyCommandIdleText(KeyCommand command);
// The value every start writes: the idle text, except that channel 1's Size and Turn comments
// start in lower case ("//width;height;dept ...", "//rollAngle;pitchAngle;turnAngle"). Scripts
// may match either. Throws std::out_of_range as KeyCommandValueName does.
const std::string& KeyCommandStartText(KeyCommand command, int channel);

} // namespace tolvane
