#include "platform/keyboard/XTestKeyboard.h"

#include "platform/keyboard/UsLayout.h"
#include "platform/keyboard/VirtualKeys.h"
#include "platform/report/Report.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <vector>

namespace tolvane {
namespace {

struct OemKey {
    uint8_t vk;
    KeySym sym;
};

// The punctuation keys by the symbol on their first level, as a US keyboard labels them.
constexpr std::array<OemKey, 12> oemKeys{{
    {vk::Oem1, XK_semicolon},
    {vk::OemPlus, XK_equal},
    {vk::OemComma, XK_comma},
    {vk::OemMinus, XK_minus},
    {vk::OemPeriod, XK_period},
    {vk::Oem2, XK_slash},
    {vk::Oem3, XK_grave},
    {vk::Oem4, XK_bracketleft},
    {vk::Oem5, XK_backslash},
    {vk::Oem6, XK_bracketright},
    {vk::Oem7, XK_apostrophe},
    {vk::Oem102, XK_less},
}};

KeySym keysymForVk(uint8_t v) {
    if (v >= 'A' && v <= 'Z')
        return XK_a + (v - 'A');
    if (v >= '0' && v <= '9')
        return XK_0 + (v - '0');
    if (v >= vk::F1 && v <= vk::F24)
        return XK_F1 + (v - vk::F1);
    if (v >= vk::Numpad0 && v <= vk::Numpad0 + 9)
        return XK_KP_0 + (v - vk::Numpad0);
    for (const OemKey& k : oemKeys)
        if (k.vk == v)
            return k.sym;
    switch (v) {
    case vk::Cancel:
        return XK_Break;
    case vk::Back:
        return XK_BackSpace;
    case vk::Tab:
        return XK_Tab;
    case vk::Clear:
        return XK_Clear;
    case vk::Return:
        return XK_Return;
    case vk::Shift:
    case vk::LShift:
        return XK_Shift_L;
    case vk::RShift:
        return XK_Shift_R;
    case vk::Control:
    case vk::LControl:
        return XK_Control_L;
    case vk::RControl:
        return XK_Control_R;
    case vk::Menu:
    case vk::LMenu:
        return XK_Alt_L;
    case vk::RMenu:
        return XK_Alt_R;
    case vk::Pause:
        return XK_Pause;
    case vk::Capital:
        return XK_Caps_Lock;
    case vk::Escape:
        return XK_Escape;
    case vk::Space:
        return XK_space;
    case vk::Prior:
        return XK_Prior;
    case vk::Next:
        return XK_Next;
    case vk::End:
        return XK_End;
    case vk::Home:
        return XK_Home;
    case vk::Left:
        return XK_Left;
    case vk::Up:
        return XK_Up;
    case vk::Right:
        return XK_Right;
    case vk::Down:
        return XK_Down;
    case vk::Select:
        return XK_Select;
    case vk::Print:
    case vk::Snapshot:
        return XK_Print;
    case vk::Execute:
        return XK_Execute;
    case vk::Insert:
        return XK_Insert;
    case vk::Delete:
        return XK_Delete;
    case vk::Help:
        return XK_Help;
    case vk::LWin:
        return XK_Super_L;
    case vk::RWin:
        return XK_Super_R;
    case vk::Apps:
        return XK_Menu;
    case vk::Multiply:
        return XK_KP_Multiply;
    case vk::Add:
        return XK_KP_Add;
    case vk::Separator:
        return XK_KP_Separator;
    case vk::Subtract:
        return XK_KP_Subtract;
    case vk::Decimal:
        return XK_KP_Decimal;
    case vk::Divide:
        return XK_KP_Divide;
    case vk::NumLock:
        return XK_Num_Lock;
    case vk::ScrollLock:
        return XK_Scroll_Lock;
    default:
        return NoSymbol;
    }
}

// The virtual key of the key whose first level shows `sym`; 0 when no code names it.
uint8_t vkForKeysym(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<uint8_t>('A' + (sym - XK_a));
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<uint8_t>('0' + (sym - XK_0));
    if (sym == XK_space)
        return vk::Space;
    for (const OemKey& k : oemKeys)
        if (k.sym == sym)
            return k.vk;
    return 0;
}

// Latin-1 characters are their own keysyms; the rest of Unicode has keysyms of its own range.
KeySym keysymForChar(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF))
        return c;
    if (c >= 0x100 && c <= 0x10FFFF)
        return 0x01000000 | c;
    return NoSymbol;
}

int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

int16_t code(uint8_t v, int shift) {
    return static_cast<int16_t>((shift << 8) | v);
}

class XTestKeyboard final : public KeyboardBackend {
public:
    ~XTestKeyboard() override {
        if (!display_)
            return;
        for (const auto& [v, kc] : down_)
            XTestFakeKeyEvent(display_, kc, False, CurrentTime);
        for (const Spare& spare : spares_)
            ChangeMapping(spare.code, NoSymbol);
        XCloseDisplay(display_);
    }

