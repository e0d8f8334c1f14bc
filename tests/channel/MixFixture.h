#pragma once
// The main window, the design window, the collapsed-window picture and the key-hint popup with
// the handlers the program installs on them (design options, small windows, auto-hide, the
// mix poller and the window command timer), over a temporary hive holding the start-up
// defaults. Keystrokes go to a recording keyboard, programs to a recording launcher, messages
// and pauses to lists, and the pointer is wherever the test puts it.
//
// Settings: expanded box 100,50 300x200; collapsed box 10,10 40x40; auto-hide and idle mode
// off; taskbar button on; menu and hint on; camera 0, 3, 10; zoom 100.
#include "channel/AutoHide.h"
#include "channel/MixPoller.h"
#include "channel/WindowCommands.h"
#include "core/KeyTable.h"
#include "core/RegistryDefaults.h"
#include "core/Settings.h"
#include "editor/SmallWindows.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm3.h"
#include "forms/TForm6.h"
#include "forms/TForm8.h"
#include "interaction/DesignOptions.h"
#include "platform/keyboard/RecordingKeyboard.h"
#include "platform/process/RecordingLauncher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timer.h"
#include "platform/window/WindowState.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"
#include "support/SettingsLine.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {

class MixFixture : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        App();
        SetMessageHook(
            [this](const std::string&, const std::string& text) { messages.push_back(text); });
        SetPauseHook([this](double seconds) { pauses.push_back(seconds); });
        Fresh();
    }
    void TearDown() override {
        Drop();
        SetMessageHook({});
        SetPauseHook({});
        SetKeyboardBackend(nullptr);
        SetProcessLauncher(nullptr);
        ResetKeyTable();
        Settings.Clear();
        TempHive::TearDown();
    }

public:
    // Tables of cases reach the fixture from lambdas, so everything below is public.
    // New windows with their handlers, the settings above, an empty hive of its own with the
    // start-up defaults, nothing recorded.
    void Fresh() {
        Drop();
        UseHive(dir / ("hive" + std::to_string(++hives) + ".sqlite3"));
        ResetKeyTable();
        KeySetName = "Mixset";
        key = KeySetKey(KeySetName);
        Settings.Load(PlainSettingsLine());
        WriteWindowBoxCopy(KeySetName, Settings, WindowBox::Expanded);
        WriteWindowBoxCopy(KeySetName, Settings, WindowBox::Collapsed);
        WriteRegistryDefaults(DefaultsInputFrom(KeySetName, Settings, 1920, 1080, "/k/Mixset"));
        RegWriteInteger(key, "Folowpointer", 1, HKEY_CURRENT_USER);
        messages.clear();
        pauses.clear();
        onTop.clear();
        closes = 0;
        rearm = 0;
        workAreaReads = 0;
        keyboard = std::make_shared<RecordingKeyboard>();
        SetKeyboardBackend(keyboard);
        launcher = std::make_shared<RecordingLauncher>();
        SetProcessLauncher(launcher);

        scene = std::make_unique<MainScene>();
        form1 = std::make_unique<TForm1>();
        form1->OnClose = [this] { ++closes; };
        form3 = std::make_unique<TForm3>(form1->PopupMenu2);
        form6 = std::make_unique<TForm6>();
        form8 = std::make_unique<TForm8>();

        DesignLinks links;
        links.keySetKey = key;
        links.setMainStaysOnTop = [this](bool on) { onTop.push_back(on); };
        links.showAxisCubeAxes = [this](bool on) { scene->GLDummyCube2->SetShowAxes(on); };
        design = std::make_shared<DesignContext>(DesignContext{*form1, *form3, links});
        InstallDesignOptionHandlers(design);
        editor::InstallSmallWindows(*form6, *form8, *form1, rearm);

        autoHide = InstallAutoHide(*form1, *form3, *form6, *form8, rearm, key);
        mix = InstallMixPoller(*form1, *form3, *scene, key);
        WindowCommandLinks w;
        w.keySetName = KeySetName;
        w.scriptPlace = [this] { return ScriptPlace{dir / "work", "/opt/ahk/tolvane-ahk"}; };
        w.cursorPos = [this] { return pointer; };
        w.setStaysOnTop = [this](bool on) { onTop.push_back(on); };
        w.screen.width = 1920;
        w.screen.height = 1080;
        w.screen.readWorkArea = [this] {
            ++workAreaReads;
            return workArea;
        };
        commands = InstallWindowCommands({*form1, *form3, *form8, *scene}, w, autoHide);
        commandLinks = w;

        // As the deferred start leaves it: on the expanded box, shown, the pollers running.
        MakeFramelessNoFocus(form1.get());
        form1->setGeometry(100, 50, 300, 200);
        form1->show();
        pointer = QPoint(200, 100);
        form1->Timermix->SetEnabled(true);
        form1->Timerautohide1->SetEnabled(true);
    }
    void Drop() {
        commands.reset();
        mix.reset();
        autoHide.reset();
        design.reset();
        form8.reset();
        form6.reset();
        form3.reset();
        form1.reset();
        scene.reset();
    }

    // One tick of each poller, as their timers run them.
    void MixTick() { form1->Timermix->OnTimer(); }
    void WindowTick() { form1->Timerautohide1->OnTimer(); }

    int32_t ReadInt(const std::string& name, const std::string& sub = "") const {
        return RegReadInteger(key + sub, name, HKEY_CURRENT_USER);
    }
    std::string ReadText(const std::string& name, const std::string& sub = "") const {
        return RegReadString(key + sub, name, HKEY_CURRENT_USER);
    }
    void WriteInt(const std::string& name, int32_t v, const std::string& sub = "") {
        RegWriteInteger(key + sub, name, v, HKEY_CURRENT_USER);
    }
    void WriteText(const std::string& name, const std::string& v, const std::string& sub = "") {
        RegWriteString(key + sub, name, v, HKEY_CURRENT_USER);
    }

    // The events a key description gives on its own.
    static std::vector<RecordingKeyboard::Event> KeysOf(const std::string& keys) {
        const std::shared_ptr<KeyboardBackend> was = GetKeyboardBackend();
        auto rec = std::make_shared<RecordingKeyboard>();
        SetKeyboardBackend(rec);
        SendKeys(keys, true);
        SetKeyboardBackend(was);
        return rec->events;
    }

    std::string key;
    int hives = 0;
    std::vector<std::string> messages;
    std::vector<double> pauses;
    std::vector<bool> onTop;
    int closes = 0;
    int rearm = 0;
    QPoint pointer;
    WorkArea workArea{0, 0, 1920, 1040};
    int workAreaReads = 0;
    std::shared_ptr<RecordingKeyboard> keyboard;
    std::shared_ptr<RecordingLauncher> launcher;

    std::unique_ptr<MainScene> scene;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm6> form6;
    std::unique_ptr<TForm8> form8;
    std::shared_ptr<DesignContext> design;
    std::shared_ptr<AutoHide> autoHide;
    std::shared_ptr<MixPoller> mix;
    std::shared_ptr<WindowCommands> commands;
    WindowCommandLinks commandLinks; // as installed
};

} // namespace tolvane::test
