// Starting scripts, restarting and the close handler's part, with a recording process
// launcher and a recording keyboard: which argument vectors start, and in what order the
// quit hotkey, the starts and the registry writes happen.
#include "core/RegistryDefaults.h"
#include "core/ScriptLauncher.h"
#include "platform/keyboard/RecordingKeyboard.h"
#include "platform/keyboard/SendKeys.h"
#include "platform/process/Process.h"
#include "platform/process/RecordingLauncher.h"
#include "support/TempPlace.h"

#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::test;
using Argv = std::vector<std::string>;

namespace {

// What happened, in order: "start a b", "key 81 down", "quit=1" (read at that moment).
std::vector<std::string> journal;

// The process layer's recording launcher, noting each start in the journal.
class JournalLauncher : public RecordingLauncher {
public:
    bool Start(const Argv& argv, std::string* error) override {
        std::string line = "start";
        for (const auto& a : argv)
            line += " " + a;
        journal.push_back(line);
        return RecordingLauncher::Start(argv, error);
    }
};

// The keyboard layer's recording backend, noting each key event in the journal together with
// the `quit` value at that moment.
class JournalKeyboard : public RecordingKeyboard {
public:
    std::string watchedKey;
    void KeyEvent(uint8_t vk, uint8_t scan, uint32_t flags) override {
        journal.push_back(
            "key " + std::to_string(vk) + ((flags & KEYEVENTF_KEYUP) ? " up" : " down") +
            " quit=" + std::to_string(RegReadInteger(watchedKey, "quit", HKEY_CURRENT_USER)));
        RecordingKeyboard::KeyEvent(vk, scan, flags);
    }
};

struct Recorders {
    std::shared_ptr<JournalLauncher> launcher = std::make_shared<JournalLauncher>();
    std::shared_ptr<JournalKeyboard> keyboard = std::make_shared<JournalKeyboard>();
    Recorders() {
        journal.clear();
        SetProcessLauncher(launcher);
        SetKeyboardBackend(keyboard);
    }
    ~Recorders() {
        SetProcessLauncher(nullptr);
        SetKeyboardBackend(nullptr);
    }
};

bool Contains(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(ScriptLauncher, AhkGoesThroughTheInterpreterAnythingElseStartsItself) {
    const ScriptPlace place{"/work/My Keys", "/usr/bin/tolvane-ahk"};
    struct Case {
        std::string base, ext;
        Argv argv;
    } cases[] = {
        {"key12", ".ahk", {"/usr/bin/tolvane-ahk", "/work/My Keys/key12.ahk"}},
        {"key12", ".AHK", {"/work/My Keys/key12.AHK"}},
        {"key12", ".sh", {"/work/My Keys/key12.sh"}},
        {"key12", ".exe", {"/work/My Keys/key12.exe"}},
        {"My Set", ".ahk", {"/usr/bin/tolvane-ahk", "/work/My Keys/My Set.ahk"}},
    };
    Recorders rec;
    for (const auto& c : cases)
        RunScript(place, c.base, c.ext);
    std::vector<Argv> expected;
    for (const auto& c : cases)
        expected.push_back(c.argv);
    EXPECT_EQ(rec.launcher->started, expected);

    const size_t started = rec.launcher->started.size();
    EXPECT_THROW(RunScript({"", "/usr/bin/tolvane-ahk"}, "key1", ".sh"), ScriptStartError);
    EXPECT_EQ(rec.launcher->started.size(), started); // a bare name is never started
    rec.launcher->fail = true;
    EXPECT_THROW(RunScript(place, "key1", ".sh"), ScriptStartError);
}

TEST(ScriptLauncher, CloseSendsTheQuitHotkeyThenResetsQuitAndRestart) {
    TempPlace temp;
    Recorders rec;
    const std::string key = KeySetKey("Demo");
    rec.keyboard->watchedKey = key;
    RegWriteString(key, "QuitAutohotkeySendkey", "^+!q", HKEY_CURRENT_USER);
    RegWriteInteger(key, "quit", 1, HKEY_CURRENT_USER);
    RegWriteInteger(key, "restart", 1, HKEY_CURRENT_USER);

    QuitScriptsOnClose("Demo");
    // Q pressed with Ctrl, Shift and Alt held, all while quit was still 1.
    ASSERT_TRUE(Contains(journal, "key 81 down quit=1")) << ::testing::PrintToString(journal);
    EXPECT_TRUE(Contains(journal, "key 17 down quit=1"));
    EXPECT_TRUE(Contains(journal, "key 16 down quit=1"));
    EXPECT_TRUE(Contains(journal, "key 18 down quit=1"));
    EXPECT_EQ(RegReadInteger(key, "quit", HKEY_CURRENT_USER), 0);
    EXPECT_EQ(RegReadInteger(key, "restart", HKEY_CURRENT_USER), 0);
    EXPECT_TRUE(rec.launcher->started.empty());

    // No hotkey stored: nothing is sent, the values are still reset.
    journal.clear();
    RegDeleteValue(key, "QuitAutohotkeySendkey", HKEY_CURRENT_USER);
    RegWriteInteger(key, "quit", 1, HKEY_CURRENT_USER);
    QuitScriptsOnClose("Demo");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(RegReadInteger(key, "quit", HKEY_CURRENT_USER), 0);

    // A hotkey SendKeys refuses does not keep quit at 1 (the next start would quit at once).
    RegWriteString(key, "QuitAutohotkeySendkey", "{q 99999999999}", HKEY_CURRENT_USER);
    RegWriteInteger(key, "quit", 1, HKEY_CURRENT_USER);
    QuitScriptsOnClose("Demo");
    EXPECT_EQ(RegReadInteger(key, "quit", HKEY_CURRENT_USER), 0);

    // Before the key set is named, the close writes nothing into the global key.
    journal.clear();
    QuitScriptsOnClose("");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(RegReadInteger(GlobalKey, "quit", HKEY_CURRENT_USER), 99999);
    EXPECT_EQ(RegReadInteger(GlobalKey, "restart", HKEY_CURRENT_USER), 99999);
}

TEST(ScriptLauncher, RestartSendsTheQuitHotkeyThenStartsRestartAhk) {
    TempPlace temp;
    Recorders rec;
    const std::string key = KeySetKey("My Set");
    rec.keyboard->watchedKey = key;
    RegWriteString(key, "QuitAutohotkeySendkey", "^+!q", HKEY_CURRENT_USER);

    RestartProgram({"/work/My Set", "/usr/bin/tolvane-ahk"}, "My Set");
    ASSERT_FALSE(journal.empty());
    EXPECT_TRUE(Contains(journal, "key 81 down"));
    EXPECT_EQ(journal.back(), "start /usr/bin/tolvane-ahk /work/My Set/restart.ahk");
    EXPECT_EQ(rec.launcher->started.size(), 1u);
    // `restart` is left to the close that follows.
    EXPECT_EQ(RegReadInteger(key, "restart", HKEY_CURRENT_USER), 99999);

    rec.launcher->fail = true;
    EXPECT_THROW(RestartProgram({"/w", "/missing/ahk"}, "My Set"), ScriptStartError);
}
