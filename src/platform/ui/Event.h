#pragma once
// Events of our controls and windows, and the guard around every handler the toolkit runs.
//
// A control carries one Event per kind of event (`OnClick`, `OnChange`, `OnTimer`, ...). The
// window layouts leave them empty; the subsystem that owns a handler installs it, e.g.
//     form.Button5->OnClick = [&form] { Button5Click(form); };
// An empty event does nothing when it fires.
//
// When the toolkit fires an event (a click, a tick, a change signal), the handler runs
// through RunGuarded: an error escaping it becomes a message box and the program goes on.
// Two cases let the error reach code instead, as if the handler had been called directly:
// - calling an event directly (`form.Button5->OnClick()`);
// - a change handler fired by code that sets a control through our setters
//   (`SetChecked`, `SetPosition`, `SetText`): the error comes out of the setter, so that the
//   handler that set the control sees it.
#include <functional>
#include <utility>

namespace tolvane::ui {

// Runs `body`; an exception escaping it is shown through tolvane::ShowMessage with the
// program's caption and its text, and swallowed.
void RunGuarded(const std::function<void()>& body);

// Runs a toolkit call that may fire change handlers at once; an error escaping one of them
// comes out of this call (our setters use it).
void RunChange(const std::function<void()>& change);

// Wraps a callable so that each call runs guarded (see RunGuarded).
template <class F> auto GuardHandler(F fn) {
    return [fn = std::move(fn)](auto&&... args) {
        RunGuarded([&] { fn(std::forward<decltype(args)>(args)...); });
    };
}

template <class... Args> class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event& operator=(Function fn) {
        fn_ = std::move(fn);
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }

    // A direct call, as code calls a handler: errors go to the caller.
    void operator()(Args... args) const {
        if (fn_)
            fn_(args...);
    }

    // Fired by the toolkit: errors become a message box.
    void Dispatch(Args... args) const {
        if (fn_)
            RunGuarded([&] { fn_(args...); });
    }

private:
    Function fn_;
};

} // namespace tolvane::ui
