#pragma once
// The command channel: registry values under the key set's key through which scripts (and the
// design window) ask the running program to act, and which the pollers carry out.
//
// Three kinds of value:
// - StringCommand: a text whose first character "1" marks a pending command. From the third
//   character on, fields are separated by ";" and closed by "]". There is no comment syntax:
//   the " //x;y;z" that the idle texts carry is split into further fields like the rest (the
//   piece after "]" begins with "]"). After acting, the poller writes the command's idle text,
//   which begins with "0[" and doubles as the template a script edits.
// - TriggerValue: a DWORD a writer sets to 1; the poller acts on exactly 1 and writes 0.
// - SettingCommand: a DWORD resting at 3; a writer sets 1 (switch on) or 0 (switch off); the
//   poller acts and writes 3 again. Other values are left alone.
//
// Each poller keeps one CommandArgs block per command between ticks. Blocks are never
// cleared: a field a command leaves out keeps what an earlier command of the same block put
// there, which scripts rely on (a MoveKey with only a range moves to the last coordinates).
#include "core/CommandValues.h"
#include "core/NumberFormat.h"
#include "platform/registry/RegStore.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvane {

// Field slots per block, numbered 1 to 10; later fields of a command are dropped.
inline constexpr int CommandFieldSlots = 10;
// Only this many characters of a command value count.
inline constexpr std::size_t CommandTextLimit = 255;

struct CommandArgs {
    std::string body;
    // Index 0 unused. nullopt: never written since start, which converts to 0 but cannot be
    // divided; an empty text is a field the command gave empty, which is no number at all.
    std::array<std::optional<std::string>, CommandFieldSlots + 1> field;
};

// When `value` begins with "1", fills `block` and returns true; otherwise returns false and
// leaves `block` as it was. Does not allocate when nothing is pending.
bool ParseStringCommand(std::string_view value, CommandArgs& block);

// A field of a pending command that the poller cannot use; the poller's error path follows.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A decimal number in the user's format: every group separator is removed, then the decimal
// separator, and also a ".", serves as the decimal point; blanks around, a sign and an
// exponent are allowed. nullopt when the text is no finite number.
std::optional<double> ParseCommandDecimal(std::string_view text, const NumberFormat& format);
// A whole number: blanks around, an optional sign, decimal digits. Values beyond the int
// range are clipped to it (key ranges are clipped to the key table anyway).
std::optional<int> ParseCommandWhole(std::string_view text);

// Slot conversions as the pollers use them (slot 1 to 10). Throw CommandError naming the slot.
// A key number: a slot never written gives 0.
int SlotWhole(const CommandArgs& block, int slot);
// A decimal number (an angle): a slot never written gives 0.
double SlotDecimal(const CommandArgs& block, int slot, const NumberFormat& format);
// A decimal number that the poller divides (positions, scales, transparency): a slot never
// written is an error.
double SlotDividend(const CommandArgs& block, int slot, const NumberFormat& format);
// Both decimal conversions refuse numbers beyond single precision, which the scene holds.

// TriggerValue: pending only when it reads exactly 1 (a missing value reads 99999).
inline bool TriggerSet(int32_t value) {
    return value == 1;
}

// SettingCommand: one poll of `name` under `keyPath`. A value other than 3: on 1, runs
// `switchOn` and writes 3; then reads again and on 0 runs `switchOff` and writes 3 (only when
// `onlyOn` is false). Anything else stays as it is. Writes are resets (RegWriteReset): inside a
// poller's tick, one that meets a lock is owed, not lost.
template <class On, class Off>
void PollSettingCommand(const std::string& keyPath, const std::string& name, On&& switchOn,
                        Off&& switchOff, bool onlyOn = false) {
    const int32_t first = RegReadInteger(keyPath, name, HKEY_CURRENT_USER);
    if (first == SettingIdle)
        return;
    if (first == 1) {
        switchOn();
        RegWriteResetInteger(keyPath, name, SettingIdle, 1);
    }
    if (onlyOn)
        return;
    if (RegReadInteger(keyPath, name, HKEY_CURRENT_USER) == 0) {
        switchOff();
        RegWriteResetInteger(keyPath, name, SettingIdle, 0);
    }
}

} // namespace tolvane
