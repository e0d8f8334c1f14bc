#pragma once
// A small key set for the channels: the main window (offscreen), a temporary hive, and keys
// 1 to 8 in the key table with objects made directly in a scene tree:
//   1 plane, 2 disk, 3 cube, 4 sphere, 5 cylinder, 6 mesh actor,
//   7 shape kind 7 (no object), 8 shape kind 1 without an object; 9 is the EndRecord.
#include "core/KeyTable.h"
#include "core/RegistryDefaults.h"
#include "forms/TForm1.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"
#include "platform/ui/Messages.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {

class ChannelFixture : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        App();
        ResetKeyTable();
        KeySetName = "Chan";
        keySetKey = KeySetKey(KeySetName);
        SetMessageHook(
            [this](const std::string&, const std::string& text) { messages.push_back(text); });
        form = std::make_unique<TForm1>();
        form->OnClose = [this] { ++closes; };
        BuildKeys();
    }
    void TearDown() override {
        form.reset();
        root.reset();
        ResetKeyTable();
        SetMessageHook({});
        TempHive::TearDown();
    }

    void BuildKeys() {
        ResetKeyTable();
        KeySetName = "Chan";
        root = std::make_unique<scene::DummyCube>();
        const char* kinds[] = {"1", "2", "3", "4", "5", "6", "7", "1", ""};
        for (int k = 1; k <= 9; ++k)
            KeyFields(k, ColShapeKind) = Cell(std::string(kinds[k - 1]));
        KeyPlanes[1] = root->AddNew<scene::Plane>("key1");
        KeyDisks[2] = root->AddNew<scene::Disk>("key2");
        KeyCubes[3] = root->AddNew<scene::Cube>("key3");
        KeySpheres[4] = root->AddNew<scene::Sphere>("key4");
        KeyCylinders[5] = root->AddNew<scene::Cylinder>("key5");
        KeyActors[6] = root->AddNew<scene::Actor>("key6");
        RecordCount = 9;
    }
    scene::Object* Key(int k) const { return root->Find("key" + std::to_string(k)); }

    std::string Read(const std::string& name, const std::string& sub = "") const {
        return RegReadString(keySetKey + sub, name, HKEY_CURRENT_USER);
    }
    void Write(const std::string& name, const std::string& text, const std::string& sub = "") {
        RegWriteString(keySetKey + sub, name, text, HKEY_CURRENT_USER);
    }

    std::string keySetKey;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<scene::DummyCube> root;
    std::vector<std::string> messages;
    int closes = 0;
};

} // namespace tolvane::test
