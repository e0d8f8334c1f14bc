// 3DS meshes: loaded in the file's own axes, mesh textures found without regard to case, and
// load failures that keep the old mesh.
#include "platform/scene/Actor.h"
#include "support/Mesh3ds.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace tolvane::scene;

// Writes one 8x8 picture, then for each case writes a one-square 3DS file naming that picture in a
// different spelling. It loads the file into a fresh Actor and checks the mesh, its colour and
// whether the texture was found.
TEST(Actor, LoadsMeshAndFindsItsTextureWithoutRegardToCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 230));
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "wood.png").string())));

    struct Case {
        const char* name;
        std::string textureInFile;
        bool found;
    };
    const std::vector<Case> cases = {
        {"same name", "wood.png", true},
        {"other case", "WOOD.PNG", true},
        {"with Windows folders", "C:\\maps\\Wood.Png", true},
        {"missing picture", "stone.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "mesh.3ds";
        // Every case writes the same file name, so the previous case's file is removed before
        // writing the next one.
        std::filesystem::remove(file);
        testing_3ds::WriteSquare(file, c.textureInFile, {255, 0, 0});
        Actor actor;
        std::string error;
        ASSERT_TRUE(actor.LoadFromFile(file, &error)) << error;
        ASSERT_EQ(actor.Mesh()->parts.size(), 1u);
        const SubMesh& part = actor.Mesh()->parts[0];
        // Six positions are the square's two triangles, three corners each, with no corners shared
        // between them.
        EXPECT_EQ(part.positions.size(), 6u);
        // No axis change: the square stays in the XY plane as written.
        EXPECT_EQ(actor.Mesh()->boundsMin, QVector3D(-0.5f, -0.5f, 0));
        EXPECT_EQ(actor.Mesh()->boundsMax, QVector3D(0.5f, 0.5f, 0));
        EXPECT_EQ(part.diffuse.red(), 255);
        // The three spellings of wood.png find the picture, but stone.png does not exist. The load
        // still succeeds in that case, with no texture.
        EXPECT_EQ(part.texture != nullptr, c.found);
        if (part.texture) {
            // The first pixel's colour shows that the texture was decoded from the picture written
            // above.
            EXPECT_EQ(part.texture->Pixels().pixelColor(0, 0), QColor(10, 120, 230));
        }
    }
}

TEST(Actor, FailedLoadKeepsTheOldMesh) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    testing_3ds::WriteSquare(folder / "good.3ds");
    std::ofstream(folder / "junk.3ds") << "not a mesh";
    Actor actor;
    ASSERT_TRUE(actor.LoadFromFile(folder / "good.3ds"));
    // This is kept so later checks can compare pointers: the same MeshData object, not just equal
    // contents.
    const auto mesh = actor.Mesh();
    // Keys that show the same file share one mesh.
    Actor other;
    ASSERT_TRUE(other.LoadFromFile(folder / "good.3ds"));
    EXPECT_EQ(other.Mesh(), mesh);
    for (const char* bad : {"missing.3ds", "junk.3ds"}) {
        SCOPED_TRACE(bad);
        std::string error;
        // Both a missing file and a file of plain text must fail, fill the error text and leave
        // the actor's mesh pointer as it was.
        EXPECT_FALSE(actor.LoadFromFile(folder / bad, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(actor.Mesh(), mesh);
    }
}
