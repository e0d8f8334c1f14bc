// Key objects built while the key file is read: every shape with its conversions, the shape
// kind that builds nothing, the start-hidden groups, and the errors that end start-up.
#include "core/KeyScene.h"
#include "core/KeyFileReader.h"
#include "core/KeyTable.h"
#include "platform/scene/Actor.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Shapes.h"
#include "support/KeyFileFixture.h"
#include "support/Mesh3ds.h"
#include "support/QtApp.h"
#include "support/TempPlace.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::BlockRecord;
using test::EndRecord;
using test::Header;
using test::Join;

struct ShapeKindCase {
    const char* what;
    const char* kind;
    const char* says;
};

// Each test reads a key file through ReadKeyRecords with BuildKeyObject as the per-key builder,
// then inspects the global key tables (KeyPlanes, KeyDisks, KeyObject and the rest) and the
// children of one parent cube. SetUp puts the picture and the mesh that the records name into "1
// pictures" under the temporary place.
class KeyScene : public ::testing::Test {
protected:
    void SetUp() override {
        test::App();
        // Every built key object should end up as a child of this cube. The cube is made once per
        // test, so children from earlier loop iterations stay and can be counted.
        keyParent = scene.Root().AddNew<scene::DummyCube>("GLDummyCube1");
        fs::create_directories(place.root / "1 pictures");
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The red picture is the default picture of every key, so a failed save stops the test
        // before any record is read.
        ASSERT_TRUE(red.save(QString::fromStdString((place.root / "1 pictures/red.png").string())));
        testing_3ds::WriteSquare(place.root / "1 pictures" / "square.3ds");
    }

    // Reads `records` (the end record is added) with the scene builder, hidden groups "ab".
    void Read(std::initializer_list<std::vector<std::string>> records) {
        std::vector<std::string> lines = Header();
        for (const auto& r : records)
            lines.insert(lines.end(), r.begin(), r.end());
        const std::vector<std::string> end = EndRecord();
        lines.insert(lines.end(), end.begin(), end.end());
        // "ab" names the start-hidden groups. place.root is passed as well, so picture and mesh
        // paths written with backslashes, such as "1 pictures\\red.png", are found under the
        // temporary place.
        KeySceneContext sceneContext{keyParent, "ab", place.root};
        KeyReaderContext context;
        context.workDir = place.FreshWorkDir();
        context.keySetName = "Keys";
        // The builder is called once per key with its number, its parsed fields and its picture.
        // It captures the context by value, so it does not depend on this stack frame.
        context.buildKeyObject = [sceneContext](int k, const ParsedFieldRow& f,
                                                const std::string& picture) {
            BuildKeyObject(k, f, picture, sceneContext);
        };
        // Throws KeyFileError on a failed record, as the failure test expects, so the code below
        // this call does not run in that case.
        ReadKeyRecords(lines, context);
    }

    static std::vector<std::string> Key(const std::string& fields,
                                        const std::string& picture = "1 pictures\\red.png") {
        return BlockRecord(picture, "", fields, ".ahk", {"x"});
    }

    test::TempPlace place;
    scene::Scene scene;
    scene::DummyCube* keyParent = nullptr;
};

