#pragma once
// The main window with its scene and view, the design window, the hint window and the command
// editor, built in-process over a temporary hive, with a few keys in front of the camera and
// the click handlers installed. Scripts go to a recording launcher; the pointer, the button
// state and the editor's hooks are recorded too.
#include "core/KeyTable.h"
#include "core/Settings.h"
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "forms/TForm10.h"
#include "forms/TForm3.h"
#include "forms/TForm8.h"
#include "interaction/KeyClick.h"
#include "interaction/KeyRelease.h"
#include "platform/process/RecordingLauncher.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Shapes.h"
#include "platform/ui/Messages.h"
#include "support/QtApp.h"
#include "support/RegTestSupport.h"
#include "support/SettingsLine.h"
#include "support/ToneFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test {

inline const char* const kClickSetKey = "software\\qtolvane 1.0\\Clickset";
inline const char* const kPointerKey = "software\\qtolvane 1.0\\Clickset\\PosMousePointerRespons";

// One key as a test wants it; the rest of its fields are plain.
struct KeySpec {
    int kind = ShapePlane;
    std::string group = "a";
    float x = 0; // scene position; the camera looks at the origin from (0, 3, 10)
    float y = 0;
    double pushScale = 0, pushPitch = 0, pushTurn = 0, repeatKeyFreq = 0;
    std::string hide, show;
    std::string sound; // file name in the test folder, "" for none
    std::string ext = ".ahk";
};

