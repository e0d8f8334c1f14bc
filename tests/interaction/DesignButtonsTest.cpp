// Each button's effect as the pollers and the user see it: registry values, the zoom, the
// create panel, and the keystrokes and process of a restart.
#include "interaction/DesignButtons.h"
#include "core/RegistryDefaults.h"
#include "core/Settings.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "platform/keyboard/RecordingKeyboard.h"
#include "platform/keyboard/SendKeys.h"
#include "platform/process/Process.h"
#include "platform/process/RecordingLauncher.h"
#include "platform/ui/Messages.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// Name of the key set under whose registry key the buttons write.
const char* const kSet = "testset";

// Each test gets a temporary hive, cleared settings, a recording keyboard, a recording launcher
// and a design window whose buttons are wired by InstallDesignButtons; the scene scale hook only
// stores its argument, so tests see whether zoom applied anything.
class DesignButtonsTest : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        App();
        Settings.Clear();
        sceneScale.reset();
        keyboard = std::make_shared<RecordingKeyboard>();
        SetKeyboardBackend(keyboard);
        launcher = std::make_shared<RecordingLauncher>();
        SetProcessLauncher(launcher);
        form1 = std::make_unique<TForm1>();
        form3 = std::make_unique<TForm3>(form1->PopupMenu2);
        DesignButtonLinks links;
        links.keySetName = kSet;
        // The script place is fixed, a script folder and an interpreter path, which the restart
        // test expects in the launched command.
        links.scriptPlace = [] { return ScriptPlace{"/work/keys", "/opt/ahk/interp"}; };
        links.setSceneScale = [this](float s) { sceneScale = s; };
        InstallDesignButtons(*form3, links);
    }
    void TearDown() override {
        form3.reset();
        form1.reset();
        SetKeyboardBackend(nullptr);
        SetProcessLauncher(nullptr);
        Settings.Clear();
        TempHive::TearDown();
    }

    // Reads a string value from the key set's key, or from a sub-key of it such as "\\Cam".
    static std::string Text(const std::string& sub, const char* name) {
        return RegReadString(KeySetKey(kSet) + sub, name, HKEY_CURRENT_USER);
    }
    static int32_t Dword(const char* name) {
        return RegReadInteger(KeySetKey(kSet), name, HKEY_CURRENT_USER);
    }
    // Records the keystrokes that SendKeys makes for a key string on a fresh recorder; that
    // recorder stays installed, so callers must put their own keyboard back.
    static std::vector<RecordingKeyboard::Event> KeysOf(const std::string& keys) {
        auto rec = std::make_shared<RecordingKeyboard>();
        SetKeyboardBackend(rec);
        SendKeys(keys, true);
        return rec->events;
    }

    std::shared_ptr<RecordingKeyboard> keyboard;
    std::shared_ptr<RecordingLauncher> launcher;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm3> form3;
    std::optional<float> sceneScale;
};

// button and edits are getters, not pointers, because each case rebuilds form3 through TearDown
// and SetUp.
struct CommandCase {
    const char* name;
    std::function<ui::Button*(TForm3&)> button;
    std::vector<std::pair<std::function<ui::Edit*(TForm3&)>, std::string>> edits;
    std::vector<std::pair<const char*, std::string>> texts; // expected strings
    std::vector<std::pair<const char*, int32_t>> dwords;    // expected DWORDs
};

