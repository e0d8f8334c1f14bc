// Renders a scene with one key of every shape kind under Xvfb and reads the grabbed frame.
#include "platform/scene/Actor.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Shapes.h"
#include "platform/scene/Viewer.h"
#include "support/Frames.h"
#include "support/Mesh3ds.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using namespace tolvane::scene;

namespace {

using tolvane::test::Close;
using tolvane::test::Settle;

// Writes a 32x32 picture of one colour into the temporary folder and returns its path. The check
// is non-fatal, so a failed save is reported and the test goes on.
std::filesystem::path SolidPicture(const QTemporaryDir& dir, const QString& name, QColor color) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path.toStdString();
}

// Formats a colour as "r,g,b" for failure messages.
std::string Text(QColor c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue());
}

} // namespace

TEST(Render, EveryShapeShowsItsTextureOverTheBackground) {
    int argc = 1;
    char arg0[] = "test_scene_render";
    char* argv[] = {arg0, nullptr};
    // QApplication keeps references to argc and argv, so both live in this scope for the whole
    // test.
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const std::filesystem::path meshFile = dir.filePath("Square.3DS").toStdString();
    testing_3ds::WriteSquare(meshFile);

    Scene scene;
    auto* keys = scene.Root().AddNew<DummyCube>("GLDummyCube1");
    auto* camera = scene.Root().AddNew<Camera>("GLCamera1");
    camera->SetPosition({0, 0, 10});
    camera->SetTarget(keys);
    // One light is a child of the camera and moves with it; the other stays fixed above the scene.
    camera->AddNew<LightSource>("GLLightSource1");
    scene.Root().AddNew<LightSource>("GLLightSource2")->SetPosition({2, 8, 2});

    struct Key {
        const char* name;
        Object* object;
        QColor color;
    };
    std::vector<Key> shown;
    // Places a key, gives it a solid texture, and sets nearest magnification with mipmapped
    // minification. It returns the key so it can be recorded in the list of shown keys.
    auto place = [&](Object* o, QVector3D at, QColor color, const char* file) {
        o->SetPosition(at);
        EXPECT_EQ(o->GetMaterial().LoadTexture(SolidPicture(dir, file, color)), LoadStatus::Ok);
        o->GetMaterial().SetFilters({MagFilter::Nearest, MinFilter::LinearMipmapNearest, false});
        return o;
    };
    auto* plane = keys->AddNew<Plane>("key1");
    plane->SetScale({1.5f, 1.5f, 1});
    // The plane uses transparency blending yet is expected below to show its texture colour, like
    // the opaque keys.
    plane->GetMaterial().SetBlending(BlendingMode::Transparency);
    shown.push_back({"plane", place(plane, {-4, 2, 0}, QColor(220, 30, 30), "red.png"), {}});
    auto* disk = keys->AddNew<Disk>("key2");
    disk->SetScale({1.5f, 1.5f, 1});
    shown.push_back({"disk", place(disk, {-1.5f, 2, 0}, QColor(30, 200, 40), "green.png"), {}});
    auto* cube = keys->AddNew<Cube>("key3");
    shown.push_back({"cube", place(cube, {1.5f, 2, 0}, QColor(20, 40, 210), "blue.png"), {}});
    auto* sphere = keys->AddNew<Sphere>("key4");
    sphere->SetScale({1.5f, 1.5f, 1.5f});
    shown.push_back({"sphere", place(sphere, {4, 2, 0}, QColor(240, 220, 20), "yellow.png"), {}});
    auto* cylinder = keys->AddNew<Cylinder>("key5");
    cylinder->SetSlices(50);
    shown.push_back(
        {"cylinder", place(cylinder, {-4, -2, 0}, QColor(200, 30, 200), "magenta.png"), {}});
    auto* actor = keys->AddNew<Actor>("key6");
    // Mesh materials are switched on before loading; place then loads the test texture into the
    // actor's own material.
    actor->SetUseMeshMaterials(true);
    std::string error;
    ASSERT_TRUE(actor->LoadFromFile(meshFile, &error)) << error;
    // The file's axes are kept: the square lies in the XY plane as written.
    EXPECT_EQ(actor->Mesh()->boundsMin, QVector3D(-0.5f, -0.5f, 0));
    EXPECT_EQ(actor->Mesh()->boundsMax, QVector3D(0.5f, 0.5f, 0));
    actor->SetScale({1.5f, 1.5f, 1.5f});
    shown.push_back({"mesh", place(actor, {-1.5f, -2, 0}, QColor(20, 210, 220), "Cyan.png"), {}});
    // Each expected colour is read back from the decoded texture rather than taken from the colour
    // written.
    for (auto& k : shown)
        k.color = k.object->GetMaterial().Texture()->Pixels().pixelColor(0, 0);

    // Half transparent over the background.
    auto* glass = keys->AddNew<Plane>("key7");
    glass->SetScale({1.5f, 1.5f, 1});
    glass->GetMaterial().SetBlending(BlendingMode::Transparency);
    place(glass, {1.5f, -2, 0}, QColor(0, 0, 0), "black.png");
    // With alpha 128/255 over black, each channel of the result is the sky's channel times (1 -
    // alpha).
    glass->GetMaterial().SetFrontAlpha(128 / 255.0f);
    glass->GetMaterial().SetBackAlpha(128 / 255.0f);
    // A hidden key, and a key under a hidden group.
    auto* hidden = keys->AddNew<Cube>("key8");
    place(hidden, {4, -2, 0}, QColor(255, 128, 0), "orange.png");
    hidden->SetVisible(false);
    auto* group = keys->AddNew<DummyCube>("group");
    group->SetVisible(false);
    // key9 sits at the origin, which is checked later to show sky ("between keys"), so drawing the
    // hidden group would turn that pixel orange.
    place(group->AddNew<Cube>("key9"), {0, 0, 0}, QColor(255, 128, 0), "orange.png");

    Viewer viewer;
    viewer.SetScene(&scene);
    viewer.SetCamera(camera);
    viewer.resize(800, 600);
    viewer.show();
    Settle(200);

    const QImage frame = viewer.GrabFrame();
    ASSERT_EQ(frame.size(), QSize(800, 600));
    // Setting this environment variable saves the grabbed frame to the given file for inspection.
    if (const char* dump = std::getenv("TOLVANE_SCENE_FRAME"))
        frame.save(dump);
    const Projection proj = viewer.CurrentProjection();
    auto pixelAt = [&](const QVector3D& world) {
        QPointF p;
        EXPECT_TRUE(proj.WorldToScreen(world, &p));
        // Adding 0.5 before truncating rounds non-negative coordinates to the nearest pixel.
        return frame.pixelColor(static_cast<int>(p.x() + 0.5), static_cast<int>(p.y() + 0.5));
    };
    // Pixel (2, 2) is far from every key, so it must be the background.
    EXPECT_TRUE(Close(frame.pixelColor(2, 2), SkyBlue, 1)) << Text(frame.pixelColor(2, 2));
    EXPECT_TRUE(Close(pixelAt({0, 0, 0}), SkyBlue, 1)) << "between keys";
    for (const auto& k : shown) {
        SCOPED_TRACE(k.name);
        const QColor got = pixelAt(k.object->Position());
        EXPECT_TRUE(Close(got, k.color, 2)) << Text(got) << " wanted " << Text(k.color);
        // Picking finds the key where it is drawn.
        QPointF p;
        proj.WorldToScreen(k.object->Position(), &p);
        EXPECT_EQ(viewer.GetPickedObject(static_cast<int>(p.x()), static_cast<int>(p.y())),
                  k.object);
    }
    const double a = 128 / 255.0;
    // Rounding per channel: a channel of 200 gives 200 x 127/255 + 0.5 = 100.1, which becomes 100.
    const QColor blended(static_cast<int>(SkyBlue.red() * (1 - a) + 0.5),
                         static_cast<int>(SkyBlue.green() * (1 - a) + 0.5),
                         static_cast<int>(SkyBlue.blue() * (1 - a) + 0.5));
    EXPECT_TRUE(Close(pixelAt(glass->Position()), blended, 3))
        << Text(pixelAt(glass->Position())) << " wanted " << Text(blended);
    EXPECT_TRUE(Close(pixelAt(hidden->Position()), SkyBlue, 1)) << "hidden key drawn";

    // Nothing changes: no frame is drawn. A change draws one.
    Settle(100);
    // The earlier settle lets pending frames finish, so the count below measures only an idle
    // view.
    const long frames = viewer.FrameCount();
    Settle(300);
    EXPECT_EQ(viewer.FrameCount(), frames);
    hidden->SetVisible(true);
    Settle(100);
    // Showing the hidden key is a change, so at least one new frame must follow.
    EXPECT_GT(viewer.FrameCount(), frames);

    // Two keys share one picture; a new picture on one leaves the other as it was.
    const auto shared = SolidPicture(dir, "shared.png", QColor(90, 60, 30));
    ASSERT_EQ(cube->GetMaterial().LoadTexture(shared), LoadStatus::Ok);
    ASSERT_EQ(sphere->GetMaterial().LoadTexture(shared), LoadStatus::Ok);
    // Both keys hold the same picture object, not two equal ones.
    EXPECT_EQ(cube->GetMaterial().Texture(), sphere->GetMaterial().Texture());
    // The shared picture is drawn once before the sphere changes, so that change cannot affect the
    // cube.
    viewer.GrabFrame();
    ASSERT_EQ(
        sphere->GetMaterial().LoadTexture(SolidPicture(dir, "new.png", QColor(250, 250, 250))),
        LoadStatus::Ok);
    const QImage after = viewer.GrabFrame();
    QPointF c, s;
    // The camera has not moved, so the projection taken earlier still holds.
    proj.WorldToScreen(cube->Position(), &c);
    proj.WorldToScreen(sphere->Position(), &s);
    EXPECT_TRUE(Close(after.pixelColor(c.toPoint()), QColor(90, 60, 30), 2));
    EXPECT_TRUE(Close(after.pixelColor(s.toPoint()), QColor(250, 250, 250), 2));

    // A still view lets go of the decoded pixels once the GPU holds them; frames still show
    // the pictures, and the pixels are read from the file again when asked for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls for up to ten seconds for the cube's picture to let go of its pixels.
    while (cube->GetMaterial().Texture()->HoldsPixels() &&
           std::chrono::steady_clock::now() < deadline)
        Settle(50);
    EXPECT_FALSE(cube->GetMaterial().Texture()->HoldsPixels());
    const QImage still = viewer.GrabFrame();
    EXPECT_TRUE(Close(still.pixelColor(c.toPoint()), QColor(90, 60, 30), 2));
    EXPECT_EQ(cube->GetMaterial().Texture()->Pixels().pixelColor(0, 0), QColor(90, 60, 30));

    // A failed load keeps the old picture and says why.
    EXPECT_EQ(cube->GetMaterial().LoadTexture(dir.filePath("missing.png").toStdString()),
              LoadStatus::NotFound);
    const auto junk = dir.filePath("junk.png").toStdString();
    std::ofstream(junk) << "not a picture";
    EXPECT_EQ(cube->GetMaterial().LoadTexture(junk), LoadStatus::Undecodable);
    // After both failed loads the cube still has the shared picture's colour.
    EXPECT_EQ(cube->GetMaterial().Texture()->Pixels().pixelColor(0, 0), QColor(90, 60, 30));
}