class ClickFixture : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        App();
        SetMessageHook(
            [this](const std::string&, const std::string& text) { messages.push_back(text); });
        launcher = std::make_shared<RecordingLauncher>();
        SetProcessLauncher(launcher);
        Build();
    }
    void TearDown() override {
        Drop();
        ResetKeyTable();
        Settings.Clear();
        SetProcessLauncher(nullptr);
        SetMessageHook({});
        TempHive::TearDown();
    }

    // Fresh windows, scene and key table; keys added afterwards with AddKey.
    void Build() {
        Drop();
        ResetKeyTable();
        KeySetName = "Clickset";
        Settings.Load(PlainSettingsLine({{Setting::ShowHint, "0"}}));
        messages.clear();
        calls.clear();
        movedTo.clear();
        cursor = {0, 0};
        held = true;
        processed = 0;
        launcher->started.clear();
        launcher->fail = false;
        mainScene = std::make_unique<MainScene>();
        form1 = std::make_unique<TForm1>();
        viewer = ShowMainScene(*form1, *mainScene);
        form1->resize(400, 300);
        viewer->resize(400, 300);
        mainScene->GLDummyCube1->SetVisible(true); // the deferred start shows the keys
        form3 = std::make_unique<TForm3>(form1->PopupMenu2);
        form8 = std::make_unique<TForm8>();
        form10 = std::make_unique<TForm10>(form1->PopupMenu2, form1->PopupMenu3);
        RecordCount = 1; // the EndRecord only, until keys come

        ClickLinks links;
        links.keySetKey = kClickSetKey;
        links.scriptPlace = [this] { return ScriptPlace{dir / "work", "/opt/ahk/tolvane-ahk"}; };
        links.form8 = form8.get();
        links.form10 = form10.get();
        links.wizardStep = [this] { calls.push_back("wizard"); };
        links.loadKeyIntoEditor = [this](int k) { calls.push_back("load " + std::to_string(k)); };
        if (!platformHooks) {
            links.cursorPos = [this] { return cursor; };
            links.setCursorPos = [this](QPoint p) { movedTo.push_back(p); };
            links.leftButtonHeld = [this] { return held; };
            links.processEvents = [this] {
                ++processed;
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            };
        }
        ctx = InstallKeyClickHandlers(*form1, *form3, *mainScene, links);
    }
    void Drop() {
        ctx.reset();
        form10.reset();
        form8.reset();
        form3.reset();
        form1.reset(); // takes the view with it
        mainScene.reset();
        viewer = nullptr;
    }

    // Key `k` (numbered from 1 without gaps) with its object under the keys' parent; the
    // EndRecord follows the last key.
    scene::Object* AddKey(int k, const KeySpec& def) {
        scene::Object* parent = mainScene->GLDummyCube1;
        const std::string name = "key" + std::to_string(k);
        scene::Object* o = nullptr;
        switch (def.kind) {
        case ShapePlane:
            o = KeyPlanes[k] = parent->AddNew<scene::Plane>(name);
            break;
        case ShapeDisk:
            o = KeyDisks[k] = parent->AddNew<scene::Disk>(name);
            break;
        case ShapeCube:
            o = KeyCubes[k] = parent->AddNew<scene::Cube>(name);
            break;
        case ShapeSphere:
            o = KeySpheres[k] = parent->AddNew<scene::Sphere>(name);
            break;
        case ShapeCylinder:
            o = KeyCylinders[k] = parent->AddNew<scene::Cylinder>(name);
            break;
        case ShapeActor: {
            // A square mesh 100 units wide, at the key file's size 100 (scale 0.01): one unit.
            auto* actor = parent->AddNew<scene::Actor>(name);
            auto mesh = std::make_shared<scene::MeshData>();
            scene::SubMesh part;
            const QVector3D a{-50, -50, 0}, b{50, -50, 0}, c{50, 50, 0}, d{-50, 50, 0};
            part.positions = {a, b, c, a, c, d};
            part.normals.assign(6, QVector3D(0, 0, 1));
            part.uvs.assign(6, QVector2D(0, 0));
            mesh->parts.push_back(part);
            mesh->boundsMin = a;
            mesh->boundsMax = c;
            actor->SetMesh(mesh);
            actor->SetScale({0.01f, 0.01f, 0.01f});
            o = KeyActors[k] = actor;
            break;
        }
        }
        o->SetPosition({def.x, def.y, 0});
        KeyFields(k, ColKeygroup) = Cell(def.group);
        KeyFields(k, ColPositionX) = Cell(def.x * 100);
        KeyFields(k, ColPositionY) = Cell(def.y * 100);
        KeyFields(k, ColPositionZ) = Cell("0");
        KeyFields(k, ColKeyWidth) = Cell("100");
        KeyFields(k, ColKeyHeight) = Cell("100");
        KeyFields(k, ColKeyDepth) = Cell("255");
        KeyFields(k, ColRollAngle) = Cell("0");
        KeyFields(k, ColPitchAngle) = Cell("0");
        KeyFields(k, ColTurnAngle) = Cell("0");
        KeyFields(k, ColShapeKind) = Cell(def.kind);
        KeyFields(k, ColPushScale) = Cell(def.pushScale);
        KeyFields(k, ColPushPitch) = Cell(def.pushPitch);
        KeyFields(k, ColPushTurn) = Cell(def.pushTurn);
        KeyFields(k, ColRepeatKeyFreq) = Cell(def.repeatKeyFreq);
        KeyFields(k, ColPushHidegroup) = Cell(def.hide);
        KeyFields(k, ColPushShowgroup) = Cell(def.show);
        KeyScriptExts[k] = def.ext;
        if (!def.sound.empty()) {
            EXPECT_TRUE(mainScene->GLSoundLibrary1.Add((dir / def.sound).string()).Ok());
            KeySoundNames[k] = def.sound;
        }
        RecordCount = std::max(RecordCount, k + 1);
        return o;
    }

    // A sound file in the test folder.
    std::string Tone(const std::string& name, double seconds = 1.0) {
        EXPECT_TRUE(sound::testing::WriteTone(dir / name, seconds));
        return name;
    }

    // Where an object's centre is drawn in the view.
    QPoint ScreenOf(const scene::Object* o) {
        QPointF p;
        EXPECT_TRUE(viewer->CurrentProjection().WorldToScreen(o->WorldPosition(), &p));
        return p.toPoint();
    }

    // The view's own mouse events, as the toolkit delivers them.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent e(type, QPointF(at), viewer->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
        if (type == QEvent::MouseButtonRelease)
            viewer->onMouseUp(&e);
        else
            viewer->onMouseDown(&e);
    }
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, at, button);
    }
    void Press(const scene::Object* o) { Press(ScreenOf(o)); }
    void Release(QPoint at = {1, 1}) { Mouse(QEvent::MouseButtonRelease, at); }

    int Voices() { return mainScene->GLSMBASS1.VoicesPlaying(); }
    std::vector<std::string> ScriptOf(int k, const std::string& ext = ".ahk") {
        const std::string file = (dir / "work" / ("key" + std::to_string(k) + ext)).string();
        if (ext == ".ahk")
            return {"/opt/ahk/tolvane-ahk", file};
        return {file};
    }

    std::vector<std::string> messages;
    std::shared_ptr<RecordingLauncher> launcher;
    std::unique_ptr<MainScene> mainScene;
    std::unique_ptr<TForm1> form1;
    scene::Viewer* viewer = nullptr;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm8> form8;
    std::unique_ptr<TForm10> form10;
    std::shared_ptr<ClickContext> ctx;

    std::vector<std::string> calls; // editor hooks and buttons, in order
    QPoint cursor{0, 0};
    std::vector<QPoint> movedTo;
    bool held = true;
    int processed = 0;
    // Set before Build: the real pointer, button state and event processing instead.
    bool platformHooks = false;
};

} // namespace tolvane::test
