// Picking by ray cast: every shape kind, nearest first, hidden and non-pickable objects skipped.
#include "platform/scene/Pick.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Shapes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvane::scene;

namespace {

// The viewport size in pixels, used for every projection in this file.
constexpr int W = 400, H = 300;

// Each View is a scene with a dummy cube as parent of the test keys and a camera at z = 10 aimed
// at it. PickAt projects a world point to the screen and picks there, giving the hit object's name
// or "none".
struct View {
    Scene scene;
    Camera* camera;
    DummyCube* keys;
    View() {
        keys = scene.Root().AddNew<DummyCube>("GLDummyCube1");
        camera = scene.Root().AddNew<Camera>("GLCamera1");
        camera->SetPosition({0, 0, 10});
        camera->SetTarget(keys);
    }
    Projection Proj() const { return Projection::FromCamera(*camera, W, H); }
    QPointF Screen(const QVector3D& world) const {
        QPointF p;
        // A false return means the point could not be projected, and it fails the calling test.
        EXPECT_TRUE(Proj().WorldToScreen(world, &p));
        return p;
    }
    std::string PickAt(const QVector3D& world) const {
        const QPointF p = Screen(world);
        Object* o = Pick(scene, Proj(), static_cast<float>(p.x()), static_cast<float>(p.y()));
        return o ? o->Name() : "none";
    }
};

// The bounds are set by hand to corners a and c, which works because the square is axis aligned.
std::shared_ptr<MeshData> Square() {
    // Two triangles covering -0.5..0.5 in X and Y at z = 0.
    auto mesh = std::make_shared<MeshData>();
    SubMesh part;
    const QVector3D a(-0.5f, -0.5f, 0), b(0.5f, -0.5f, 0), c(0.5f, 0.5f, 0), d(-0.5f, 0.5f, 0);
    // Triangles a-b-c and a-c-d share the diagonal a-c. Both run counter-clockwise seen from +Z,
    // matching the +Z normals: (b-a)x(c-a) = (1,0)x(1,1) has z = 1.
    part.positions = {a, b, c, a, c, d};
    part.normals.assign(6, QVector3D(0, 0, 1));
    part.uvs.assign(6, QVector2D(0, 0));
    mesh->parts.push_back(part);
    mesh->boundsMin = a;
    mesh->boundsMax = c;
    return mesh;
}

struct ShapeCase {
    const char* name;
    std::function<Object*(Object& parent)> make;
    QVector3D hit;  // a world point on the shape (as seen from +Z)
    QVector3D miss; // a world point near the shape where it is not drawn
};

} // namespace

