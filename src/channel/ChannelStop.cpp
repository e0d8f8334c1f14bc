#include "channel/ChannelStop.h"

#include "forms/TForm1.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Timer.h"

#include <cstdio>
#include <exception>

namespace tolvane {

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

void StopFailedChannel(TForm1& form, ui::Timer& own, const std::string& message,
                       const std::string& reason, const std::function<void()>& reset) {
    form.Timerautohide1->SetEnabled(false);
    own.SetEnabled(false);
    std::fprintf(stderr, "tolvane: %s: %s\n", message.c_str(), reason.c_str());
    if (reset) {
        try {
            reset();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tolvane: %s: cannot reset the values: %s\n", message.c_str(),
                         e.what());
        } catch (...) {
            std::fprintf(stderr, "tolvane: %s: cannot reset the values\n", message.c_str());
        }
    }
    ShowMessage(ProgramCaption(), message);
    MarkErrorEnd();
    form.close();
}

} // namespace tolvane
