#include "DesktopHost.h"

#include "DesktopGui.h"
#include "KeyNames.h"
#include "platform/keyboard/XTestKeyboard.h"
#include "platform/process/Process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace tolvane::ahk {
namespace {

int gXError = 0;
int recordXError(Display*, XErrorEvent* e) {
    gXError = e->error_code;
    return 0;
}

// Runs `f` with X errors recorded instead of ending the process; returns the error code.
template <class F> int withXErrors(Display* dpy, F&& f) {
    XSync(dpy, False);
    gXError = 0;
    auto old = XSetErrorHandler(recordXError);
    f();
    XSync(dpy, False);
    XSetErrorHandler(old);
    return gXError;
}

unsigned xModifiers(unsigned mods) {
    unsigned m = 0;
    if (mods & ModCtrl)
        m |= ControlMask;
    if (mods & ModAlt)
        m |= Mod1Mask;
    if (mods & ModShift)
        m |= ShiftMask;
    if (mods & ModWin)
        m |= Mod4Mask;
    return m;
}

constexpr unsigned kRelevant = ControlMask | Mod1Mask | ShiftMask | Mod4Mask;

} // namespace

struct DesktopHost::X11 {
    Display* dpy = nullptr;
    Window root = 0;
    unsigned numLockMask = 0;
    std::vector<Hotkey> hotkeys;
    std::vector<int> keycodes;
    bool suspended = false;

    ~X11() {
        if (dpy)
            XCloseDisplay(dpy);
    }

    bool open() {
        if (dpy)
            return true;
        dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return false;
        root = DefaultRootWindow(dpy);
        KeyCode numLock = XKeysymToKeycode(dpy, XK_Num_Lock);
        if (XModifierKeymap* map = XGetModifierMapping(dpy)) {
            for (int m = 0; m < 8; ++m)
                for (int k = 0; k < map->max_keypermod; ++k)
                    if (numLock && map->modifiermap[m * map->max_keypermod + k] == numLock)
                        numLockMask = 1u << m;
            XFreeModifiermap(map);
        }
        return true;
    }

    // (Re)grabs what is live: everything, or only the exempt hotkeys while suspended. The
    // Caps Lock and Num Lock states must not stop a hotkey, so each is grabbed with them too.
    int grab() {
        return withXErrors(dpy, [&] {
            XUngrabKey(dpy, AnyKey, AnyModifier, root);
            const unsigned extras[] = {0, LockMask, numLockMask, LockMask | numLockMask};
            for (size_t i = 0; i < hotkeys.size(); ++i) {
                if (suspended && !hotkeys[i].exempt)
                    continue;
                unsigned mods = xModifiers(hotkeys[i].modifiers);
                for (unsigned extra : extras)
                    XGrabKey(dpy, keycodes[i], mods | extra, root, False, GrabModeAsync,
                             GrabModeAsync);
            }
        });
    }
};

DesktopHost::DesktopHost() : x_(std::make_unique<X11>()) {}
DesktopHost::~DesktopHost() {
    DesktopGui::Shutdown();
    x_.reset();
}

bool DesktopHost::Start(const std::vector<std::string>& argv, std::string* error) {
    return StartProcess(argv, error);
}

KeyboardBackend& DesktopHost::Keyboard() {
    if (!keyboard_)
        keyboard_ = MakeXTestKeyboard();
    return *keyboard_;
}

DesktopGui* DesktopHost::gui() {
    DesktopGui* g = DesktopGui::Get();
    guiLoaded_ = g != nullptr;
    return g;
}

std::string DesktopHost::Clipboard() {
    DesktopGui* g = gui();
    return g ? g->Clipboard() : std::string();
}

void DesktopHost::SetClipboard(const std::string& text) {
    if (DesktopGui* g = gui())
        g->SetClipboard(text);
}

std::string DesktopHost::ActiveWindowClass() {
    if (!x_->open())
        return {};
    Display* dpy = x_->dpy;
    std::string cls;
    withXErrors(dpy, [&] {
        Atom active = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, x_->root, active, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) != Success ||
            !data)
            return;
        Window w = count == 1 && format == 32 ? *reinterpret_cast<Window*>(data) : 0;
        XFree(data);
        XClassHint hint{};
        if (w && XGetClassHint(dpy, w, &hint)) {
            if (hint.res_class)
                cls = hint.res_class;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    });
    return cls;
}

void DesktopHost::Message(const std::string& caption, const std::string& text) {
    if (DesktopGui* g = gui())
        g->Message(caption, text);
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool DesktopHost::GrabHotkeys(const std::vector<Hotkey>& hotkeys, std::string* error) {
    if (!x_->open()) {
        *error = "hotkeys need an X display, and none could be opened";
        return false;
    }
    x_->hotkeys = hotkeys;
    x_->keycodes.clear();
    for (const Hotkey& h : hotkeys) {
        auto k = LookupHotkeyKey(h.key);
        KeyCode kc = k ? XKeysymToKeycode(x_->dpy, k->keysym) : 0;
        if (!kc) {
            *error = "the key of hotkey " + h.spec + " is not on this keyboard";
            return false;
        }
        x_->keycodes.push_back(kc);
    }
    if (int e = x_->grab()) {
        *error = e == BadAccess ? "a hotkey is already taken by another program"
                                : "the hotkeys could not be grabbed";
        return false;
    }
    return true;
}

void DesktopHost::HotkeysSuspended(bool suspended) {
    if (!x_->dpy)
        return;
    x_->suspended = suspended;
    x_->grab();
}

void DesktopHost::waitOnce(int timeoutMs) {
    if (guiLoaded_) {
        DesktopGui::Get()->ProcessEvents();
        if (timeoutMs < 0 || timeoutMs > 20)
            timeoutMs = 20; // the clipboard owner must answer requests from other programs
    }
    if (!x_->dpy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs < 0 ? 1000 : timeoutMs));
        return;
    }
    if (!XPending(x_->dpy)) {
        pollfd p{ConnectionNumber(x_->dpy), POLLIN, 0};
        ::poll(&p, 1, timeoutMs);
    }
    while (XPending(x_->dpy)) {
        XEvent e;
        XNextEvent(x_->dpy, &e);
        if (e.type != KeyPress)
            continue;
        unsigned state = e.xkey.state & kRelevant;
        for (size_t i = 0; i < x_->hotkeys.size(); ++i) {
            if (static_cast<unsigned>(x_->keycodes[i]) == e.xkey.keycode &&
                xModifiers(x_->hotkeys[i].modifiers) == state) {
                if (onHotkey)
                    onHotkey(static_cast<int>(i));
                break;
            }
        }
    }
}

void DesktopHost::Sleep(int milliseconds) {
    using clock = std::chrono::steady_clock;
    auto end = clock::now() + std::chrono::milliseconds(milliseconds);
    if (!x_->dpy && !guiLoaded_) {
        std::this_thread::sleep_until(end);
        return;
    }
    for (auto now = clock::now(); now < end && !(finished && finished()); now = clock::now()) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
        waitOnce(left > 0 ? left : 1);
    }
}

void DesktopHost::RunUntil(const std::function<bool()>& done) {
    while (!done() && !(finished && finished()))
        waitOnce(-1);
}

} // namespace tolvane::ahk
