// Keys sent through the X11 backend arrive in a focused window of the test, as any client sees
// them. Runs inside its own Xvfb.
// GoogleTest first: the X11 headers define macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>

#include "platform/keyboard/SendKeys.h"
#include "platform/keyboard/XTestKeyboard.h"
#include "platform/ui/Messages.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvane {
namespace {

class XTestKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display";
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
        XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do
            XNextEvent(display, &event);
        while (event.type != MapNotify);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        keyboard = MakeXTestKeyboard();
        SetKeyboardBackend(keyboard);
        SetMessageHook(
            [this](const std::string&, const std::string& text) { messages.push_back(text); });
    }

    void TearDown() override {
        SetMessageHook({});
        SetKeyboardBackend(nullptr);
        keyboard.reset();
        if (display)
            XCloseDisplay(display);
    }

    // The key events that reached the window since the last call: "+a" press, "-a" release,
    // with "/S" and "/C" when Shift or Control was down, named by the keysym the client reads.
    std::string received() {
        XSync(display, False);
        std::string out;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify)
                XRefreshKeyboardMapping(&event.xmapping);
            if (event.type != KeyPress && event.type != KeyRelease)
                continue;
            char text[16];
            KeySym sym = NoSymbol;
            XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
            const char* name = XKeysymToString(sym);
            if (!out.empty())
                out += ' ';
            out += event.type == KeyPress ? '+' : '-';
            out += name ? name : "?";
            if (event.xkey.state & ShiftMask)
                out += "/S";
            if (event.xkey.state & ControlMask)
                out += "/C";
        }
        return out;
    }

    unsigned numLockMask() const {
        const unsigned mask = XkbKeysymToModifiers(display, XK_Num_Lock);
        return mask ? mask : Mod2Mask;
    }

    bool numLockOn() const {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        return state.locked_mods & numLockMask();
    }

    Display* display = nullptr;
    Window window = 0;
    std::shared_ptr<KeyboardBackend> keyboard;
    std::vector<std::string> messages;
};

