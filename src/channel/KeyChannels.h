#pragma once
// The five key command channels: scripts hide, show, move, size and turn ranges of keys while
// the program runs. Each channel is one 50 ms timer of the main window polling five command
// values ("HideKey", "ShowKey", "MoveKey", "SizeKey", "TurnKey", with "" or "2" to "5" after
// them); a pending command acts at once on every key of its range, the new values go into
// KeyFields (so a later save keeps them) and the value gets its idle text back. Five channels,
// so that five scripts can drive keys at once without overwriting each other's commands.
//
// Fields of a key command: 1 first key, 2 last key (whole numbers), 3 to 5 the command's three
// numbers in the user's number format. Units as in the key file: positions and scales x100,
// mesh scales x10000, plane and disk transparency 0 to 255, angles in degrees.
#include "channel/ChannelStop.h"
#include "channel/CommandChannel.h"
#include "core/CommandValues.h"

#include <array>
#include <memory>
#include <string>

namespace tolvane {

class TForm1;
namespace ui {
class Timer;
}

// "error, hide-show-move-size-turn KEYS", "error, hide-show-move-size-turn 2 KEYS", ...
std::string KeyChannelErrorMessage(int channel);

class KeyCommandChannel {
public:
    KeyCommandChannel(int channel, std::string keySetKey, NumberFormat format);

    int Channel() const { return channel_; }
    // Carries out every pending command, in the order Hide, Show, Move, Size, Turn, and writes
    // its idle text after the last key of its range. Throws on a field the command needs that
    // does not convert (CommandError) and on a failed write (RegistryError); keys changed
    // before keep their new state. A hive locked by another process is no failure: the tick
    // stops where it met the lock, and an idle text it could not write is written first at the
    // next tick (see RegRunPollTick); while nothing changed in the hive it reads nothing.
    void Tick();
    // Writes the idle text to all five values (the error path). Throws RegistryError.
    void ResetValues();
    const CommandArgs& Args(KeyCommand command) const {
        return args_[static_cast<std::size_t>(command)];
    }

private:
    void Carry(KeyCommand command, const CommandArgs& args);
    void ReadAndCarry();

    int channel_;
    std::string keySetKey_;
    NumberFormat format_;
    std::array<std::string, KeyCommandCount> names_;
    std::array<CommandArgs, KeyCommandCount> args_;
    RegPollMemory memory_;
};

// The main window's five key channel timers and their handlers.
class KeyChannels {
public:
    // `designWorkOpen` tells whether design work beyond design mode is open (see
    // StopFailedChannel): then a failing channel goes back to idle instead of ending the program.
    KeyChannels(TForm1& form, const std::string& keySetKey,
                const NumberFormat& format = UserNumberFormat(),
                DesignWorkOpen designWorkOpen = {});

    void TimerhideshowmovesizeturnkeyTimer() { Run(1); }
    void Timerhideshowmovesizeturnkey2Timer() { Run(2); }
    void Timerhideshowmovesizeturnkey3Timer() { Run(3); }
    void Timerhideshowmovesizeturnkey4Timer() { Run(4); }
    void Timerhideshowmovesizeturnkey5Timer() { Run(5); }

    // One tick of channel 1..5; on any error the channel's stop (see StopFailedChannel),
    // which also resets the channel's five values; with design work open the channel goes on.
    void Run(int channel);
    KeyCommandChannel& Channel(int channel);
    ui::Timer& TimerOf(int channel) const;

private:
    TForm1& form_;
    DesignWorkOpen designWorkOpen_;
    std::array<std::unique_ptr<KeyCommandChannel>, KeyChannelCount> channels_;
};

// Installs the five handlers on `Timerhideshowmovesizeturnkey` .. `...5` of `form`; the
// deferred start enables the timers. `keySetKey` is the key set's registry key. The handlers
// keep the returned object alive.
std::shared_ptr<KeyChannels> InstallKeyChannels(TForm1& form, const std::string& keySetKey,
                                                DesignWorkOpen designWorkOpen = {});

} // namespace tolvane
