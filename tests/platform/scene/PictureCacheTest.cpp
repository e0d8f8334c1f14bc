// Picture loading shares one decoded picture per file state: names of one file share it, a file
// written again is decoded again, and what cannot be read fails as before.
#include "platform/scene/Picture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace tolvane::scene;
namespace fs = std::filesystem;

namespace {

// A fatal assertion in a void helper returns only from the helper, so the calling test goes on
// after a failed save.
void WritePicture(const fs::path& file, QColor colour, int side) {
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
}

// Sets the file's modification time a second on, so that a rewrite within the file system's
// time grain still shows.
void Touch(const fs::path& file) {
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
}

} // namespace

TEST(PictureCache, OnePictureForEachStateOfAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    WritePicture(folder / "a.png", Qt::red, 8);
    WritePicture(folder / "b.png", Qt::red, 8);
    // The hard link and the symbolic link both lead to a.png's file under other names.
    fs::create_hard_link(folder / "a.png", folder / "a-link.png");
    fs::create_symlink(folder / "a.png", folder / "a-symlink.png");
    fs::create_directories(folder / "sub");

    LoadStatus status{};
    // Every later load is compared with this one by pointer, so sharing means the same Picture
    // object.
    const auto a = LoadPicture(folder / "a.png", &status);
    ASSERT_TRUE(a);
    ASSERT_EQ(status, LoadStatus::Ok);

    struct Case {
        const char* what;
        fs::path file;
        bool sameAsA;
    };
    const Case cases[] = {
        {"the same name again", folder / "a.png", true},
        {"a path through another folder", folder / "sub" / ".." / "a.png", true},
        {"a symbolic link to it", folder / "a-symlink.png", true},
        {"a hard link to it", folder / "a-link.png", true},
        {"another file with the same pixels", folder / "b.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = LoadPicture(c.file, &status);
        ASSERT_TRUE(p);
        EXPECT_EQ(status, LoadStatus::Ok);
        EXPECT_EQ(p.get() == a.get(), c.sameAsA);
    }

    // Written again: decoded again, while the old picture stays as it was for who holds it.
    WritePicture(folder / "a.png", Qt::blue, 16);
    // The rewrite is followed by a touch so that the new state shows even within the file system's
    // time grain.
    Touch(folder / "a.png");
    // This load goes through the symbolic link, so the new state must be found under another name
    // too.
    const auto again = LoadPicture(folder / "a-symlink.png", &status);
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), a.get());
    EXPECT_EQ(again->Pixels().width(), 16);
    // The old picture keeps its 8-pixel width for the holder of the earlier pointer.
    EXPECT_EQ(a->Pixels().width(), 8);
    // After the reload, loading by the plain name shares the new picture.
    EXPECT_EQ(LoadPicture(folder / "a.png", &status).get(), again.get());
}

TEST(PictureCache, FilesThatAreNoPictureFailAsBefore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    std::ofstream(folder / "text.png") << "no picture";
    // A folder named like a picture counts as NotFound, not Undecodable.
    fs::create_directories(folder / "folder.png");
    struct Case {
        const char* what;
        fs::path file;
        LoadStatus status;
    };
    const Case cases[] = {
        {"no such file", folder / "none.png", LoadStatus::NotFound},
        {"a folder", folder / "folder.png", LoadStatus::NotFound},
        {"a file that holds no picture", folder / "text.png", LoadStatus::Undecodable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The status starts at Ok, so a matching failure must have been written by LoadPicture.
        LoadStatus status = LoadStatus::Ok;
        EXPECT_FALSE(LoadPicture(c.file, &status));
        EXPECT_EQ(status, c.status);
    }
}

TEST(PictureCache, PixelsLetGoAreReadFromTheFileAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    WritePicture(folder / "a.png", QColor(20, 40, 60), 8);
    // A null status pointer is accepted here.
    const auto picture = LoadPicture(folder / "a.png", nullptr);
    ASSERT_TRUE(picture);
    const QImage before = picture->Pixels();

    struct Case {
        const char* what;
        std::function<void()> change;
        bool sameAsBefore; // else fully transparent, of the picture's size
    };
    const Case cases[] = {
        {"the file as it was", [] {}, true},
        {"the file gone", [&] { fs::remove(folder / "a.png"); }, false},
        {"a file of another size in its place",
         [&] { WritePicture(folder / "a.png", QColor(20, 40, 60), 4); }, false},
    };
    // The cases run in order on one picture and one folder: first unchanged, then the file
    // removed, then a 4x4 file written in its place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        picture->ReleasePixels();
        EXPECT_FALSE(picture->HoldsPixels());
        const QImage again = picture->Pixels();
        // After a failed or mismatched reread the picture keeps its 8x8 size, filled fully
        // transparent, so pixel (3, 3) stays inside it.
        ASSERT_EQ(again.size(), QSize(8, 8));
        if (c.sameAsBefore)
            EXPECT_EQ(again, before);
        else
            EXPECT_EQ(again.pixelColor(3, 3).alpha(), 0);
    }
}
