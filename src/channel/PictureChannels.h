#pragma once
// The five picture channels: a script puts new pictures on ranges of keys while the program
// runs. It writes a numbered list of entries "1", "2", ... ("1[" first ";" last ";" picture
// "]"), their count "0loop", into its channel's sub-key (`LoadMultiPicture`, or
// `LoadMultiPicture\2` .. `\5`), then sets the trigger "0Auto" to 1. The channel's timer runs
// the whole list in one tick: every entry's picture becomes the texture of every key of its
// range. The list stays as written, so setting "0Auto" again runs it again.
//
// Only the scene changes: the keys' picture lines are kept, so a save or a restart shows each
// key's own picture again.
#include "channel/ChannelStop.h"
#include "channel/CommandChannel.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tolvane {

class TForm1;
namespace ui {
class Timer;
}

inline constexpr int PictureChannelCount = 5;
// A count beyond this is taken as this (the count a missing "0loop" reads as), so that a
// wrong count cannot keep the window frozen for hours.
inline constexpr int PictureListLimit = 99999;

// The entries of a list in number order: the text of every value named "1" to `count` (names
// as a number is written, nothing else) among `values`, one sub-key's listing.
std::vector<std::string> ListEntries(const std::vector<RegValue>& values, int count);

// `LoadMultiPicture` for channel 1, `LoadMultiPicture\N` for channels 2 to 5.
std::string PictureChannelKey(const std::string& keySetKey, int channel);
// "error, loadpicture" for channels 1 and 2, "error, loadpicture3" .. "5" for the others.
std::string PictureChannelErrorMessage(int channel);

class PictureChannel {
public:
    // Relative picture paths resolve against `startDir` (the program never changes its
    // current directory, so it is the one it was started in).
    PictureChannel(int channel, const std::string& keySetKey, std::filesystem::path startDir);

    int Channel() const { return channel_; }
    // One tick: when "0Auto" reads exactly 1, writes 0 to it and runs the list. Throws
    // CommandError for an entry whose key numbers are no whole numbers, or whose picture is
    // empty, refused, missing or unreadable; RegistryError for a failed write. Keys changed
    // before keep their new pictures. A hive locked by another process ends the tick quietly
    // before the list runs; the next tick tries again.
    void Tick();
    const CommandArgs& Args() const { return args_; }
    const std::string& Key() const { return key_; }

private:
    void Load(const CommandArgs& entry);
    void ReadAndLoad();

    int channel_;
    std::string key_;
    std::string triggerResetName_;
    std::filesystem::path startDir_;
    CommandArgs args_; // shared by the entries of a list: a missing field keeps the last one's
    RegPollMemory memory_;
};

// The main window's five picture channel timers and their handlers.
class PictureChannels {
public:
    // `designWorkOpen` as for the key channels (see StopFailedChannel).
    PictureChannels(TForm1& form, const std::string& keySetKey,
                    const std::filesystem::path& startDir, DesignWorkOpen designWorkOpen = {});

    void TimerloadpictureTimer() { Run(1); }
    void Timerloadpicture2Timer() { Run(2); }
    void Timerloadpicture3Timer() { Run(3); }
    void Timerloadpicture4Timer() { Run(4); }
    void Timerloadpicture5Timer() { Run(5); }

    // One tick of channel 1..5; on any error the channel's stop (see StopFailedChannel); no
    // registry value is reset (the trigger already reads 0). With design work open the channel
    // goes on.
    void Run(int channel);
    PictureChannel& Channel(int channel);
    ui::Timer& TimerOf(int channel) const;

private:
    TForm1& form_;
    DesignWorkOpen designWorkOpen_;
    std::array<std::unique_ptr<PictureChannel>, PictureChannelCount> channels_;
};

// Installs the five handlers on `Timerloadpicture` .. `Timerloadpicture5` of `form`; the
// deferred start enables the timers. The handlers keep the returned object alive.
std::shared_ptr<PictureChannels> InstallPictureChannels(TForm1& form, const std::string& keySetKey,
                                                        const std::filesystem::path& startDir,
                                                        DesignWorkOpen designWorkOpen = {});

} // namespace tolvane
