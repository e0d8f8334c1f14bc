/*
 * Implements the desktop host on X11. Hotkeys are grabbed on the root window, and one that another
 * client holds is followed through XInput2 raw key events instead. waitOnce is the single event
 * pump: it serves the Qt module once loaded, waits on the X connection, and maps each key press,
 * grabbed or raw, to the first matching hotkey index for onHotkey. Sleep and RunUntil loop over
 * waitOnce so hotkeys keep firing while a script waits. The display is opened by the first method
 * that needs it.
 */
#include "DesktopHost.h"

#include "DesktopGui.h"
#include "KeyNames.h"
#include "platform/keyboard/XTestKeyboard.h"
#include "platform/process/Process.h"
#include "platform/report/Report.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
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

// Ctrl, Alt, Shift and Win become Control, Mod1, Shift and Mod4.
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

// Lock and the Num Lock modifier are left out, so a hotkey matches in any state of theirs.
constexpr unsigned kRelevant = ControlMask | Mod1Mask | ShiftMask | Mod4Mask;

} // namespace

struct DesktopHost::X11 {
    Display* dpy = nullptr;
    Window root = 0;
    unsigned numLockMask = 0;
    std::vector<Hotkey> hotkeys;
    std::vector<int> keycodes; // 0: not on this keyboard
    // A hotkey another program holds already (another script with the same hotkey): this
    // script sees it through XInput2 raw key events, which reach every client.
    std::vector<bool> shared;
    std::vector<bool> grabbed;
    bool suspended = false;
    int xiOpcode = -1;
    bool rawSelected = false;
    // For each keycode, the bits of the modifiers it acts as, taken from the server's modifier
    // map. Together with down[], this gives the modifier state for raw events.
    unsigned modOfKeycode[256] = {};
    bool down[256] = {};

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
                for (int k = 0; k < map->max_keypermod; ++k) {
                    KeyCode kc = map->modifiermap[m * map->max_keypermod + k];
                    if (!kc)
                        continue;
                    modOfKeycode[kc] |= 1u << m;
                    if (kc == numLock)
                        numLockMask = 1u << m;
                }
            XFreeModifiermap(map);
        }
        return true;
    }

    bool live(size_t i) const { return keycodes[i] && (!suspended || hotkeys[i].exempt); }

    // Grabs what is live and lets go of what is not: everything, or only the exempt hotkeys
    // while suspended. A hotkey that stays live keeps its grab throughout, so no press of it
    // slips past while others change. The Caps Lock and Num Lock states must not stop a
    // hotkey, so each is grabbed with them too.
    void grab() {
        // Four grabs per hotkey cover every combination of Caps Lock and Num Lock. When no key is
        // Num Lock, numLockMask is 0 and two combinations repeat.
        const unsigned extras[] = {0, LockMask, numLockMask, LockMask | numLockMask};
        grabbed.resize(hotkeys.size(), false);
        shared.resize(hotkeys.size(), false);
        for (size_t i = 0; i < hotkeys.size(); ++i) {
            unsigned mods = xModifiers(hotkeys[i].modifiers);
            auto ungrab = [&] {
                withXErrors(dpy, [&] {
                    for (unsigned extra : extras)
                        XUngrabKey(dpy, keycodes[i], mods | extra, root);
                });
            };
            if (!live(i)) {
                if (grabbed[i])
                    ungrab();
                grabbed[i] = false;
                continue;
            }
            // A shared hotkey is never grabbed again; it stays on raw events.
            if (grabbed[i] || shared[i])
                continue;
            int error = withXErrors(dpy, [&] {
                for (unsigned extra : extras)
                    XGrabKey(dpy, keycodes[i], mods | extra, root, False, GrabModeAsync,
                             GrabModeAsync);
            });
            if (!error) {
                grabbed[i] = true;
                continue;
            }
            // Some of the four grabs may have succeeded before the failure, so all are released
            // before the hotkey turns to raw events.
            ungrab();
            shared[i] = true;
            if (!selectRaw())
                ReportOnStderr("tolvane-ahk: hotkey " + hotkeys[i].written +
                               " is held by another program and this X server cannot share it");
        }
    }

    // Raw key events on the root window (XInput 2.1 and later deliver them whatever grabs
    // are active). The modifier state is followed from them, starting from the keys down now.
    bool selectRaw() {
        if (rawSelected)
            return true;
        int event = 0;
        int error = 0;
        // xiOpcode is -1 before the first query, 0 once XInput2 is missing or older than 2.1, and
        // the opcode otherwise, so the server is asked only once.
        if (xiOpcode < 0 && !XQueryExtension(dpy, "XInputExtension", &xiOpcode, &event, &error)) {
            xiOpcode = 0;
            return false;
        }
        int major = 2;
        int minor = 1;
        if (xiOpcode == 0 || XIQueryVersion(dpy, &major, &minor) != Success ||
            (major == 2 && minor < 1)) {
            xiOpcode = 0;
            return false;
        }
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(dpy, root, &mask, 1);
        char keys[32] = {};
        XQueryKeymap(dpy, keys);
        // The keymap is a 256-bit array: keycode 37 is bit 5 of byte 4.
        for (int kc = 0; kc < 256; ++kc)
            down[kc] = (keys[kc / 8] >> (kc % 8)) & 1;
        XFlush(dpy);
        rawSelected = true;
        return true;
    }

    // ORs the modifier bits of every key held down, keeping only the four relevant ones.
    unsigned rawModifiers() const {
        unsigned m = 0;
        for (int kc = 0; kc < 256; ++kc)
            if (down[kc])
                m |= modOfKeycode[kc];
        return m & kRelevant;
    }
};