// The program readies the view while its window is still unmapped. Once shown, the view draws
// what it would have drawn without that: hidden keys stay hidden, and minified pictures get
// their mipmap levels (a 1-pixel checker far away averages to grey).
TEST(Render, AViewReadiedWhileHiddenDrawsTheSameOnceShown) {
    // Qt reads this attribute only if it is set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int argc = 1;
    char arg0[] = "test_scene_render";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    Scene scene;
    auto* keys = scene.Root().AddNew<DummyCube>("GLDummyCube1");
    auto* camera = scene.Root().AddNew<Camera>("GLCamera1");
    camera->SetPosition({0, 0, 10});
    camera->SetTarget(keys);
    // The same filters serve the shown key and the far checker, so both get mipmapped
    // minification.
    const TextureFilters mipmapped{MagFilter::Nearest, MinFilter::LinearMipmapNearest, false};

    auto* shown = keys->AddNew<Plane>("key1");
    shown->SetPosition({-2, 0, 0});
    ASSERT_EQ(shown->GetMaterial().LoadTexture(SolidPicture(dir, "green.png", {30, 200, 40})),
              LoadStatus::Ok);
    shown->GetMaterial().SetFilters(mipmapped);
    auto* hidden = keys->AddNew<Cube>("key2");
    hidden->SetPosition({2, 0, 0});
    ASSERT_EQ(hidden->GetMaterial().LoadTexture(SolidPicture(dir, "orange.png", {255, 128, 0})),
              LoadStatus::Ok);
    hidden->SetVisible(false);

    // A checker whose neighbouring pixels alternate black and white averages to mid grey once
    // minified.
    QImage checker(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    const QString checkerPath = dir.filePath("checker.png");
    ASSERT_TRUE(checker.save(checkerPath));
    auto* far = keys->AddNew<Plane>("key3");
    far->SetPosition({0, 2, 0});
    // Scaled to 0.3, the 64 texels cover only a few screen pixels, which forces minification
    // through the mipmap levels.
    far->SetScale({0.3f, 0.3f, 1});
    ASSERT_EQ(far->GetMaterial().LoadTexture(checkerPath.toStdString()), LoadStatus::Ok);
    far->GetMaterial().SetFilters(mipmapped);

    Viewer viewer;
    viewer.SetScene(&scene);
    viewer.SetCamera(camera);
    // Readying the view before it is resized or shown mirrors the program, and the test asserts it
    // draws no frame.
    viewer.Prepare();
    EXPECT_EQ(viewer.FrameCount(), 0) << "readying is no frame";
    viewer.resize(400, 300);
    viewer.show();
    Settle(200);

    const QImage frame = viewer.GrabFrame();
    const Projection proj = viewer.CurrentProjection();
    auto pixelAt = [&](const QVector3D& world) {
        QPointF p;
        EXPECT_TRUE(proj.WorldToScreen(world, &p));
        return frame.pixelColor(static_cast<int>(p.x() + 0.5), static_cast<int>(p.y() + 0.5));
    };
    EXPECT_TRUE(Close(pixelAt(shown->Position()), QColor(30, 200, 40), 2))
        << Text(pixelAt(shown->Position()));
    EXPECT_TRUE(Close(pixelAt(hidden->Position()), SkyBlue, 1)) << "hidden key drawn";
    // The averaged grey is near 128 but not exact, so the tolerance is wider than for solid
    // colours.
    EXPECT_TRUE(Close(pixelAt(far->Position()), QColor(128, 128, 128), 12))
        << Text(pixelAt(far->Position()));
}
