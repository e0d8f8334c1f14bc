#include "platform/ui/Event.h"
#include "platform/ui/Messages.h"

#include <exception>

namespace tolvane::ui {

void RunGuarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ShowMessage(ProgramCaption(), e.what());
    } catch (...) {
        ShowMessage(ProgramCaption(), "error, unknown failure");
    }
}

} // namespace tolvane::ui
