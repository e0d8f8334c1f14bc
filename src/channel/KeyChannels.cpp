#include "channel/KeyChannels.h"

#include "channel/ChannelStop.h"
#include "channel/KeyRange.h"
#include "core/Cell.h"
#include "core/KeyTable.h"
#include "core/ShapeUnits.h"
#include "forms/TForm1.h"
#include "platform/scene/Object.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timer.h"

#include <optional>
#include <stdexcept>

namespace tolvane {
namespace {

// The commands in the order one tick handles them: the enum's.
KeyCommand commandAt(std::size_t i) {
    return static_cast<KeyCommand>(i);
}

void checkChannel(int channel) {
    if (channel < 1 || channel > KeyChannelCount)
        throw std::out_of_range("there is no key channel " + std::to_string(channel));
}

// The cell keeps the text as the command wrote it, as long as every other user of the cell
// (they all read "." as the decimal point) gets the number the key was given from it; a text
// written in another number format ("1,5", "1.000" for a thousand) is stored as its number.
Cell cellFor(const std::string& text, double value) {
    const std::optional<double> back = ParseNumber(text);
    if (back && *back == value)
        return Cell(text);
    return Cell(value);
}

// A command's three numbers (fields 3 to 5), converted.
struct CommandNumbers {
    double v[3];
};

// Fields 3 to 5, converted when the first key of the range needs them: a range that reaches
// no key with an object converts nothing.
class Operands {
public:
    Operands(const CommandArgs& args, const NumberFormat& format, bool divided)
        : args_(args), format_(format), divided_(divided) {}
    const CommandNumbers& Get() {
        if (!values_) {
            CommandNumbers t{};
            for (int i = 0; i < 3; ++i)
                t.v[i] = divided_ ? SlotDividend(args_, 3 + i, format_)
                                  : SlotDecimal(args_, 3 + i, format_);
            values_ = t;
        }
        return *values_;
    }
    void Store(int key, int firstColumn) const {
        for (int i = 0; i < 3; ++i)
            KeyFields(key, firstColumn + i) = cellFor(*args_.field[3 + i], values_->v[i]);
    }

private:
    const CommandArgs& args_;
    const NumberFormat& format_;
    bool divided_;
    std::optional<CommandNumbers> values_;
};

float toFloat(double v) {
    return static_cast<float>(v);
}

} // namespace

std::string KeyChannelErrorMessage(int channel) {
    checkChannel(channel);
    if (channel == 1)
        return "error, hide-show-move-size-turn KEYS";
    return "error, hide-show-move-size-turn " + std::to_string(channel) + " KEYS";
}

KeyCommandChannel::KeyCommandChannel(int channel, std::string keySetKey, NumberFormat format)
    : channel_(channel), keySetKey_(std::move(keySetKey)), format_(std::move(format)) {
    for (std::size_t i = 0; i < names_.size(); ++i)
        names_[i] = KeyCommandValueName(commandAt(i), channel);
}

void KeyCommandChannel::Tick() {
    // Every command it acts on gets its idle text back, so an unchanged hive holds none.
    RegRunPollTick(
        memory_, [this] { ReadAndCarry(); }, RegUnchanged::Skip);
}

void KeyCommandChannel::ReadAndCarry() {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string value = RegReadString(keySetKey_, names_[i], HKEY_CURRENT_USER);
        if (!ParseStringCommand(value, args_[i]))
            continue;
        try {
            Carry(commandAt(i), args_[i]);
        } catch (const CommandError& e) {
            // Which value and what it held: the script's writer finds the line to mend.
            throw CommandError(names_[i] + " \"" + EchoedValue(value) + "\": " + e.what());
        }
        RegWriteResetString(keySetKey_, names_[i], KeyCommandIdleText(commandAt(i)), value);
    }
}

void KeyCommandChannel::ResetValues() {
    for (std::size_t i = 0; i < names_.size(); ++i)
        RegWriteString(keySetKey_, names_[i], KeyCommandIdleText(commandAt(i)), HKEY_CURRENT_USER);
}

