// The main window's fixed scene: the objects the program relies on, with their settings, and
// what the view shows before the deferred start: sky blue where a key would be, since the keys'
// parent is hidden.
#include "forms/MainScene.h"
#include "forms/TForm1.h"
#include "support/Frames.h"
#include "support/QtApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tolvane {
namespace {

using tolvane::test::Close;
using tolvane::test::Settle;

using scene::ObjectKind;

// Compares float vectors by the length of their difference, within 1e-5.
bool Near(const QVector3D& a, const QVector3D& b) {
    return (a - b).length() < 1e-5f;
}

// Finds each named object in GLScene1 and checks its kind, parent, position, visibility and
// pickability, then runs the row's extra check when it has one.
TEST(MainScene, HoldsTheFixedObjectsWithTheirSettings) {
    test::App();
    MainScene s;
    struct Row {
        const char* name;
        ObjectKind kind;
        const char* parent; // nullptr: the scene's root
        QVector3D position;
        bool visible;
        bool pickable;
        std::function<void(scene::Object&)> more;
    };
    // Each builder captures the expected numbers by value and returns a check that casts the
    // object to the kind given in its row.
    auto cube = [](QVector3D size) {
        return [size](scene::Object& o) {
            EXPECT_TRUE(Near(static_cast<scene::Cube&>(o).Size(), size));
        };
    };
    auto dummy = [](float size, bool axes) {
        return [size, axes](scene::Object& o) {
            EXPECT_FLOAT_EQ(static_cast<scene::DummyCube&>(o).CubeSize(), size);
            EXPECT_EQ(o.ShowAxes(), axes);
        };
    };
    auto arrow = [](QVector3D along) {
        return [along](scene::Object& o) {
            auto& a = static_cast<scene::ArrowLine&>(o);
            EXPECT_FLOAT_EQ(a.Length(), 1);
            EXPECT_FLOAT_EQ(a.LineRadius(), 0.05f);
            EXPECT_FLOAT_EQ(a.HeadLength(), 0.5f);
            EXPECT_FLOAT_EQ(a.HeadRadius(), 0.1f);
            EXPECT_TRUE(Near(a.Direction(), along));
            // The ASSERT ends only this check when the arrow has no single child; the loop goes on
            // with the next row.
            ASSERT_EQ(a.Children().size(), 1u); // its label cube
            EXPECT_EQ(a.Children()[0]->Kind(), ObjectKind::Cube);
        };
    };
    auto light = [](scene::Object& o) {
        auto& l = static_cast<scene::LightSource&>(o);
        EXPECT_FLOAT_EQ(l.ConstantAttenuation(), 1);
        EXPECT_FLOAT_EQ(l.SpotCutOff(), 180);
    };
    const Row rows[] = {
        {"GLDummyCube1",
         ObjectKind::DummyCube,
         nullptr,
         {0, 0, 0},
         false,
         true,
         dummy(0.01f, false)},
        {"GLDummyCube2", ObjectKind::DummyCube, nullptr, {0, 0, 0}, true, false, dummy(0.1f, true)},
        {"GLArrowLine1",
         ObjectKind::ArrowLine,
         nullptr,
         {0, 0.5f, 0},
         true,
         false,
         arrow({0, 1, 0})},
        {"GLArrowLine2",
         ObjectKind::ArrowLine,
         nullptr,
         {0, 0, 0.5f},
         true,
         false,
         arrow({0, 0, 1})},
        {"GLArrowLine3",
         ObjectKind::ArrowLine,
         nullptr,
         {0.5f, 0, 0},
         true,
         false,
         arrow({1, 0, 0})},
        {"GLCamera1",
         ObjectKind::Camera,
         nullptr,
         {0, 3, 10},
         true,
         true,
         [&](scene::Object& o) {
             auto& c = static_cast<scene::Camera&>(o);
             EXPECT_FLOAT_EQ(c.DepthOfView(), 100);
             EXPECT_FLOAT_EQ(c.FocalLength(), 50);
             EXPECT_FLOAT_EQ(c.SceneScale(), 1);
             // The lambda captures s by reference, so the camera's target is compared with the
             // scene's own GLDummyCube1 pointer.
             EXPECT_EQ(c.Target(), s.GLDummyCube1);
         }},
        {"GLLightSource1", ObjectKind::LightSource, "GLCamera1", {0, 0, 0}, true, true, light},
        {"GLLightSource2", ObjectKind::LightSource, nullptr, {2, 8, 2}, true, true, light},
        {"Floor", ObjectKind::Cube, nullptr, {0, 0, 0}, true, false, cube({10, 0.01f, 18})},
        {"hoofd1",
         ObjectKind::Sphere,
         "Floor",
         {10, 4, -1},
         false,
         true,
         [](scene::Object& o) { EXPECT_FLOAT_EQ(static_cast<scene::Sphere&>(o).Radius(), 0.5f); }},
        {"speaker1", ObjectKind::Cube, "Floor", {10, 4, -1}, false, true, nullptr},
        {"GLLines1", ObjectKind::LineSet, nullptr, {0, 0, 0}, false, false, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scene::Object* o = s.GLScene1.Find(r.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Kind(), r.kind);
        // Objects at the top level report the parent name "root".
        EXPECT_EQ(o->Parent()->Name(), r.parent ? r.parent : "root");
        EXPECT_TRUE(Near(o->Position(), r.position));
        EXPECT_EQ(o->Visible(), r.visible);
        EXPECT_EQ(o->Pickable(), r.pickable);
        if (r.more)
            r.more(*o);
    }
    // The named members are the objects of the scene.
    EXPECT_EQ(s.GLScene1.Find("speaker1"), s.speaker1);
    EXPECT_EQ(s.GLScene1.Find("hoofd1"), s.hoofd1);

    // Non-visual parts: the world at 0.8 times real time with its floor, full master volume.
    EXPECT_DOUBLE_EQ(s.physik1.TimeScale(), 0.8);
    EXPECT_DOUBLE_EQ(s.physik1.Gravity().y, -1.5);
    ASSERT_EQ(s.physik1.StaticBodies().size(), 1u);
    EXPECT_DOUBLE_EQ(s.physik1.StaticBodies()[0].size.z, 18);
    EXPECT_FLOAT_EQ(s.GLSMBASS1.MasterVolume(), 1);
    // The sound source stands on the listener until the volume moves it.
    const sound::Vec3 at = s.GLSMBASS1.EmitterPosition(s.Speaker);
    // (10, 4, -1) is the same place given for hoofd1 and speaker1 under Floor.
    EXPECT_FLOAT_EQ(at.x, 10);
    EXPECT_FLOAT_EQ(at.y, 4);
    EXPECT_FLOAT_EQ(at.z, -1);
}

// Renders a red textured key under GLDummyCube1, which starts hidden, and checks that its pixel
// shows the background until that parent is made visible.
TEST(MainScene, TheViewShowsSkyBlueAndNoKeyUntilTheKeysParentIsShown) {
    test::App();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    ASSERT_TRUE(red.save(dir.filePath("red.png")));

    TForm1 form;
    MainScene s; // goes before the window: the view lets go of it
    scene::Viewer* viewer = ShowMainScene(form, s);
    EXPECT_EQ(form.GLSceneViewer1, viewer);
    EXPECT_EQ(s.GLSceneViewer1, viewer);
    EXPECT_EQ(viewer->GetScene(), &s.GLScene1);
    EXPECT_EQ(viewer->GetCamera(), s.GLCamera1);
    // The view clears to sky blue, (166, 202, 240).
    EXPECT_EQ(viewer->BackgroundColor(), QColor(166, 202, 240));
    EXPECT_EQ(viewer->contextMenuPolicy(), Qt::CustomContextMenu); // PopupMenu1

    // A key, in the sky above the floor as the camera sees it.
    auto* key = s.GLDummyCube1->AddNew<scene::Plane>("key1");
    key->SetPosition({0, 3, 0});
    ASSERT_EQ(key->GetMaterial().LoadTexture(dir.filePath("red.png").toStdString()),
              scene::LoadStatus::Ok);

    form.resize(300, 300);
    form.show();
    // Settle lets the window show and draw frames before the first grab.
    Settle(200);
    const QImage before = viewer->GrabFrame();
    QPointF p;
    // Projects the key's world position to a pixel of the view and asserts that it lies inside the
    // grabbed frame.
    ASSERT_TRUE(viewer->CurrentProjection().WorldToScreen(key->Position(), &p));
    const QPoint at = p.toPoint();
    ASSERT_TRUE(before.rect().contains(at));
    // Both a corner pixel and the key's pixel must be within 1 of sky blue.
    EXPECT_TRUE(Close(before.pixelColor(2, 2), scene::SkyBlue, 1));
    EXPECT_TRUE(Close(before.pixelColor(at), scene::SkyBlue, 1)) << "a key drawn too early";

    // Once the parent is shown, the key's pixel must be within 2 of the red texture.
    s.GLDummyCube1->SetVisible(true);
    const QImage after = viewer->GrabFrame();
    EXPECT_TRUE(Close(after.pixelColor(at), QColor(220, 30, 30), 2));
}

} // namespace
} // namespace tolvane