// For each shape kind, a key is built under the dummy cube and moved to (1, 0.5, 0). The test
// checks a hit and a miss, then turns and scales the key and checks the hit again.
TEST(Pick, EveryShapeKindIsHitWhereItIsDrawnAndOnlyThere) {
    const std::vector<ShapeCase> cases = {
        {"plane", [](Object& p) { return p.AddNew<Plane>("key"); }, {0.4f, 0.4f, 0}, {0.6f, 0, 0}},
        {"cube",
         [](Object& p) { return p.AddNew<Cube>("key"); },
         {0.45f, -0.45f, 0.5f},
         {0.55f, 0, 0.5f}},
        {"sphere",
         [](Object& p) { return p.AddNew<Sphere>("key"); },
         {0, 0.45f, 0},
         {0.4f, 0.4f, 0}}, // inside the bounding square, outside the circle
        {"cylinder (cone, along Y)",
         [](Object& p) {
             // With top radius 0 the cylinder becomes a cone. Low down it is nearly full width, so
             // x = 0.4 is hit at y = -0.45 and missed at y = 0.4 near the apex.
             auto* c = p.AddNew<Cylinder>("key");
             c->SetTopRadius(0);
             c->SetBottomRadius(0.5f);
             return c;
         },
         {0.4f, -0.45f, 0},
         {0.4f, 0.4f, 0}},
        {"ring with a hole",
         [](Object& p) {
             // An inner radius of 0.2 leaves a hole, so radius 0.3 is on the ring and 0.1 falls in
             // the hole.
             auto* d = p.AddNew<Disk>("key");
             d->SetInnerRadius(0.2f);
             return d;
         },
         {0, 0.3f, 0},
         {0, 0.1f, 0}},
        {"disk sector 0..90 (from +Y towards +X)",
         [](Object& p) {
             // A sweep of 90 from +Y toward +X covers only the quadrant with x and y both
             // positive, so (-0.2, 0.2) is missed.
             auto* d = p.AddNew<Disk>("key");
             d->SetSweepAngle(90);
             return d;
         },
         {0.2f, 0.2f, 0},
         {-0.2f, 0.2f, 0}},
        {"disk sector with negative sweep",
         [](Object& p) {
             // Starting at +X and sweeping back by 90 covers the same quadrant as the case above,
             // so the same hit point must pick and (0.2, -0.2) below it must not.
             auto* d = p.AddNew<Disk>("key");
             d->SetStartAngle(90);
             d->SetSweepAngle(-90);
             return d;
         },
         {0.2f, 0.2f, 0},
         {0.2f, -0.2f, 0}},
        {"mesh",
         [](Object& p) {
             auto* a = p.AddNew<Actor>("key");
             a->SetMesh(Square());
             // The miss at (0.6, 0.6) lies just outside the square's 0.5 bounds.
             return a;
         },
         {-0.45f, 0.45f, 0},
         {0.6f, 0.6f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View v;
        Object* key = c.make(*v.keys);
        // Offsetting the key means the pick has to apply the object's transform rather than test
        // shapes at the origin.
        key->SetPosition({1, 0.5f, 0});
        EXPECT_EQ(v.PickAt(c.hit + key->Position()), "key");
        EXPECT_EQ(v.PickAt(c.miss + key->Position()), "none");
        // Turned half round about Y and scaled, it still picks where it is drawn.
        key->SetTurnAngle(180);
        key->SetScale({2, 2, 2});
        // Turning 180 about Y maps (x, y, z) to (-x, y, -z), and scaling by 2 doubles each part.
        // The plane's hit (0.4, 0.4, 0) becomes (-0.8, 0.8, 0) from the key's position.
        const QVector3D turned(-c.hit.x() * 2, c.hit.y() * 2, -c.hit.z() * 2);
        EXPECT_EQ(v.PickAt(turned + key->Position()), "key");
    }
}

// The front plane sits at z = 1 with x offset 0.2, under a group, and the back cube sits at z =
// -2. The ray through (0.1, 0, 1) meets both, so each case decides which wins.
TEST(Pick, NearestShownPickableObjectWins) {
    struct Case {
        const char* name;
        std::function<void(Object& front, Object& back, DummyCube& group)> setup;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"nearest of two overlapping keys", [](Object&, Object&, DummyCube&) {}, "key1"},
        {"hidden key skipped", [](Object& f, Object&, DummyCube&) { f.SetVisible(false); }, "key2"},
        {"key under a hidden parent skipped",
         [](Object&, Object&, DummyCube& g) { g.SetVisible(false); }, "key2"},
        {"non-pickable key skipped", [](Object& f, Object&, DummyCube&) { f.SetPickable(false); },
         "key2"},
        {"fully transparent plane still picked",
         [](Object& f, Object&, DummyCube&) {
             // Zero alpha on both faces does not stop picking: what counts is visibility and
             // pickability, not how much shows.
             f.GetMaterial().SetBlending(BlendingMode::Transparency);
             f.GetMaterial().SetFrontAlpha(0);
             f.GetMaterial().SetBackAlpha(0);
         },
         "key1"},
        {"both hidden: none",
         [](Object& f, Object& b, DummyCube&) {
             f.SetVisible(false);
             b.SetVisible(false);
         },
         "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View v;
        // The far key comes first in the tree, so order of children cannot decide.
        auto* back = v.keys->AddNew<Cube>("key2");
        back->SetPosition({0, 0, -2});
        auto* group = v.keys->AddNew<DummyCube>("group");
        auto* front = group->AddNew<Plane>("key1");
        front->SetPosition({0.2f, 0, 1});
        c.setup(*front, *back, *group);
        // The world point lies on the front plane, so its projection is the same screen point for
        // every case.
        EXPECT_EQ(v.PickAt({0.1f, 0, 1}), c.expected);
    }
}

// The plane sits at x = -1 and the sphere at x = +1. The origin is one unit from each centre and
// outside both shapes.
TEST(Pick, PointBetweenKeysPicksNone) {
    View v;
    v.keys->AddNew<Plane>("key1")->SetPosition({-1, 0, 0});
    v.keys->AddNew<Sphere>("key2")->SetPosition({1, 0, 0});
    EXPECT_EQ(v.PickAt({-1, 0, 0}), "key1");
    EXPECT_EQ(v.PickAt({1, 0, 0}), "key2");
    EXPECT_EQ(v.PickAt({0, 0, 0}), "none");
    // A key behind the camera is not drawn and not picked.
    v.keys->AddNew<Cube>("behind")->SetPosition({0, 0, 12});
    // The screen centre looks through the empty origin along the axis the cube sits on. Only its
    // position behind the camera at z = 10 keeps it from being picked.
    EXPECT_EQ(Pick(v.scene, v.Proj(), W / 2.0f, H / 2.0f), nullptr);
}

// Setting an angle turns by the difference from the current value. Rolling to 30 then to 45 must
// end where a single roll to 45 does.
TEST(Angles, SettingAnAngleTurnsByTheDifference) {
    Scene scene;
    auto* a = scene.Root().AddNew<Cube>("a");
    auto* b = scene.Root().AddNew<Cube>("b");
    a->SetRollAngle(30);
    a->SetRollAngle(45);
    b->SetRollAngle(45);
    EXPECT_FLOAT_EQ(a->RollAngle(), 45);
    EXPECT_LT((a->Up() - b->Up()).length(), 1e-5f);
    EXPECT_LT((a->Direction() - b->Direction()).length(), 1e-5f);
    // Rolling by 45 moves the unit up vector by 2 sin(22.5 degrees), about 0.77, so a distance
    // above 0.5 shows a real turn.
    EXPECT_GT((a->Up() - QVector3D(0, 1, 0)).length(), 0.5f); // it did turn

    // Turns happen about the object's current axes: after a turn of 90 the pitch axis moved.
    auto* c = scene.Root().AddNew<Cube>("c");
    c->SetTurnAngle(90);
    EXPECT_LT((c->Direction() - QVector3D(1, 0, 0)).length(), 1e-5f);
    c->SetPitchAngle(90);
    // Pitching about the turned right axis tips the direction onto the world Y axis.
    EXPECT_LT(std::abs(std::abs(c->Direction().y()) - 1), 1e-5f);
    EXPECT_FLOAT_EQ(c->TurnAngle(), 90);
    EXPECT_FLOAT_EQ(c->PitchAngle(), 90);

    c->ResetRotations();
    EXPECT_EQ(c->Direction(), QVector3D(0, 0, 1));
    EXPECT_EQ(c->Up(), QVector3D(0, 1, 0));
    EXPECT_EQ(c->RollAngle(), 0);
    EXPECT_EQ(c->PitchAngle(), 0);
    EXPECT_EQ(c->TurnAngle(), 0);
    // After the reset the local matrix is the identity, so no rotation is left anywhere.
    EXPECT_TRUE(qFuzzyCompare(c->LocalMatrix(), QMatrix4x4()));
}

// Each scale, including zero, negative zero, negative, huge, NaN and infinity, must still give a
// positive finite focal length, a finite matrix and finite rays and screen points. Picking must
// not throw.
TEST(Projection, DegenerateSceneScalesGiveFiniteResults) {
    for (float scale : {1.0f, 0.0f, -0.0f, -1.0f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(scale);
        Scene scene;
        auto* cam = scene.Root().AddNew<Camera>("cam");
        cam->SetPosition({0, 3, 10});
        cam->SetTarget(scene.Root().AddNew<DummyCube>("target"));
        cam->SetSceneScale(scale);
        const Projection p = Projection::FromCamera(*cam, 800, 600);
        EXPECT_TRUE(std::isfinite(p.FocalPixels()));
        EXPECT_GT(p.FocalPixels(), 0);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(p.Proj().constData()[i]));
        const Ray r = p.RayAt(10, 20);
        EXPECT_TRUE(std::isfinite(r.direction.x()) && std::isfinite(r.direction.y()) &&
                    std::isfinite(r.direction.z()));
        QPointF s;
        ASSERT_TRUE(p.WorldToScreen({0, 0, 0}, &s));
        EXPECT_TRUE(std::isfinite(s.x()) && std::isfinite(s.y()));
        // The scene is rebuilt on each pass, so each pick runs against a single cube.
        scene.Root().AddNew<Cube>("key");
        EXPECT_NO_THROW(Pick(scene, p, 400, 300));
    }
}

TEST(Projection, ZoomAndOrbit) {
    Scene scene;
    auto* target = scene.Root().AddNew<DummyCube>("t");
    auto* cam = scene.Root().AddNew<Camera>("cam");
    cam->SetPosition({0, 0, 10});
    cam->SetTarget(target);
    QPointF one, two;
    ASSERT_TRUE(Projection::FromCamera(*cam, 800, 600).WorldToScreen({1, 0, 0}, &one));
    cam->SetSceneScale(2);
    ASSERT_TRUE(Projection::FromCamera(*cam, 800, 600).WorldToScreen({1, 0, 0}, &two));
    // 399.5 is the horizontal centre of an 800-pixel view measured at pixel centres, (800 - 1) /
    // 2. A scene scale of 2 doubles each offset from it.
    EXPECT_NEAR(two.x() - 399.5, 2 * (one.x() - 399.5), 1e-3);
    // One unit at distance 10 with focal length 50 and scale 1 is 40 pixels.
    EXPECT_NEAR(one.x() - 399.5, 40, 1e-3);

    // Orbiting keeps the distance to the target and the target in the view's centre.
    cam->MoveAroundTarget(30, 45);
    EXPECT_NEAR(cam->Position().length(), 10, 1e-4);
    EXPECT_GT(cam->Position().y(), 0);
    QPointF centre;
    ASSERT_TRUE(Projection::FromCamera(*cam, 800, 600).WorldToScreen({0, 0, 0}, &centre));
    EXPECT_NEAR(centre.x(), 399.5, 1e-3);
    // 299.5 is the vertical centre, (600 - 1) / 2.
    EXPECT_NEAR(centre.y(), 299.5, 1e-3);

    // A screen point onto the plane y = 0 and back.
    const Projection p = Projection::FromCamera(*cam, 800, 600);
    QVector3D onFloor;
    // Pixel (500, 400) is cast onto the plane through the origin with normal +Y. Projecting the
    // hit back must land within 0.01 pixel of where it started.
    ASSERT_TRUE(p.ScreenToPlane(500, 400, {0, 0, 0}, {0, 1, 0}, &onFloor));
    QPointF back;
    ASSERT_TRUE(p.WorldToScreen(onFloor, &back));
    EXPECT_NEAR(back.x(), 500, 1e-2);
    EXPECT_NEAR(back.y(), 400, 1e-2);
}
