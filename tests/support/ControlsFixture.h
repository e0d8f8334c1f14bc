/*
 * Builds the program's forms inside a test process and wires them up the way the program does.
 * SetUp starts the one shared QApplication and fills a temporary hive and the global Settings. It
 * swaps in a recording keyboard, a recording launcher and a message hook, then makes the forms and
 * installs the design window, auto-hide, move mode and main controls over them. The key set's
 * registry values and backends are set before any installer runs. TearDown undoes this in reverse:
 * installed contexts first, then forms, then the global hooks and Settings. Tests read the results
 * from Presses, messages, opened and onTop.
 */
#pragma once
// The main window with its menu panel, the design window, the move-mode windows, the text
// editor and the hint popup, each with its handlers installed as the program installs them,
// over a temporary hive, a recording keyboard and a recording process launcher.
#include "channel/AutoHide.h"
#include "channel/MainControls.h"
#include "core/KeyTable.h"
#include "core/Settings.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "forms/TForm4.h"
#include "forms/TForm5.h"
#include "forms/TForm6.h"
#include "forms/TForm7.h"
#include "forms/TForm8.h"
#include "interaction/DesignOptions.h"
#include "interaction/DesignWindow.h"
#include "interaction/MoveMode.h"
#include "platform/keyboard/RecordingKeyboard.h"
#include "platform/process/RecordingLauncher.h"
#include "platform/ui/Messages.h"
#include "support/RegTestSupport.h"
#include "support/SettingsLine.h"

#include <QApplication>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {

// Makes one QApplication for the whole process on the first call and never deletes it. argc and
// argv are static because QApplication keeps references to them. The platform must be chosen
// before the application exists: offscreen when neither DISPLAY nor QT_QPA_PLATFORM is set, so the
// tests run with no display. With quit-on-last-window-closed turned off, a test that closes a form
// does not end the application.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "test_controls";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

inline const char* const kKeySet = "controlset";
inline const char* const kKeySetKey = "software\\qtolvane 1.0\\controlset";

// Virtual keys the key set's hotkeys press.
inline constexpr uint8_t VkF11 = 0x7A;
inline constexpr uint8_t VkQ = 0x51;

// Expanded box 100,50 400x300; collapsed box 10,20 60x40; AutoHide 1, AlwaysOnTop 1,
// BorderLess 1, follow the pointer 1, PinShowmenu 1.
inline std::vector<std::string> ControlsSettingsLine() {
    return PlainSettingsLine({{Setting::MaxWindowWidth, "400"},
                              {Setting::MaxWindowHeight, "300"},
                              {Setting::WindowAlpha, "200"},
                              {Setting::AutoHide, "1"},
                              {Setting::MinWindowTop, "20"},
                              {Setting::MinWindowWidth, "60"},
                              {Setting::StartHiddenGroups, "0"},
                              {Setting::AlwaysOnTop, "1"},
                              {Setting::CamPosY, "0"},
                              {Setting::CamPosZ, "5"},
                              {Setting::BorderLess, "1"},
                              {Setting::ShowAxis, "0"},
                              {Setting::ZoomCamScale, "1"}});
}