// Field 1 is the group, fields 2 to 4 the position in hundredths, fields 5 to 7 size or alpha, and
// field 11 the shape kind. Shape-specific numbers follow the empty fields.
TEST_F(KeyScene, EveryShapeWithItsConversions) {
    Read({Key("c,100,200,-300,150,50,128,0,0,0,1,0,0,0,0,,,3,2,;[XTiles],[YTiles]"),
          Key("c,0,0,0,200,200,51,0,0,0,2,0,0,0,0,,,25,75,30,270,;"),
          Key("c,10,20,30,40,50,60,0,0,0,3,0,0,0,0,,;"),
          Key("c,0,0,0,100,100,100,0,0,0,4,0,0,0,0,,;"),
          Key("c,0,0,0,100,300,100,0,0,0,5,0,0,0,0,,,20,60,;"),
          Key("c,0,0,0,5000,20000,10000,0,0,0,6,0,0,0,0,,,2,1 pictures\\square.3ds,;"),
          Key("c,0,0,0,100,100,100,0,0,0,7,0,0,0,0,,;")});

    ASSERT_EQ(RecordCount, 8);
    ASSERT_NE(KeyPlanes[1], nullptr);
    const scene::Plane& plane = *KeyPlanes[1];
    EXPECT_EQ(plane.Name(), "key1");
    EXPECT_EQ(plane.Parent(), keyParent);
    // 100, 200 and -300 divided by 100 give (1, 2, -3).
    EXPECT_EQ(plane.Position(), QVector3D(1, 2, -3));
    EXPECT_EQ(plane.Scale(), QVector3D(1.5f, 0.5f, 1)); // Z stays 1
    EXPECT_EQ(plane.GetMaterial().Blending(), scene::BlendingMode::Transparency);
    // Field 7 is 128 here, so both faces get alpha 128/255, about 0.502, and transparency
    // blending.
    EXPECT_NEAR(plane.GetMaterial().FrontAlpha(), 128 / 255.0, 0.01);
    EXPECT_NEAR(plane.GetMaterial().BackAlpha(), 128 / 255.0, 0.01);
    EXPECT_EQ(plane.XTiles(), 3);
    EXPECT_EQ(plane.YTiles(), 2);
    EXPECT_NE(plane.GetMaterial().Texture(), nullptr);
    // These are the default filters. The plane and the sphere use them, while the cube at key 3
    // has anisotropic filtering turned on.
    const scene::TextureFilters usual{scene::MagFilter::Nearest,
                                      scene::MinFilter::LinearMipmapNearest, false};
    EXPECT_EQ(plane.GetMaterial().Filters(), usual);

    ASSERT_NE(KeyDisks[2], nullptr);
    const scene::Disk& disk = *KeyDisks[2];
    // A disk's field 7 is 51, which is read as alpha 51/255 = 0.2. The extra fields 25 and 75 are
    // hundredths, giving radii 0.25 and 0.75, and the angles 30 and 270 pass through unchanged.
    EXPECT_EQ(disk.Scale(), QVector3D(2, 2, 1));
    EXPECT_NEAR(disk.GetMaterial().FrontAlpha(), 0.2, 0.01);
    EXPECT_FLOAT_EQ(disk.InnerRadius(), 0.25f);
    EXPECT_FLOAT_EQ(disk.OuterRadius(), 0.75f);
    EXPECT_FLOAT_EQ(disk.StartAngle(), 30);
    EXPECT_FLOAT_EQ(disk.SweepAngle(), 270);
    // No field sets the slice count, so both the disk and the cylinder have 50 slices.
    EXPECT_EQ(disk.Slices(), 50);

    ASSERT_NE(KeyCubes[3], nullptr);
    const scene::Cube& cube = *KeyCubes[3];
    // For a cube, field 7 is the Z scale (60 gives 0.6), not an alpha, so the material stays
    // opaque.
    EXPECT_EQ(cube.Position(), QVector3D(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(cube.Scale(), QVector3D(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(cube.GetMaterial().Blending(), scene::BlendingMode::Opaque);
    EXPECT_TRUE(cube.GetMaterial().Filters().anisotropic);

    ASSERT_NE(KeySpheres[4], nullptr);
    EXPECT_EQ(KeySpheres[4]->Scale(), QVector3D(1, 1, 1));
    EXPECT_EQ(KeySpheres[4]->GetMaterial().Filters(), usual);

    ASSERT_NE(KeyCylinders[5], nullptr);
    const scene::Cylinder& cylinder = *KeyCylinders[5];
    // Fields 100, 300 and 100 give scale (1, 3, 1). The extra fields 20 and 60 become the top
    // radius 0.2 and the bottom radius 0.6.
    EXPECT_EQ(cylinder.Scale(), QVector3D(1, 3, 1));
    EXPECT_FLOAT_EQ(cylinder.TopRadius(), 0.2f);
    EXPECT_FLOAT_EQ(cylinder.BottomRadius(), 0.6f);
    EXPECT_EQ(cylinder.Slices(), 50);

    ASSERT_NE(KeyActors[6], nullptr);
    const scene::Actor& actor = *KeyActors[6];
    EXPECT_EQ(actor.Scale(), QVector3D(0.5f, 2, 1)); // by 10000
    EXPECT_EQ(actor.Mode(), scene::PolygonMode::Lines);
    EXPECT_TRUE(actor.UseMeshMaterials());
    EXPECT_NE(actor.Mesh(), nullptr);

    // Shape kind 7: its fields and lines are kept, but it has no object.
    EXPECT_EQ(KeyObject(7), nullptr);
    EXPECT_EQ(KeyFields(7, ColShapeKind).Text(), "7");
    EXPECT_EQ(KeyLines(7, LineFields), "c,0,0,0,100,100,100,0,0,0,7,0,0,0,0,,;");

    // One object per key, each in its kind's table only, children in key order.
    ASSERT_EQ(keyParent->Children().size(), 6u);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(KeyObject(k), keyParent->Children()[k - 1].get());
        EXPECT_TRUE(KeyObject(k)->Visible());
        EXPECT_FALSE(KeyObject(k)->ShowAxes());
    }
    // Key 2 is a disk, so the plane table has no entry at that index.
    EXPECT_EQ(KeyPlanes[2], nullptr);
    // Key numbers outside 1..MaxKeys give null instead of failing.
    EXPECT_EQ(KeyObject(0), nullptr);
    EXPECT_EQ(KeyObject(MaxKeys + 1), nullptr);
}

// With hidden groups "ab", only the one-letter groups "a" and "b" are hidden. "ab" counts as a
// whole group, not as two letters, "A" shows the match is case-sensitive, and an empty group stays
// visible.
TEST_F(KeyScene, StartHiddenGroupsHideExactlyTheirOneLetterGroups) {
    const char* groups[] = {"a", "b", "c", "ab", "A", ""};
    std::vector<std::vector<std::string>> keys;
    for (const char* g : groups)
        keys.push_back(Key(std::string(g) + ",0,0,0,100,100,100,0,0,0,3,0,0,0,0,,;"));
    Read({keys[0], keys[1], keys[2], keys[3], keys[4], keys[5]});
    const bool visible[] = {false, false, true, true, true, true};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(groups[k - 1]);
        ASSERT_NE(KeyCubes[k], nullptr);
        EXPECT_EQ(KeyCubes[k]->Visible(), visible[k - 1]);
    }
}

// A shape kind outside 1 to 6 does not throw. The key gets a one-line stderr message and no
// object.
TEST_F(KeyScene, AShapeKindOutsideTheSixLeavesTheKeyWithoutAnObjectAndSaysSo) {
    const ShapeKindCase cases[] = {
        {"zero", "0",
         "tolvane: key 1 has no scene object: its shape kind (field 11) is \"0\", "
         "not 1 to 6\n"},
        {"seven", "7",
         "tolvane: key 1 has no scene object: its shape kind (field 11) is \"7\", "
         "not 1 to 6\n"},
        {"a fraction", "2.5",
         "tolvane: key 1 has no scene object: its shape kind (field 11) is "
         "\"2.5\", not 1 to 6\n"},
    };
    for (const ShapeKindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous iteration's key 1, so KeyObject(1) shows only this read.
        ResetKeyTable();
        testing::internal::CaptureStderr();
        Read({Key("c,0,0,0,100,100,100,0,0,0," + std::string(c.kind) + ",0,0,0,0,,;")});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.says);
        EXPECT_EQ(KeyObject(1), nullptr);
        // The parent is shared across iterations, so an empty child list shows that no iteration
        // built anything.
        EXPECT_TRUE(keyParent->Children().empty());
    }
}

// Every case throws KeyFileError carrying MsgRecordsFailed and leaves the key table and the parent
// empty.
TEST_F(KeyScene, FailuresGiveTheirMessageAndBuildNothing) {
    // The file contains text rather than image bytes, so decoding it as a picture fails.
    std::ofstream(place.root / "1 pictures" / "broken.png") << "no picture at all";
    struct Case {
        const char* name;
        std::string fields;
        std::string picture;
        const char* message;
    };
    const std::string cube = ",0,0,0,100,100,100,0,0,0,3,0,0,0,0,,;";
    const Case cases[] = {
        {"missing picture", "c" + cube, "1 pictures\\none.png", MsgRecordsFailed},
        {"undecodable picture", "c" + cube, "1 pictures\\broken.png", MsgRecordsFailed},
        {"missing mesh", "c,0,0,0,100,100,100,0,0,0,6,0,0,0,0,,,1,1 pictures\\gone.3ds,;",
         "1 pictures\\red.png", MsgRecordsFailed},
        {"mesh that is no mesh", "c,0,0,0,100,100,100,0,0,0,6,0,0,0,0,,,1,1 pictures\\red.png,;",
         "1 pictures\\red.png", MsgRecordsFailed},
        {"F2 not a number", "c,x1,0,0,100,100,100,0,0,0,3,0,0,0,0,,;", "1 pictures\\red.png",
         MsgRecordsFailed},
        {"F11 not a number", "c,0,0,0,100,100,100,0,0,0,cube,0,0,0,0,,;", "1 pictures\\red.png",
         MsgRecordsFailed},
        {"drive path", "c" + cube, "C:\\keys\\red.png", MsgRecordsFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetKeyTable();
        try {
            Read({Key(c.fields, c.picture)});
            // Reached only if Read returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const KeyFileError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(keyParent->Children().empty());
        EXPECT_EQ(KeyObject(1), nullptr);
    }
}

} // namespace
} // namespace tolvane
