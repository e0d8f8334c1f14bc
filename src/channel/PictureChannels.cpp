#include "channel/PictureChannels.h"

#include "channel/ChannelStop.h"
#include "channel/KeyRange.h"
#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "core/TextPath.h"
#include "core/WholeNumber.h"
#include "forms/TForm1.h"
#include "platform/scene/Object.h"
#include "platform/ui/Timer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace tolvane {
namespace {

constexpr const char* kTrigger = regvalue::PictureTrigger;
constexpr const char* kCount = regvalue::PictureCount;

void checkChannel(int channel) {
    if (channel < 1 || channel > PictureChannelCount)
        throw std::out_of_range("there is no picture channel " + std::to_string(channel));
}

std::string loadError(scene::LoadStatus status, const std::filesystem::path& file) {
    switch (status) {
    case scene::LoadStatus::NotFound:
        return "no picture " + file.string();
    case scene::LoadStatus::Unreadable:
        return "cannot open the picture " + file.string();
    case scene::LoadStatus::Undecodable:
    case scene::LoadStatus::Ok:
        break;
    }
    return "cannot decode the picture " + file.string();
}

// The entry number a value name stands for: "1" to "99999" written as reading it by number
// would name it (no sign, no leading zero).
std::optional<int> entryNumber(const std::string& name) {
    const std::optional<int> n = ParseWholeNumber(name);
    if (!n || *n < 1 || std::to_string(*n) != name)
        return std::nullopt;
    return n;
}

} // namespace

std::vector<std::string> ListEntries(const std::vector<RegValue>& values, int count) {
    std::vector<std::pair<int, const RegValue*>> numbered;
    for (const RegValue& v : values)
        if (const std::optional<int> n = entryNumber(v.name); n && *n <= count)
            numbered.emplace_back(*n, &v);
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> entries;
    entries.reserve(numbered.size());
    // A value that is no text is what reading it as text makes of it: no command.
    for (const auto& [n, v] : numbered)
        entries.push_back(v->type == RegType::Dword ? std::string() : v->text);
    return entries;
}

std::string PictureChannelKey(const std::string& keySetKey, int channel) {
    checkChannel(channel);
    std::string key = keySetKey + PicturesSubkey;
    if (channel > 1)
        key.append("\\").append(std::to_string(channel));
    return key;
}

std::string PictureChannelErrorMessage(int channel) {
    checkChannel(channel);
    if (channel <= 2)
        return "error, loadpicture";
    return "error, loadpicture" + std::to_string(channel);
}

PictureChannel::PictureChannel(int channel, const std::string& keySetKey,
                               std::filesystem::path startDir)
    : channel_(channel), key_(PictureChannelKey(keySetKey, channel)),
      triggerResetName_(channel == 1 ? regvalue::PictureTrigger : regvalue::PictureTriggerReset),
      startDir_(std::move(startDir)) {}

void PictureChannel::Tick() {
    // The trigger is reset whenever it runs the list, so an unchanged hive holds no run.
    RegRunPollTick(
        memory_, [this] { ReadAndLoad(); }, RegUnchanged::Skip);
}

void PictureChannel::ReadAndLoad() {
    if (!TriggerSet(RegReadInteger(key_, kTrigger, HKEY_CURRENT_USER)))
        return;
    const int count = std::min(RegReadInteger(key_, kCount, HKEY_CURRENT_USER), PictureListLimit);
    // The entries 1 to count that exist, from one listing of the sub-key: a missing count reads
    // as 99999, and asking for each of those numbers one by one would freeze the window. Read
    // with the trigger, before its reset: a lock met here ends the tick with the trigger still
    // set, so the next tick runs the list instead of losing it.
    const std::vector<std::string> entries =
        ListEntries(RegListValues(key_, HKEY_CURRENT_USER), count);
    // Reset before the run, so that a script setting it again meanwhile gets another run.
    RegWriteInteger(key_, triggerResetName_, TriggerIdle, HKEY_CURRENT_USER);
    for (const std::string& entry : entries) {
        if (!ParseStringCommand(entry, args_))
            continue;
        Load(args_);
    }
    // The next run's first entry must name its own picture.
    args_.field[3].emplace();
}

void PictureChannel::Load(const CommandArgs& entry) {
    const KeySpan span = ClipKeyRange(SlotWhole(entry, 1), SlotWhole(entry, 2));
    std::optional<std::filesystem::path> file; // found when the first key needs it
    for (int key = span.from; key <= span.to; ++key) {
        scene::Object* o = KeyObjectOfShape(key).object;
        if (o == nullptr)
            continue;
        if (!file) {
            const std::optional<std::string>& picture = entry.field[3];
            if (!picture || picture->empty())
                throw CommandError("field 3 names no picture");
            TextPathResult path = ResolveTextPath(*picture, startDir_);
            if (!path.ok())
                throw CommandError("picture \"" + *picture + "\": " + path.error);
            file = std::move(path.path);
        }
        const scene::LoadStatus status = o->GetMaterial().LoadTexture(*file);
        if (status != scene::LoadStatus::Ok)
            throw CommandError(loadError(status, *file));
    }
}

PictureChannels::PictureChannels(TForm1& form, const std::string& keySetKey,
                                 const std::filesystem::path& startDir,
                                 DesignWorkOpen designWorkOpen)
    : form_(form), designWorkOpen_(std::move(designWorkOpen)) {
    for (int n = 1; n <= PictureChannelCount; ++n)
        channels_[static_cast<std::size_t>(n - 1)] =
            std::make_unique<PictureChannel>(n, keySetKey, startDir);
}

PictureChannel& PictureChannels::Channel(int channel) {
    checkChannel(channel);
    return *channels_[static_cast<std::size_t>(channel - 1)];
}

ui::Timer& PictureChannels::TimerOf(int channel) const {
    checkChannel(channel);
    ui::Timer* const timers[PictureChannelCount] = {
        form_.Timerloadpicture, form_.Timerloadpicture2, form_.Timerloadpicture3,
        form_.Timerloadpicture4, form_.Timerloadpicture5};
    return *timers[channel - 1];
}

void PictureChannels::Run(int channel) {
    PictureChannel& c = Channel(channel);
    if (const std::optional<std::string> reason = TickFailure([&c] { c.Tick(); }))
        StopFailedChannel(form_, TimerOf(channel), PictureChannelErrorMessage(channel), *reason, {},
                          designWorkOpen_);
}

std::shared_ptr<PictureChannels> InstallPictureChannels(TForm1& form, const std::string& keySetKey,
                                                        const std::filesystem::path& startDir,
                                                        DesignWorkOpen designWorkOpen) {
    auto channels =
        std::make_shared<PictureChannels>(form, keySetKey, startDir, std::move(designWorkOpen));
    for (int n = 1; n <= PictureChannelCount; ++n)
        channels->TimerOf(n).SetCoalesced();
    form.Timerloadpicture->OnTimer = [channels] { channels->TimerloadpictureTimer(); };
    form.Timerloadpicture2->OnTimer = [channels] { channels->Timerloadpicture2Timer(); };
    form.Timerloadpicture3->OnTimer = [channels] { channels->Timerloadpicture3Timer(); };
    form.Timerloadpicture4->OnTimer = [channels] { channels->Timerloadpicture4Timer(); };
    form.Timerloadpicture5->OnTimer = [channels] { channels->Timerloadpicture5Timer(); };
    return channels;
}

} // namespace tolvane