    int16_t VkKeyScan(char32_t c) override {
        if (c < 0x20 || !Open())
            return UsLayoutVkKeyScan(c);
        const KeySym sym = keysymForChar(c);
        if (sym == NoSymbol)
            return -1;
        Refresh();
        XkbStateRec state{};
        if (xkb_ && XkbGetState(display_, XkbUseCoreKbd, &state) == Success)
            group_ = state.group;
        for (int level = 0; level < 2; ++level) {
            if (const KeyCode kc = FindKeycode(sym, level)) {
                uint8_t v = vkForKeysym(Sym(kc, 0));
                pendingSym_ = sym;
                pendingCode_ = kc;
                if (v == 0) // a key no virtual key names: typed by its keycode
                    v = vk::Packet;
                return code(v, level == 1 ? vk::ShiftBit : 0);
            }
        }
        // Not on the layout (or only on a level that needs AltGr): a spare keycode will carry
        // the character when it is pressed (see Spare).
        if (!SpareAvailable(sym))
            return -1;
        pendingSym_ = sym;
        pendingCode_ = 0;
        return code(vk::Packet, 0);
    }

    uint8_t MapVirtualKey(uint8_t v) override {
        if (!Open())
            return UsLayoutScanCode(v);
        Refresh();
        if (v == vk::Packet)
            return pendingCode_;
        return FindKeycode(keysymForVk(v), 0);
    }

    void KeyEvent(uint8_t v, uint8_t, uint32_t flags) override {
        if (!Open())
            return;
        Refresh();
        if (flags & KEYEVENTF_KEYUP) {
            // Only keys we pressed are released: the server keeps one down state per key, so
            // a second release ("+A" releases Shift twice) has nothing left to do, and a key
            // the user holds is not ours to release.
            const auto it = down_.find(v);
            if (it == down_.end())
                return;
            const KeyCode kc = it->second;
            down_.erase(it);
            XTestFakeKeyEvent(display_, kc, False, CurrentTime);
            for (Spare& spare : spares_) {
                if (spare.code == kc) {
                    spare.down = false;
                    spare.released = Clock::now();
                }
            }
        } else {
            KeyCode kc = 0;
            if (auto it = down_.find(v); it != down_.end()) {
                kc = it->second; // pressed again while down ("++"): the same key
            } else {
                const KeySym sym = v == vk::Packet ? pendingSym_ : keysymForVk(v);
                kc = v == vk::Packet ? pendingCode_ : FindKeycode(sym, 0);
                if (kc == 0 && sym != NoSymbol)
                    kc = SpareFor(sym);
            }
            if (kc == 0)
                return;
            down_[v] = kc;
            XTestFakeKeyEvent(display_, kc, True, CurrentTime);
        }
        XFlush(display_);
    }

    void ToggleNumLock() override {
        if (!Open() || !xkb_)
            return;
        unsigned mask = XkbKeysymToModifiers(display_, XK_Num_Lock);
        if (mask == 0)
            mask = Mod2Mask;
        XkbStateRec state{};
        if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success)
            return;
        XkbLockModifiers(display_, XkbUseCoreKbd, mask, (state.locked_mods & mask) ? 0 : mask);
        // The state is written at once, as a keyboard-state write is: the next key sees it.
        XSync(display_, False);
    }

    void Flush() override {
        if (display_)
            XSync(display_, False);
    }

