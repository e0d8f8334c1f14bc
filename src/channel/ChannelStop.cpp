#include "channel/ChannelStop.h"

#include "forms/TForm1.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Timer.h"

#include <exception>

namespace tolvane {
namespace {

// Runs the channel's reset; says whether it completed.
bool resetValues(const std::string& message, const std::function<void()>& reset) {
    if (!reset)
        return true;
    try {
        reset();
        return true;
    } catch (const std::exception& e) {
        ReportOnStderr("tolvane: " + message + ": cannot reset the values: " + e.what());
    } catch (...) {
        ReportOnStderr("tolvane: " + message + ": cannot reset the values");
    }
    return false;
}

} // namespace

std::optional<std::string> TickFailure(const std::function<void()>& tick) {
    try {
        tick();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("unknown error");
    }
}

bool DesignWorkIsOpen(TForm1& form, const DesignWorkOpen& more) {
    return form.CheckBox2->Checked() || (more && more());
}

void StopFailedChannel(TForm1& form, ui::Timer& own, const std::string& message,
                       const std::string& reason, const std::function<void()>& reset,
                       const DesignWorkOpen& more) {
    // Asked before the box: what the user sees now decides, not what changes meanwhile.
    const bool keepRunning = DesignWorkIsOpen(form, more);
    if (!keepRunning)
        form.Timerautohide1->SetEnabled(false);
    own.SetEnabled(false);
    ReportOnStderr("tolvane: " + message + ": " + reason);
    const bool idle = resetValues(message, reset);
    // The second line says what failed, as the start-up's messages do.
    ShowMessage(ProgramCaption(), message + "\n" + EchoedValue(reason));
    if (!keepRunning) {
        MarkErrorEnd();
        form.close();
        return;
    }
    // The command that failed is gone: the channel takes the next one as usual.
    if (idle)
        own.SetEnabled(true);
}

} // namespace tolvane
