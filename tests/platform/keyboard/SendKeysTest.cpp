// Key strings through SendKeys into the recording backend: the events, messages and results a
// caller sees.
#include "platform/keyboard/SendKeys.h"
#include "platform/keyboard/RecordingKeyboard.h"
#include "platform/keyboard/XTestKeyboard.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane {
namespace {

using Event = RecordingKeyboard::Event;

std::string keyName(uint8_t vk) {
    static const std::map<int, std::string> names{
        {8, "BS"},   {9, "Tab"},   {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"},
        {18, "Alt"}, {33, "PgUp"}, {38, "Up"},    {42, "Print"}, {45, "Ins"},
        {46, "Del"}, {122, "F11"}, {0xBB, "="},   {0xDB, "["},   {0xDD, "]"},
    };
    if (auto it = names.find(vk); it != names.end())
        return it->second;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return std::string(1, static_cast<char>(vk));
    return std::string("#").append(std::to_string(vk));
}

// "+Q" key-down, "-Q" key-up, "*" the extended-key flag, "NumLock~" a Num Lock flip.
std::string describe(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) {
        if (!out.empty())
            out += ' ';
        if (e.kind == Event::Kind::NumLockToggle) {
            out += "NumLock~";
            continue;
        }
        out += (e.flags & KEYEVENTF_KEYUP) ? '-' : '+';
        out += keyName(e.vk);
        if (e.flags & KEYEVENTF_EXTENDEDKEY)
            out += '*';
    }
    return out;
}

class SendKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetKeyboardBackend(keyboard);
        SetMessageHook([this](const std::string& caption, const std::string& text) {
            messages.push_back(caption + "|" + text);
        });
    }
    void TearDown() override {
        SetMessageHook({});
        SetKeyboardBackend(nullptr);
    }

    std::shared_ptr<RecordingKeyboard> keyboard = std::make_shared<RecordingKeyboard>();
    std::vector<std::string> messages;
};

// The message for an e with an acute accent, which a US keyboard cannot type.
const std::string kCannotTypeE = "SendKeys|Invalid KeyName\nthe keyboard cannot type \"\xC3\xA9\"";

struct Case {
    std::string keys;
    std::string events;
    bool result;
    std::vector<std::string> messages;
};