void KeyCommandChannel::Carry(KeyCommand command, const CommandArgs& args) {
    const KeySpan span = ClipKeyRange(SlotWhole(args, 1), SlotWhole(args, 2));
    Operands operands(args, format_, command != KeyCommand::Turn);
    for (int key = span.from; key <= span.to; ++key) {
        const KeyShapeObject target = KeyObjectOfShape(key);
        scene::Object* o = target.object;
        if (o == nullptr)
            continue;
        switch (command) {
        case KeyCommand::Hide:
        case KeyCommand::Show:
            o->SetVisible(command == KeyCommand::Show);
            break;
        case KeyCommand::Move: {
            const CommandNumbers& p = operands.Get();
            o->SetPosition(QVector3D(toFloat(PositionFromField(p.v[0])),
                                     toFloat(PositionFromField(p.v[1])),
                                     toFloat(PositionFromField(p.v[2]))));
            operands.Store(key, ColPositionX);
            break;
        }
        case KeyCommand::Size: {
            const CommandNumbers& s = operands.Get();
            if (target.kind == ShapePlane || target.kind == ShapeDisk) {
                // Flat keys have no depth: the third number is their opacity, both faces.
                o->SetScale(QVector3D(toFloat(SizeFromField(target.kind, s.v[0])),
                                      toFloat(SizeFromField(target.kind, s.v[1])), o->Scale().z()));
                scene::Material& m = o->GetMaterial();
                m.SetFrontAlpha(toFloat(s.v[2] / 255));
                m.SetBackAlpha(toFloat(s.v[2] / 255));
            } else {
                o->SetScale(QVector3D(toFloat(SizeFromField(target.kind, s.v[0])),
                                      toFloat(SizeFromField(target.kind, s.v[1])),
                                      toFloat(SizeFromField(target.kind, s.v[2]))));
            }
            operands.Store(key, ColKeyWidth);
            break;
        }
        case KeyCommand::Turn: {
            const CommandNumbers& a = operands.Get();
            // Each angle turns about the object's current axes, so start from no rotation to
            // land on the same orientation whatever the key's earlier turns were.
            o->ResetRotations();
            o->SetRollAngle(toFloat(a.v[0]));
            o->SetPitchAngle(toFloat(a.v[1]));
            o->SetTurnAngle(toFloat(a.v[2]));
            KeyFields(key, ColRollAngle) = Cell(static_cast<double>(o->RollAngle()));
            KeyFields(key, ColPitchAngle) = Cell(static_cast<double>(o->PitchAngle()));
            KeyFields(key, ColTurnAngle) = Cell(static_cast<double>(o->TurnAngle()));
            break;
        }
        }
    }
}

KeyChannels::KeyChannels(TForm1& form, const std::string& keySetKey, const NumberFormat& format,
                         DesignWorkOpen designWorkOpen)
    : form_(form), designWorkOpen_(std::move(designWorkOpen)) {
    for (int n = 1; n <= KeyChannelCount; ++n)
        channels_[static_cast<std::size_t>(n - 1)] =
            std::make_unique<KeyCommandChannel>(n, keySetKey, format);
}

KeyCommandChannel& KeyChannels::Channel(int channel) {
    checkChannel(channel);
    return *channels_[static_cast<std::size_t>(channel - 1)];
}

ui::Timer& KeyChannels::TimerOf(int channel) const {
    checkChannel(channel);
    ui::Timer* const timers[KeyChannelCount] = {
        form_.Timerhideshowmovesizeturnkey, form_.Timerhideshowmovesizeturnkey2,
        form_.Timerhideshowmovesizeturnkey3, form_.Timerhideshowmovesizeturnkey4,
        form_.Timerhideshowmovesizeturnkey5};
    return *timers[channel - 1];
}

void KeyChannels::Run(int channel) {
    KeyCommandChannel& c = Channel(channel);
    if (const std::optional<std::string> reason = TickFailure([&c] { c.Tick(); }))
        StopFailedChannel(
            form_, TimerOf(channel), KeyChannelErrorMessage(channel), *reason,
            [&c] { c.ResetValues(); }, designWorkOpen_);
}

std::shared_ptr<KeyChannels> InstallKeyChannels(TForm1& form, const std::string& keySetKey,
                                                DesignWorkOpen designWorkOpen) {
    auto channels = std::make_shared<KeyChannels>(form, keySetKey, UserNumberFormat(),
                                                  std::move(designWorkOpen));
    for (int n = 1; n <= KeyChannelCount; ++n)
        channels->TimerOf(n).SetCoalesced();
    form.Timerhideshowmovesizeturnkey->OnTimer = [channels] {
        channels->TimerhideshowmovesizeturnkeyTimer();
    };
    form.Timerhideshowmovesizeturnkey2->OnTimer = [channels] {
        channels->Timerhideshowmovesizeturnkey2Timer();
    };
    form.Timerhideshowmovesizeturnkey3->OnTimer = [channels] {
        channels->Timerhideshowmovesizeturnkey3Timer();
    };
    form.Timerhideshowmovesizeturnkey4->OnTimer = [channels] {
        channels->Timerhideshowmovesizeturnkey4Timer();
    };
    form.Timerhideshowmovesizeturnkey5->OnTimer = [channels] {
        channels->Timerhideshowmovesizeturnkey5Timer();
    };
    return channels;
}

} // namespace tolvane