private:
    using Clock = std::chrono::steady_clock;

    // An empty keycode that carries a symbol the layout lacks. The symbol stays on it a while
    // after the release: a client reads the new keymap only when it handles the mapping
    // notice, which may well be after the key event has been sent. Emptied again at the first
    // use of the backend after that grace, when the keycode is needed for another symbol, and
    // when the backend goes.
    struct Spare {
        KeyCode code = 0;
        KeySym sym = NoSymbol;
        bool down = false;
        Clock::time_point released;
    };
    static constexpr std::chrono::seconds spareGrace{2};

    bool Open() {
        if (opened_)
            return display_ != nullptr;
        opened_ = true;
        display_ = XOpenDisplay(nullptr);
        if (!display_) {
            const char* name = std::getenv("DISPLAY");
            ReportOnStderr(std::string("SendKeys: cannot open the X display \"") +
                           (name ? name : "") + "\"; keys are not sent");
            return false;
        }
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
            ReportOnStderr("SendKeys: the X server has no XTEST extension; keys are not sent");
            XCloseDisplay(display_);
            display_ = nullptr;
            return false;
        }
        int opcode = 0;
        major = XkbMajorVersion;
        minor = XkbMinorVersion;
        xkb_ = XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor);
        XDisplayKeycodes(display_, &minKeycode_, &maxKeycode_);
        return true;
    }

    // Takes note of keymap changes (ours and everyone else's) and reloads the keymap when one
    // came in. The connection reads no other events.
    void Refresh() {
        const Clock::time_point now = Clock::now();
        std::erase_if(spares_, [&](const Spare& spare) {
            if (spare.down || now - spare.released < spareGrace)
                return false;
            ChangeMapping(spare.code, NoSymbol);
            return true;
        });
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                stale_ = true;
            } else if (xkb_ && event.type == xkbEventBase_) {
                stale_ = true;
            }
        }
        if (!stale_)
            return;
        stale_ = false;
        int perKeycode = 0;
        const int count = maxKeycode_ - minKeycode_ + 1;
        KeySym* syms =
            XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode_), count, &perKeycode);
        if (!syms) {
            keymap_.clear();
            perKeycode_ = 0;
            return;
        }
        keymap_.assign(syms, syms + static_cast<size_t>(count) * perKeycode);
        perKeycode_ = perKeycode;
        XFree(syms);
    }

    KeySym Raw(int kc, int index) const {
        if (kc < minKeycode_ || kc > maxKeycode_ || index >= perKeycode_)
            return NoSymbol;
        return keymap_[static_cast<size_t>(kc - minKeycode_) * perKeycode_ + index];
    }

    // The symbol at `level` (0 plain, 1 with Shift) of the current group, with the core
    // keymap's rules: an empty second group repeats the first, and a lone letter stands for
    // its lower and upper case.
    KeySym Sym(int kc, int level) const {
        int base = group_ == 1 ? 2 : 0;
        if (base && Raw(kc, 2) == NoSymbol && Raw(kc, 3) == NoSymbol)
            base = 0;
        KeySym first = Raw(kc, base);
        KeySym second = Raw(kc, base + 1);
        if (second == NoSymbol) {
            KeySym lower = NoSymbol, upper = NoSymbol;
            XConvertCase(first, &lower, &upper);
            if (lower != upper) {
                first = lower;
                second = upper;
            }
        }
        return level == 0 ? first : second;
    }

    KeyCode FindKeycode(KeySym sym, int level) const {
        if (sym == NoSymbol)
            return 0;
        for (int kc = minKeycode_; kc <= maxKeycode_; ++kc)
            if (Sym(kc, level) == sym)
                return static_cast<KeyCode>(kc);
        return 0;
    }

    // A keycode with no symbols at all and not one of our spares.
    KeyCode FindEmpty() const {
        if (keymap_.empty())
            return 0;
        for (int kc = maxKeycode_; kc >= minKeycode_; --kc) {
            bool empty = true;
            for (int i = 0; empty && i < perKeycode_; ++i)
                empty = Raw(kc, i) == NoSymbol;
            for (const Spare& spare : spares_)
                empty = empty && spare.code != kc;
            if (empty)
                return static_cast<KeyCode>(kc);
        }
        return 0;
    }

    // The spare that has been released longest ago, to be given another symbol.
    Spare* Oldest() {
        Spare* oldest = nullptr;
        for (Spare& spare : spares_)
            if (!spare.down && (!oldest || spare.released < oldest->released))
                oldest = &spare;
        return oldest;
    }

    bool SpareAvailable(KeySym sym) {
        for (const Spare& spare : spares_)
            if (spare.sym == sym)
                return true;
        return FindEmpty() != 0 || Oldest() != nullptr;
    }

    // A keycode that types `sym` while pressed: a spare that already carries it, an empty
    // keycode, or the oldest released spare; 0 when every keycode is taken.
    KeyCode SpareFor(KeySym sym) {
        for (Spare& spare : spares_) {
            if (spare.sym == sym) {
                spare.down = true;
                return spare.code;
            }
        }
        Spare* spare = nullptr;
        if (const KeyCode kc = FindEmpty()) {
            spares_.push_back({kc, NoSymbol, false, {}});
            spare = &spares_.back();
        } else {
            spare = Oldest();
        }
        if (!spare)
            return 0;
        spare->sym = sym;
        spare->down = true;
        ChangeMapping(spare->code, sym);
        return spare->code;
    }

    void ChangeMapping(KeyCode kc, KeySym sym) {
        // Both levels carry the symbol, so a held Shift does not change the character.
        KeySym syms[2] = {sym, sym};
        // A refused change must not end the program through Xlib's default error handler.
        auto previous = XSetErrorHandler(ignoreXError);
        XChangeKeyboardMapping(display_, kc, 2, syms, 1);
        XSync(display_, False);
        XSetErrorHandler(previous);
        stale_ = true;
    }

    bool opened_ = false;
    Display* display_ = nullptr;
    bool xkb_ = false;
    int xkbEventBase_ = -1;
    int minKeycode_ = 8;
    int maxKeycode_ = 255;
    int perKeycode_ = 0;
    std::vector<KeySym> keymap_;
    bool stale_ = true;
    int group_ = 0;
    std::vector<Spare> spares_;
    KeySym pendingSym_ = NoSymbol;
    KeyCode pendingCode_ = 0;
    std::map<uint8_t, KeyCode> down_; // keys we hold down, by virtual key
};

} // namespace

std::shared_ptr<KeyboardBackend> MakeXTestKeyboard() {
    return std::make_shared<XTestKeyboard>();
}

} // namespace tolvane