class ControlsFixture : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        App();
        messages.clear();
        opened.clear();
        onTop.reset();
        autohideRearm = 1;
        // Settings are cleared before loading so that no value from an earlier test survives into
        // this one.
        Settings.Clear();
        Settings.Load(ControlsSettingsLine());
        KeySetName = kKeySet;
        RecordCount = 8;
        // The key set's suspend and quit hotkeys, which SuspendsSent and QuitsSent count. They are
        // written before the controls are installed.
        RegWriteString(kKeySetKey, "AutohotkeySuspend", "{f11}", HKEY_CURRENT_USER);
        RegWriteString(kKeySetKey, "QuitAutohotkeySendkey", "^+!q", HKEY_CURRENT_USER);
        keyboard = std::make_shared<RecordingKeyboard>();
        SetKeyboardBackend(keyboard);
        launcher = std::make_shared<RecordingLauncher>();
        SetProcessLauncher(launcher);
        // Each message the program would show is kept as "caption: text" instead of being shown.
        SetMessageHook([this](const std::string& caption, const std::string& text) {
            messages.push_back(caption + ": " + text);
        });

        form1 = std::make_unique<TForm1>();
        // Matches the expanded box of ControlsSettingsLine, 100,50 at 400x300.
        form1->setGeometry(100, 50, 400, 300);
        form3 = std::make_unique<TForm3>(form1->PopupMenu2);
        form4 = std::make_unique<TForm4>();
        form5 = std::make_unique<TForm5>();
        form6 = std::make_unique<TForm6>();
        form7 = std::make_unique<TForm7>(form1->PopupMenu2);
        form8 = std::make_unique<TForm8>();

        DesignLinks design;
        design.keySetKey = kKeySetKey;
        design.setMainStaysOnTop = [this](bool on) { onTop = on; };
        designCtx = SetUpDesignWindow(*form1, *form3, std::move(design));

        // "A" with its own handler, as the program has it.
        InstallAutoHide(*form1, *form3, *form6, *form8, autohideRearm, kKeySetKey);
        moveMode = InstallMoveMode(*form1, *form4, *form5);
        MainControlsLinks links;
        links.scriptPlace = [] { return ScriptPlace{"/tmp/work/controlset", "/opt/ahk"}; };
        links.setMainStaysOnTop = [this](bool on) { onTop = on; };
        // Records each URL and reports success, so nothing is really opened.
        links.openUrl = [this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        };
        controls = InstallMainControls(*form1, *form3, *form7, *form8, moveMode, std::move(links));
        form1->show();
        // Cleared after show, so that key events and on-top calls made during setup are not
        // counted as the test's own.
        keyboard->events.clear();
        onTop.reset();
    }

    // Installed contexts are released before the forms, and the forms before the global hooks and
    // Settings are reset.
    void TearDown() override {
        controls.reset();
        moveMode.reset();
        designCtx.reset();
        form8.reset();
        form7.reset();
        form6.reset();
        form5.reset();
        form4.reset();
        form3.reset();
        form1.reset();
        SetMessageHook({});
        SetKeyboardBackend(nullptr);
        SetProcessLauncher(nullptr);
        Settings.Clear();
        TempHive::TearDown();
    }

public:
    // How often a key went down.
    int Presses(uint8_t vk) const {
        // Counts key-down events only. An event counts when it is a Key event for this vk without
        // KEYEVENTF_KEYUP, so one full press and release counts once.
        return static_cast<int>(
            std::count_if(keyboard->events.begin(), keyboard->events.end(), [vk](const auto& e) {
                return e.kind == RecordingKeyboard::Event::Kind::Key && e.vk == vk &&
                       !(e.flags & KEYEVENTF_KEYUP);
            }));
    }
    // F11 is the key of the suspend hotkey "{f11}" written in SetUp; Q is the key of the quit
    // hotkey "^+!q".
    int SuspendsSent() const { return Presses(VkF11); }
    int QuitsSent() const { return Presses(VkQ); }

    std::shared_ptr<RecordingKeyboard> keyboard;
    std::shared_ptr<RecordingLauncher> launcher;
    std::vector<std::string> messages;
    std::vector<std::string> opened;
    std::optional<bool> onTop;
    int autohideRearm = 1;

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
    std::unique_ptr<TForm5> form5;
    std::unique_ptr<TForm6> form6;
    std::unique_ptr<TForm7> form7;
    std::unique_ptr<TForm8> form8;
    std::shared_ptr<DesignContext> designCtx;
    std::shared_ptr<MoveModeContext> moveMode;
    std::shared_ptr<MainControls> controls;
};

} // namespace tolvane::test
