#include "platform/ui/Event.h"
#include "platform/ui/Messages.h"

#include <exception>
#include <utility>

namespace tolvane::ui {
namespace {

// How many of our setters are running inside the current handler, and the error a handler
// fired by one of them left for the setter to pass on. One GUI thread: plain globals.
int changeDepth = 0;
std::exception_ptr pendingError;

void report(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowMessage(ProgramCaption(), EchoedValue(e.what()));
    } catch (...) {
        ShowMessage(ProgramCaption(), "error, unknown failure");
    }
}

} // namespace

void RunGuarded(const std::function<void()>& body) {
    // A handler starts with no setter of its own running; a modal loop inside it that runs
    // further handlers must not hand their errors to a setter further out.
    const int outer = std::exchange(changeDepth, 0);
    try {
        body();
    } catch (...) {
        if (outer > 0 && !pendingError)
            pendingError = std::current_exception();
        else
            report(std::current_exception());
    }
    changeDepth = outer;
}

void RunChange(const std::function<void()>& change) {
    ++changeDepth;
    try {
        change();
    } catch (...) {
        --changeDepth;
        throw;
    }
    --changeDepth;
    if (pendingError)
        std::rethrow_exception(std::exchange(pendingError, nullptr));
}

} // namespace tolvane::ui