DesktopHost::DesktopHost() : x_(std::make_unique<X11>()) {}
DesktopHost::~DesktopHost() {
    // Shutdown is static and does nothing when the module was never loaded, so Qt is not loaded
    // just to end it.
    DesktopGui::Shutdown();
    x_.reset();
}

bool DesktopHost::Start(const std::vector<std::string>& argv, std::string* error) {
    return StartProcess(argv, error);
}

KeyboardBackend& DesktopHost::Keyboard() {
    // The XTest keyboard is made on first use and then reused.
    if (!keyboard_)
        keyboard_ = MakeXTestKeyboard();
    return *keyboard_;
}

DesktopGui* DesktopHost::gui() {
    DesktopGui* g = DesktopGui::Get();
    // Once Get has loaded the module, guiLoaded_ makes waitOnce and Sleep serve Qt's events.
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
    // An X error here, such as for an active window that has just closed, leaves the class empty
    // instead of ending the process.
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
        // Only a single 32-bit item is read as a window id; anything else counts as no active
        // window.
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
        ReportOnStderr(ReportableText(caption, ReportShape::OneLine) + ": " + text);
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
        // An unknown key name, or a keysym with no key on this keyboard, gives keycode 0, and
        // live() never treats keycode 0 as live.
        KeyCode kc = k ? XKeysymToKeycode(x_->dpy, k->keysym) : 0;
        // The other hotkeys (the quit hotkey among them) still work without this one.
        if (!kc)
            ReportOnStderr("tolvane-ahk: the key of hotkey " + h.written +
                           " is not on this keyboard");
        x_->keycodes.push_back(kc);
    }
    x_->grab();
    return true;
}

void DesktopHost::HotkeysSuspended(bool suspended) {
    // Without a display no hotkey was grabbed, so there is nothing to change.
    if (!x_->dpy)
        return;
    x_->suspended = suspended;
    x_->grab();
}

void DesktopHost::waitOnce(int timeoutMs) {
    if (guiLoaded_) {
        DesktopGui::Get()->ProcessEvents();
        // A negative timeout means no limit, but with Qt loaded even that is cut to 20 ms.
        if (timeoutMs < 0 || timeoutMs > 20)
            timeoutMs = 20; // the clipboard owner must answer requests from other programs
    }
    if (!x_->dpy) {
        // Without a display there are no X events, so this only waits: one second for an unlimited
        // timeout.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs < 0 ? 1000 : timeoutMs));
        return;
    }
    // Polls only when Xlib has nothing queued, because events already queued would not wake the
    // socket.
    if (!XPending(x_->dpy)) {
        pollfd p{ConnectionNumber(x_->dpy), POLLIN, 0};
        ::poll(&p, 1, timeoutMs);
    }
    while (XPending(x_->dpy)) {
        XEvent e;
        XNextEvent(x_->dpy, &e);
        int keycode = -1;
        unsigned state = 0;
        bool raw = false;
        if (e.type == KeyPress) {
            keycode = static_cast<int>(e.xkey.keycode);
            state = e.xkey.state & kRelevant;
        } else if (e.type == GenericEvent && e.xcookie.extension == x_->xiOpcode &&
                   XGetEventData(x_->dpy, &e.xcookie)) {
            const auto* ev = static_cast<const XIRawEvent*>(e.xcookie.data);
            if (ev->detail >= 0 && ev->detail < 256) {
                // The state before this key changes it, as a key press reports it.
                state = x_->rawModifiers();
                // Only presses fire hotkeys; releases just update the held keys.
                x_->down[ev->detail] = e.xcookie.evtype == XI_RawKeyPress;
                if (e.xcookie.evtype == XI_RawKeyPress)
                    keycode = ev->detail;
            }
            XFreeEventData(x_->dpy, &e.xcookie);
            raw = true;
        }
        if (keycode < 0)
            continue;
        for (size_t i = 0; i < x_->hotkeys.size(); ++i) {
            // shared[i] == raw keeps each hotkey on one event source. Once raw events are selected
            // they also come for grabbed keys, and without this check a grabbed hotkey would fire
            // twice. The modifiers must match exactly, so Ctrl+Shift+A does not fire Ctrl+A, and
            // only the first match runs.
            if (x_->keycodes[i] == keycode && x_->shared[i] == raw && x_->live(i) &&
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
    // With neither a display nor Qt there is no event to serve, so a plain sleep is enough.
    if (!x_->dpy && !guiLoaded_) {
        std::this_thread::sleep_until(end);
        return;
    }
    for (auto now = clock::now(); now < end && !(finished && finished()); now = clock::now()) {
        // Waits in slices of up to the remaining time so hotkeys run during a Sleep. Less than 1
        // ms left rounds to 0, which is raised to 1 so the loop does not spin.
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
        waitOnce(left > 0 ? left : 1);
    }
}

void DesktopHost::RunUntil(const std::function<bool()>& done) {
    // With Qt loaded each wait ends after at most 20 ms, so done and finished are checked again at
    // least that often. Otherwise a wait ends on an X event, or after one second without a
    // display.
    while (!done() && !(finished && finished()))
        waitOnce(-1);
}

} // namespace tolvane::ahk

// Exported with default visibility so the loader can find it by name; the caller owns the returned
// host.
extern "C" __attribute__((visibility("default"))) tolvane::ahk::Desktop*
tolvane_ahk_desktop_create() {
    return new tolvane::ahk::DesktopHost();
}