// Hide and show write opposite values: the chosen one's text and an Auto value of 1, the other's
// Auto value 99999; key ranges are written as 1[begin;end] with the text as typed, so "+2" and
// "-1" keep their signs, and the opposite range is emptied.
TEST_F(DesignButtonsTest, GroupAndKeyButtonsWriteTheCommandsTheScriptsWrite) {
    const std::vector<CommandCase> cases = {
        {"hide groups",
         [](TForm3& f) { return f.Button6; },
         {{[](TForm3& f) { return f.Edit17; }, "ac"}},
         {{"Hidegroup", "ac"}},
         {{"HidegroupAuto", 1}, {"ShowgroupAuto", 99999}}},
        {"show groups",
         [](TForm3& f) { return f.Button7; },
         {{[](TForm3& f) { return f.Edit18; }, "wxxxaac"}},
         {{"Showgroup", "wxxxaac"}},
         {{"ShowgroupAuto", 1}, {"HidegroupAuto", 99999}}},
        {"hide keys",
         [](TForm3& f) { return f.Button8; },
         {{[](TForm3& f) { return f.Edit20; }, "3"}, {[](TForm3& f) { return f.Edit21; }, "7"}},
         {{"HideKey", "1[3;7]"}, {"ShowKey", ""}},
         {}},
        {"show keys, signed numbers",
         [](TForm3& f) { return f.Button9; },
         {{[](TForm3& f) { return f.Edit20; }, "+2"}, {[](TForm3& f) { return f.Edit21; }, "-1"}},
         {{"ShowKey", "1[+2;-1]"}, {"HideKey", ""}},
         {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh hive and window for each case, so values left from one case cannot satisfy
        // another.
        TearDown();
        SetUp();
        for (const auto& [edit, text] : c.edits)
            edit(*form3)->SetText(text);
        c.button(*form3)->OnClick.Dispatch();
        for (const auto& [name, text] : c.texts)
            EXPECT_EQ(Text("", name), text) << name;
        for (const auto& [name, value] : c.dwords)
            EXPECT_EQ(Dword(name), value) << name;
        // None of these buttons may zoom, launch a process or type keys.
        EXPECT_FALSE(sceneScale.has_value());
        EXPECT_TRUE(launcher->started.empty());
        EXPECT_TRUE(keyboard->events.empty());
    }
}

TEST_F(DesignButtonsTest, KeyButtonsWriteNothingUnlessBothEditsHoldWholeNumbers) {
    const char* const first = "the first key (Hide Begin / Show Begin)";
    const char* const last = "the last key (Hide End / Show End)";
    auto notWhole = [](const char* edit, const char* text) {
        return std::string(edit) + " \"" + text + "\" is not a whole number";
    };
    struct Case {
        const char* what;
        const char* begin;
        const char* end;
        std::string message;
    };
    // Each message lists only the edits that fail, the first before the last, joined by a line
    // break when both fail.
    const std::vector<Case> cases = {
        {"both empty, as the window starts", "", "",
         notWhole(first, "") + "\n" + notWhole(last, "")},
        {"a letter after the digits", "3a", "7", notWhole(first, "3a")},
        {"a field separator", "1", "1;5", notWhole(last, "1;5")},
        {"a closing bracket", "1]", "2", notWhole(first, "1]")},
        {"blanks", " 3", "7", notWhole(first, " 3")},
        {"a decimal", "3", "7.5", notWhole(last, "7.5")},
        {"beyond int", "3", "99999999999", notWhole(last, "99999999999")},
        {"a sign alone", "-", "4", notWhole(first, "-")},
    };
    for (const Case& c : cases) {
        // Each case runs for both Hide (Button8) and Show (Button9).
        for (bool hide : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (hide ? ", Hide" : ", Show"));
            TearDown();
            SetUp();
            std::vector<std::string> messages;
            SetMessageHook(
                [&](const std::string&, const std::string& text) { messages.push_back(text); });
            form3->Edit20->SetText(c.begin);
            form3->Edit21->SetText(c.end);
            (hide ? form3->Button8 : form3->Button9)->OnClick.Dispatch();
            SetMessageHook({});
            // Exactly one message, beginning with "error, Key box: ".
            EXPECT_EQ(messages, std::vector<std::string>{"error, Key box: " + c.message});
            RegValue written;
            // Neither key value exists afterwards, so a refused range writes nothing, not even an
            // empty string.
            EXPECT_FALSE(RegQueryValue(KeySetKey(kSet), "HideKey", written, HKEY_CURRENT_USER));
            EXPECT_FALSE(RegQueryValue(KeySetKey(kSet), "ShowKey", written, HKEY_CURRENT_USER));
        }
    }
}

TEST_F(DesignButtonsTest, ZoomAppliesAWholeNumberAndIgnoresAnythingElse) {
    struct Case {
        const char* text;
        std::optional<float> scale;
        std::optional<double> setting;
        std::string stored;
    };
    // Only whole numbers apply: "150" gives scale 1.5 and setting 150, and "+80" gives 0.8 and 80
    // and is stored as typed; a leading blank, a separator, letters, empty text or a decimal give
    // nothing.
    const std::vector<Case> cases = {
        {"150", 1.5f, 150, "150"},
        {"+80", 0.8f, 80, "+80"},
        {" 80", std::nullopt, std::nullopt, ""},
        {"80;1", std::nullopt, std::nullopt, ""},
        {"abc", std::nullopt, std::nullopt, ""},
        {"", std::nullopt, std::nullopt, ""},
        {"1.5", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        form3->Edit22->SetText(c.text);
        form3->Button10->OnClick.Dispatch();
        EXPECT_EQ(sceneScale, c.scale);
        if (c.setting)
            EXPECT_EQ(Settings.Real(Setting::ZoomCamScale), *c.setting);
        else
            EXPECT_TRUE(Settings[Setting::ZoomCamScale].IsEmpty());
        // ZoomCamScale under Cam holds the accepted text or is empty, while ZoomCamScaleAuto reads
        // 99999 in every case, refused text included.
        EXPECT_EQ(Text("\\Cam", "ZoomCamScale"), c.stored);
        EXPECT_EQ(RegReadInteger(KeySetKey(kSet) + "\\Cam", "ZoomCamScaleAuto", HKEY_CURRENT_USER),
                  99999);
    }
}

TEST_F(DesignButtonsTest, NewTogglesTheCreatePanelAndCloseAlwaysHidesIt) {
    TForm3& f = *form3;
    // The panel starts hidden, so the first press of New shows it.
    f.GroupBox6->hide();
    f.Button12->OnClick.Dispatch();
    EXPECT_FALSE(f.GroupBox6->isHidden());
    // Showing the panel fills Label31 with the key set name.
    EXPECT_EQ(f.Label31->text().toStdString(), kSet);
    f.Button12->OnClick.Dispatch();
    EXPECT_TRUE(f.GroupBox6->isHidden());
    // Close also hides a panel that is already hidden.
    f.Button13->OnClick.Dispatch();
    EXPECT_TRUE(f.GroupBox6->isHidden());
    f.Button12->OnClick.Dispatch();
    f.Button13->OnClick.Dispatch();
    EXPECT_TRUE(f.GroupBox6->isHidden());
}

TEST_F(DesignButtonsTest, RestartSendsSuspendThenQuitKeysThenStartsTheRestartScript) {
    RegWriteString(KeySetKey(kSet), "AutohotkeySuspend", "{f11}", HKEY_CURRENT_USER);
    RegWriteString(KeySetKey(kSet), "QuitAutohotkeySendkey", "^+!q", HKEY_CURRENT_USER);
    // The expected keystrokes come from SendKeys itself on separate recorders: the suspend keys
    // first, then the quit keys.
    std::vector<RecordingKeyboard::Event> expected = KeysOf("{f11}");
    const auto quit = KeysOf("^+!q");
    expected.insert(expected.end(), quit.begin(), quit.end());
    // KeysOf left its own recorder installed.
    SetKeyboardBackend(keyboard);

    DesignRestart({kSet, [] { return ScriptPlace{"/work/keys", "/opt/ahk/interp"}; }, {}});
    EXPECT_EQ(keyboard->events, expected);
    ASSERT_EQ(launcher->started.size(), 1u);
    // The launched command is the interpreter followed by restart.ahk in the script folder.
    EXPECT_EQ(launcher->started[0],
              (std::vector<std::string>{"/opt/ahk/interp", "/work/keys/restart.ahk"}));
}

TEST_F(DesignButtonsTest, RestartReportsAFailedStart) {
    // Without a script place function, or with an empty place, DesignRestart throws
    // ScriptStartError and starts nothing.
    EXPECT_THROW(DesignRestart({kSet, {}, {}}), ScriptStartError);
    EXPECT_THROW(DesignRestart({kSet, [] { return ScriptPlace{}; }, {}}), ScriptStartError);
    EXPECT_TRUE(launcher->started.empty());
}

} // namespace
} // namespace tolvane::test