TEST_F(SendKeysTest, KeyStringsGiveTheirEvents) {
    const std::string shiftA = "+Shift +A -A -Shift";
    const std::string rightBrace = "+Shift +] -] -Shift";
    const std::string backspace = "+BS -BS";
    const std::vector<Case> cases{
        {"^+!q", "+Ctrl +Shift +Alt +Q -Q -Shift -Ctrl -Alt", true, {}},
        {"{f11}", "+F11 -F11", true, {}},
        {"{F11}", "+F11 -F11", true, {}},
        {"qwwe{Up}", "+Q -Q +W -W +W -W +E -E +Up* -Up*", true, {}},
        {"+(ab)c", "+Shift +A -A +B -B -Shift +C -C", true, {}},
        {"{TAB 3}", "+Tab -Tab +Tab -Tab +Tab -Tab", true, {}},
        {"{TAB 0}", "", true, {}},
        {"{{}", "+Shift +[ -[ -Shift", true, {}},
        // The third character after "{{" is consumed whatever it is.
        {"{{xy", "+Shift +[ -[ -Shift +Y -Y", true, {}},
        {"{}}", rightBrace, true, {}},
        {"{TAB}}", rightBrace, true, {}},
        {"a}b", "+A -A " + rightBrace + " +B -B", true, {}},
        {"abc{ENTER", "+A -A +B -B +C -C", false, {"SendKeys|No Close"}},
        // Held modifiers are released when a missing brace stops the string.
        {"^+{ENTER", "+Ctrl +Shift -Shift -Ctrl", false, {"SendKeys|No Close"}},
        {"+(ab{x", "+Shift +A -A +B -B -Shift", false, {"SendKeys|No Close"}},
        // ... and when the string ends inside a group.
        {"+(ab", "+Shift +A -A +B -B -Shift", true, {}},
        {"{NOSUCHKEY}x", "+X -X", true, {"SendKeys|Invalid Key Name"}},
        {"{}x", "+X -X", true, {"SendKeys|Invalid Key Name"}},
        // A skipped name leaves the held Shift for the next key.
        {"+{NOSUCH}x", "+Shift +X -X -Shift", true, {"SendKeys|Invalid Key Name"}},
        {"%", "+Shift +5 -5 -Shift", true, {}},
        {"{+}", "+Shift += -= -Shift", true, {}},
        {"~", "+Enter -Enter", true, {}},
        {"{NUMLOCK}", "NumLock~", true, {}},
        {"{BACKSPACE}", backspace, true, {}},
        {"{BKSP}", backspace, true, {}},
        {"{BS}", backspace, true, {}},
        {"{bs 2}", backspace + " " + backspace, true, {}},
        {"", "", false, {}},
        {"{a}", shiftA, true, {}},
        {"{a 2}", "+Shift +A -A +A -A -Shift", true, {}},
        {"{PRTSC}", "+Print -Print", true, {}},
        {"{DEL}{ins}{PgUp}", "+Del* -Del* +Ins* -Ins* +PgUp* -PgUp*", true, {}},
        // Only the first 20 characters between the braces count.
        {"{TAB 0000000000000002junk}", "+Tab -Tab +Tab -Tab", true, {}},
        // Not on a US keyboard: a message for a plain character, silence in braces.
        {"\xC3\xA9x", "+X -X", true, {kCannotTypeE}},
        // Held modifiers go up while the message shows and down again for the keys after it.
        {"+(\xC3\xA9x)", "+Shift -Shift +Shift +X -X -Shift", true, {kCannotTypeE}},
        {"{\xC3\xA9}x", "+X -X", true, {}},
        // The string ends at a NUL.
        {std::string("a\0b", 3), "+A -A", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("keys: " + c.keys);
        keyboard->events.clear();
        messages.clear();
        EXPECT_EQ(SendKeys(c.keys, true), c.result);
        EXPECT_EQ(describe(keyboard->events), c.events);
        EXPECT_EQ(messages, c.messages);
        for (const Event& e : keyboard->events) {
            if (e.kind == Event::Kind::Key) {
                EXPECT_EQ(e.scan, keyboard->MapVirtualKey(e.vk)) << keyName(e.vk);
            }
        }
    }
}

TEST_F(SendKeysTest, BadCountThrowsAfterReleasingModifiers) {
    const std::vector<Case> cases{
        {"{TAB -1}", "", false, {}},
        {"{TAB 70000}", "", false, {}},
        {"{TAB 65536}", "", false, {}},
        {"{TAB x}", "", false, {}},
        {"{TAB }", "", false, {}},
        {"{TAB 1 2}", "", false, {}},
        {"ab^+{TAB x}c", "+A -A +B -B +Ctrl +Shift -Shift -Ctrl", false, {}},
        {"+(a{TAB 99999}b", "+Shift +A -A -Shift", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("keys: " + c.keys);
        keyboard->events.clear();
        try {
            SendKeys(c.keys, true);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("0 to 65535"), std::string::npos) << e.what();
        }
        EXPECT_EQ(describe(keyboard->events), c.events);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(SendKeysTest, LargestCountIsSentInFull) {
    EXPECT_TRUE(SendKeys("{TAB 65535}", false));
    EXPECT_EQ(keyboard->events.size(), 2u * 65535u);
}

TEST_F(SendKeysTest, NumLockFlipsTheStateWithoutKeyEvents) {
    EXPECT_TRUE(SendKeys("{NUMLOCK}", true));
    EXPECT_TRUE(keyboard->numLockOn);
    EXPECT_TRUE(SendKeys("{NUMLOCK 5}", true)); // the count does not repeat a flip
    EXPECT_FALSE(keyboard->numLockOn);
}

TEST_F(SendKeysTest, WaitFlushesAfterEveryEvent) {
    ASSERT_TRUE(SendKeys("^c{TAB 2}", true));
    EXPECT_EQ(keyboard->flushes, 8);
    EXPECT_EQ(keyboard->eventsAtLastFlush, keyboard->events.size());

    keyboard->flushes = 0;
    ASSERT_TRUE(SendKeys("^c", false));
    EXPECT_EQ(keyboard->flushes, 0);
}

// The layout is asked about characters, not bytes: UTF-8 is decoded, a stray byte stands for
// its Latin-1 character, and only a to z are upper-cased inside braces.
TEST_F(SendKeysTest, LayoutSeesCodePoints) {
    struct Asking : RecordingKeyboard {
        std::u32string asked;
        int16_t VkKeyScan(char32_t c) override {
            asked += c;
            return RecordingKeyboard::VkKeyScan(c);
        }
    };
    auto asking = std::make_shared<Asking>();
    SetKeyboardBackend(asking);
    SendKeys("\xC3\xA9\xE9\xE2\x82\xAC{\xC3\xBC}{q}\xF0\x9F\x98\x80", true);
    EXPECT_EQ(asking->asked, U"\u00E9\u00E9\u20AC\u00FCQ\U0001F600");
    EXPECT_EQ(messages.size(), 4u); // é, é, € and the emoji are not on a US keyboard
}

// Whatever the string, no modifier that SendKeys pressed is left down.
TEST_F(SendKeysTest, ModifiersAreNeverLeftDown) {
    const std::string alphabet = "+^!(){}~a %TAB 3x\xC3\xA9";
    std::mt19937 random(12345);
    for (int round = 0; round < 5000; ++round) {
        std::string keys;
        const size_t length = random() % 14;
        for (size_t i = 0; i < length; ++i)
            keys += alphabet[random() % alphabet.size()];
        keyboard->events.clear();
        try {
            SendKeys(keys, false);
        } catch (const std::invalid_argument&) {
        }
        std::map<uint8_t, bool> down;
        for (const Event& e : keyboard->events)
            if (e.kind == Event::Kind::Key)
                down[e.vk] = !(e.flags & KEYEVENTF_KEYUP);
        for (const auto& [vk, isDown] : down)
            ASSERT_FALSE(isDown) << "keys: " << keys << " leave " << keyName(vk) << " down";
    }
}

// Without a display the default backend sends nothing, reads the string all the same and
// says so once.
TEST(XTestKeyboardWithoutDisplay, SendsNothingAndSaysSoOnce) {
    unsetenv("DISPLAY");
    std::vector<std::string> messages;
    SetMessageHook([&](const std::string&, const std::string& text) { messages.push_back(text); });
    SetKeyboardBackend(MakeXTestKeyboard());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SendKeys("^+!q", true));
    EXPECT_TRUE(SendKeys("{f11}{NUMLOCK}", true));
    const std::string err = testing::internal::GetCapturedStderr();
    SetKeyboardBackend(nullptr);
    SetMessageHook({});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("SendKeys"), std::string::npos) << err;
}

} // namespace
} // namespace tolvane
