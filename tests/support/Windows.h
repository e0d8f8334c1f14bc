#pragma once
// The program's windows built in-process, a temporary registry hive and a settings line, for
// the tests of the deferred start and the sounds.
#include "channel/Sounds.h"
#include "core/DeferredStart.h"
#include "core/KeyTable.h"
#include "core/RegistryDefaults.h"
#include "core/Settings.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm10.h"
#include "forms/TForm3.h"
#include "forms/TForm7.h"
#include "platform/ui/Messages.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"
#include "support/SettingsLine.h"
#include "support/ToneFile.h"

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {

class Windows : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        App();
        KeySetName = "Testset";
        SetMessageHook(
            [this](const std::string&, const std::string& text) { messages.push_back(text); });
        Fresh("registry.sqlite3");
    }
    void TearDown() override {
        Drop();
        SetMessageHook({});
        TempHive::TearDown();
    }
    // New windows, the default settings, no messages, and an empty hive of that name.
    void Fresh(const std::string& hiveName) {
        Drop();
        UseHive(dir / hiveName);
        Settings.Load(PlainSettingsLine());
        messages.clear();
        mainScene = std::make_unique<MainScene>();
        form1 = std::make_unique<TForm1>();
        ShowMainScene(*form1, *mainScene);
        form3 = std::make_unique<TForm3>(form1->PopupMenu2);
        form7 = std::make_unique<TForm7>(form1->PopupMenu2);
        form10 = std::make_unique<TForm10>(form1->PopupMenu2, form1->PopupMenu3);
    }
    void Drop() {
        form10.reset();
        form7.reset();
        form3.reset();
        form1.reset();
        mainScene.reset();
    }
    DeferredStartWindows Both() const { return {*mainScene, *form1, *form3, *form7, *form10}; }
    // A tone file in the hive's folder.
    std::string Tone(const std::string& name, double seconds = 2.0) {
        const auto file = dir / name;
        std::filesystem::create_directories(file.parent_path());
        EXPECT_TRUE(sound::testing::WriteTone(file, seconds));
        return file.string();
    }

    std::vector<std::string> messages;
    std::unique_ptr<MainScene> mainScene;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm7> form7;
    std::unique_ptr<TForm10> form10;
};

} // namespace tolvane::test