TEST_F(XTestKeyboardTest, KeysArriveInTheFocusedWindow) {
    struct Case {
        std::string keys;
        std::string events;
    };
    const std::vector<Case> cases{
        {"ab", "+a -a +b -b"},
        {"{ENTER}", "+Return -Return"},
        {"~", "+Return -Return"},
        {"+{Enter 2}", "+Shift_L +Return/S -Return/S +Return/S -Return/S -Shift_L/S"},
        {"a b", "+a -a +space -space +b -b"},
        {"+ ", "+Shift_L +space/S -space/S -Shift_L/S"},
        {"A", "+Shift_L +A/S -A/S -Shift_L/S"},
        {"?", "+Shift_L +question/S -question/S -Shift_L/S"},
        {"{!}", "+Shift_L +exclam/S -exclam/S -Shift_L/S"},
        {"!x", "+Alt_L +x -x -Alt_L"},
        {"{f11}", "+F11 -F11"},
        {"{UP}{Left}", "+Up -Up +Left -Left"},
        {"^c", "+Control_L +c/C -c/C -Control_L/C"},
        {"{{}", "+Shift_L +braceleft/S -braceleft/S -Shift_L/S"},
        {"{TAB 2}", "+Tab -Tab +Tab -Tab"},
        {"+(ab)", "+Shift_L +A/S -A/S +B/S -B/S -Shift_L/S"},
        {"+A", "+Shift_L +A/S -A/S -Shift_L/S"}, // Shift pressed twice, released once
        {"{PRTSC}{HELP}{INS}{DEL}{HOME}{END}{PGUP}{PGDN}{ESC}{BS}",
         "+Print -Print +Help -Help +Insert -Insert +Delete -Delete +Home -Home +End -End "
         "+Prior -Prior +Next -Next +Escape -Escape +BackSpace -BackSpace"},
        {"[];'`-=,./\\", "+bracketleft -bracketleft +bracketright -bracketright +semicolon "
                         "-semicolon +apostrophe -apostrophe +grave -grave +minus -minus +equal "
                         "-equal +comma -comma +period -period +slash -slash +backslash "
                         "-backslash"},
        // Keys this keymap has only on a shifted level or not at all travel on spare keycodes.
        {"{BREAK}{CLEAR}{F16}", "+Break -Break +Clear -Clear +F16 -F16"},
    };
    received();
    for (const Case& c : cases) {
        SCOPED_TRACE("keys: " + c.keys);
        EXPECT_TRUE(SendKeys(c.keys, true));
        EXPECT_EQ(received(), c.events);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(XTestKeyboardTest, NumLockFlipsWithoutKeyEvents) {
    received();
    const bool before = numLockOn();
    EXPECT_TRUE(SendKeys("{NUMLOCK}", true));
    EXPECT_EQ(numLockOn(), !before);
    EXPECT_TRUE(SendKeys("{NUMLOCK}", true));
    EXPECT_EQ(numLockOn(), before);
    EXPECT_EQ(received(), "");
}

// A character the layout lacks is put on a spare keycode; the keycode keeps it a little while
// (clients read the new keymap only when they get to the mapping notice) and is emptied when
// the backend goes.
TEST_F(XTestKeyboardTest, CharactersOffTheLayoutTravelOnSpareKeycodes) {
    auto keycodesWith = [this](KeySym wanted) {
        int min = 0, max = 0, per = 0;
        XDisplayKeycodes(display, &min, &max);
        KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &per);
        std::vector<int> out;
        for (int kc = min; kc <= max; ++kc)
            for (int i = 0; i < per; ++i)
                if (syms[(kc - min) * per + i] == wanted) {
                    out.push_back(kc);
                    break;
                }
        XFree(syms);
        return out;
    };
    ASSERT_TRUE(keycodesWith(XK_eacute).empty());
    received();
    EXPECT_TRUE(SendKeys("\xC3\xA9\xC3\xA9{\xC3\xB1}\xE4\xB8\xAD", true)); // é é ñ 中
    EXPECT_EQ(received(), "+eacute -eacute +eacute -eacute +ntilde -ntilde +U4E2D -U4E2D");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(keycodesWith(XK_eacute).size(), 1u); // both é on one keycode

    SetKeyboardBackend(nullptr);
    keyboard.reset();
    EXPECT_TRUE(keycodesWith(XK_eacute).empty());
    EXPECT_TRUE(keycodesWith(XK_ntilde).empty());
}

// Another client has put symbols on every keycode the layout left empty, so a character the
// layout lacks finds no spare keycode. It is skipped with a message that names it; the
// modifiers held go up while the message shows and the keys around it are typed.
TEST_F(XTestKeyboardTest, ACharacterWithNoSpareKeycodeLeftIsRefusedWithTheModifiersUp) {
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(display, &min, &max);
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &per);
    std::vector<KeyCode> empty;
    for (int kc = min; kc <= max; ++kc) {
        bool none = true;
        for (int i = 0; i < per; ++i)
            none = none && syms[(kc - min) * per + i] == NoSymbol;
        if (none)
            empty.push_back(static_cast<KeyCode>(kc));
    }
    XFree(syms);
    ASSERT_FALSE(empty.empty()) << "the test server's keymap has no spare keycode at all";
    auto mapAll = [&](KeySym sym) {
        for (KeyCode kc : empty)
            XChangeKeyboardMapping(display, kc, 1, &sym, 1);
        XSync(display, False);
    };
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] { mapAll(NoSymbol); }};
    mapAll(XK_F35);

    received();
    std::string beforeMessage;
    SetMessageHook([this, &beforeMessage](const std::string&, const std::string& text) {
        messages.push_back(text);
        beforeMessage = received();
    });
    EXPECT_TRUE(SendKeys("+(a\xC3\xA9"
                         "b)c",
                         true)); // é
    EXPECT_EQ(messages,
              std::vector<std::string>{"Invalid KeyName\nthe keyboard cannot type \"\xC3\xA9\""});
    EXPECT_EQ(beforeMessage, "+Shift_L +A/S -A/S -Shift_L/S") << "Shift is up while it shows";
    EXPECT_EQ(received(), "+Shift_L +B/S -B/S -Shift_L/S +c -c");
}

} // namespace
} // namespace tolvane
