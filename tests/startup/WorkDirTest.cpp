// The work directory is wiped at every start; the wipe must never reach the user's folders.
#include "core/WorkDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

class Place : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvane-wd-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern);
        for (const char* d : {"home", "start/here", "prog", "work"})
            fs::create_directories(root / d);
        fs::create_directory_symlink(root / "start", root / "up");
        folders = {root / "home", root / "start" / "here", root / "prog"};
        Touch(root / "prog" / "Keys");
    }
    void TearDown() override { fs::remove_all(root); }
    static void Touch(const fs::path& file, const std::string& text = "x") {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    fs::path root;
    ProtectedFolders folders;
};

TEST_F(Place, RemovalRefusedForOddNamesAndProtectedFolders) {
    struct Case {
        const char* name; // key-set name
        std::string dir;  // below root unless absolute
        bool refused;
    };
    const Case cases[] = {
        {"Keys", "work/Keys", false},
        {"My Keys", "work/My Keys", false},
        {"Keys", "home/Keys", false}, // inside the home folder
        {"Keys", "up/Keys", false},   // through a link, still below the start folder
        {"", "work/", true},          // no name: the wipe would take line 8 itself
        {"a/b", "work/a/b", true},
        {"a\\b", "work/a\\b", true},
        {"..", "work/..", true},
        {".", "work/.", true},
        {"Keys", "/", true},
        {"home", "home", true}, // the home folder
        {"home", "home/", true},
        {"x", "home/x/..", true},     // names the home folder after all
        {"start", "start", true},     // above the start folder
        {"here", "start/here", true}, // the start folder
        {"here", "up/here", true},    // the start folder through a link
        {"prog", "prog", true},       // the program's folder
        {"tmp", "", true},
        {"Keys", "prog/Keys",
         true}, // the program itself, not a directory            // the folder above all of them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.dir);
        const fs::path dir = c.dir.starts_with("/") ? fs::path(c.dir) : root / c.dir;
        std::optional<std::string> refusal = WorkDirRemovalRefusal(c.name, dir, folders);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_TRUE(refusal->starts_with("error, ")) << *refusal;
        }
    }
}

TEST_F(Place, RelativeWorkDirectoryIsTakenFromTheStartFolder) {
    // "." is the test's own start folder: protected however it is written.
    ProtectedFolders here{{}, fs::current_path(), {}};
    EXPECT_TRUE(WorkDirRemovalRefusal("Keys", ".", here).has_value());
    EXPECT_FALSE(WorkDirRemovalRefusal("Keys", "Keys", here).has_value());
}

TEST_F(Place, RecreateEmptiesTheDirectoryAndFollowsNoLink) {
    const fs::path work = root / "work" / "Keys";
    Touch(work / "stale.ahk");
    Touch(work / "old" / "deeper.ahk");
    Touch(root / "outside" / "keep.txt");
    fs::create_directory_symlink(root / "outside", work / "link");

    EXPECT_TRUE(RecreateWorkDir(work).empty());
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
}

TEST_F(Place, WorkDirectoryThatIsALinkIsRemovedAsALink) {
    const fs::path work = root / "work" / "Keys";
    Touch(root / "elsewhere" / "keep.txt");
    fs::create_directory_symlink(root / "elsewhere", work);

    EXPECT_TRUE(RecreateWorkDir(work).empty());
    EXPECT_FALSE(fs::is_symlink(work));
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_TRUE(fs::exists(root / "elsewhere" / "keep.txt"));
}

TEST_F(Place, MissingParentsAreMade) {
    const fs::path work = root / "new" / "deeper" / "Keys";
    EXPECT_TRUE(RecreateWorkDir(work).empty());
    EXPECT_TRUE(fs::is_directory(work));
}

} // namespace
} // namespace tolvane
