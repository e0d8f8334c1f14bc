// The work directory is wiped at every start; the wipe must never reach the user's folders:
// only a directory the program made is removed.
#include "core/WorkDir.h"

#include "core/TextPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh tree under a mkdtemp folder: home, start/here, prog and work, plus a link
// "up" that points at start. It also gets ProtectedFolders naming home, start/here and prog.
class Place : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvane-wd-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // canonical gives a root with no links or dot parts, so every expected path built from it
        // is already resolved.
        root = fs::canonical(pattern);
        for (const char* d : {"home", "start/here", "prog", "work"})
            fs::create_directories(root / d);
        // "up" reaches start by another spelling, so "up/here" is the protected start folder seen
        // through a link.
        fs::create_directory_symlink(root / "start", root / "up");
        // The order is home folder, start folder, program folder, as the cases' comments name
        // them.
        folders = {root / "home", root / "start" / "here", root / "prog"};
        // prog/Keys is a regular file, so the row naming it as the work directory meets a file,
        // not a folder.
        Touch(root / "prog" / "Keys");
    }
    // remove_all deletes the links themselves without following them, so it stays inside root.
    void TearDown() override { fs::remove_all(root); }
    static void Touch(const fs::path& file, const std::string& text = "x") {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Sorted, so that comparisons do not depend on the order in which the directory is listed.
    static std::vector<std::string> Names(const fs::path& dir) {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root;
    ProtectedFolders folders;
};

// Each row pairs a key-set name with the directory that would be wiped. The refused rows cover
// names that are empty, hold a separator or are dot names. They also cover the top folder, the
// protected folders and a folder above one, reached plainly, through "up" or through "..", plus an
// empty path and a file.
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
        // An empty dir gives root itself, the folder above every protected one.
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
    // "." resolves against the current directory, which is the protected start folder itself.
    EXPECT_TRUE(WorkDirRemovalRefusal("Keys", ".", here).has_value());
    // "Keys" resolves below the start folder, and being below it is allowed, as with home/Keys.
    EXPECT_FALSE(WorkDirRemovalRefusal("Keys", "Keys", here).has_value());
}

// The work directory holds a file, a nested folder and a link out to root/outside. After the
// remake only the marker remains. keep.txt still exists, which shows the link was removed, not
// followed.
TEST_F(Place, RecreateEmptiesTheDirectoryAndFollowsNoLink) {
    const fs::path work = root / "work" / "Keys";
    Touch(work / "stale.ahk");
    Touch(work / "old" / "deeper.ahk");
    Touch(root / "outside" / "keep.txt");
    fs::create_directory_symlink(root / "outside", work / "link");

    // An empty result is read as success.
    EXPECT_TRUE(RecreateWorkDir(work).empty());
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_EQ(Names(work), std::vector<std::string>{WorkDirMarkerName});
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
}

TEST_F(Place, WorkDirectoryThatIsALinkIsRemovedAsALink) {
    const fs::path work = root / "work" / "Keys";
    Touch(root / "elsewhere" / "keep.txt");
    // Here the work path itself is a link. Afterwards it must be a real directory, and the folder
    // it pointed to must be untouched.
    fs::create_directory_symlink(root / "elsewhere", work);

    EXPECT_TRUE(RecreateWorkDir(work).empty());
    EXPECT_FALSE(fs::is_symlink(work));
    EXPECT_TRUE(fs::is_directory(work));
    EXPECT_EQ(Names(work), std::vector<std::string>{WorkDirMarkerName});
    EXPECT_TRUE(fs::exists(root / "elsewhere" / "keep.txt"));
}

// The start's wipe in a throw-away home folder: a key set unpacked into ~/Downloads/set and
// started there. Each row is refused with nothing deleted, or wiped and made anew with the
// marker.
TEST_F(Place, OnlyAWorkDirectoryTheProgramMadeIsWiped) {
    const fs::path home = root / "home";
    const fs::path set = home / "Downloads" / "set";
    fs::create_directories(set);
    // The set folder stands as both the start folder and the program folder.
    const ProtectedFolders user{home, set, set};
    struct Case {
        const char* what;
        std::string line8; // key-file line 8; a leading "@" stands for the home folder
        std::string name;  // key-set name
        std::vector<const char*> before; // files below home made first ("dir/" makes a folder)
        bool refused;
        std::string workDir;           // below home: the folder wiped and made, when not refused
        std::vector<const char*> kept; // below home: still there afterwards
    };
    // Refused rows leave every file made first in place. Accepted rows end with the work directory
    // holding only the marker. Accepted rows are those with the marker, with generated names only
    // (key1.ahk, key12.bat, the set's own Keys.ahk, restart.ahk), with an empty folder, or with a
    // new folder. In the case row the new "demo" is made beside "DEMO", which keeps its file.
    const std::vector<Case> cases = {
        {"relative line climbing into the home folder",
         "..\\..",
         "Documents",
         {"Documents/cv.odt", "Documents/photos/cat.png"},
         true,
         "",
         {"Documents/cv.odt", "Documents/photos/cat.png"}},
        {"absolute line to the home folder, a dot-folder name",
         "@",
         ".ssh",
         {".ssh/id_ed25519", ".ssh/config"},
         true,
         "",
         {".ssh/id_ed25519", ".ssh/config"}},
        {"a folder differing only in letter case is left alone",
         "@\\work",
         "demo",
         {"work/DEMO/notes.txt"},
         false,
         "work/demo",
         {"work/DEMO/notes.txt"}},
        {"a name with a line break",
         "@\\work",
         "Keys\nrm",
         {"work/other.txt"},
         true,
         "",
         {"work/other.txt"}},
        {"a name with a tab", "@\\work", "Keys\t", {}, true, "", {}},
        {"a folder with the marker is the program's own",
         "@\\work",
         "Keys",
         {"work/Keys/.tolvane-workdir", "work/Keys/stale.txt", "work/Keys/old/deeper.txt"},
         false,
         "work/Keys",
         {}},
        {"an old-style folder of generated files only",
         "@\\work",
         "Keys",
         {"work/Keys/key1.ahk", "work/Keys/key12.bat", "work/Keys/Keys.ahk",
          "work/Keys/restart.ahk"},
         false,
         "work/Keys",
         {}},
        {"an empty folder holds nothing foreign",
         "@\\work",
         "Keys",
         {"work/Keys/"},
         false,
         "work/Keys",
         {}},
        {"a folder with one foreign file",
         "@\\work",
         "Keys",
         {"work/Keys/key1.ahk", "work/Keys/thesis.odt"},
         true,
         "",
         {"work/Keys/key1.ahk", "work/Keys/thesis.odt"}},
        {"generated names in a subfolder",
         "@\\work",
         "Keys",
         {"work/Keys/sub/key1.ahk"},
         true,
         "",
         {"work/Keys/sub/key1.ahk"}},
        {"a generated name of another case",
         "@\\work",
         "Keys",
         {"work/Keys/KEY1.AHK"},
         true,
         "",
         {"work/Keys/KEY1.AHK"}},
        {"a new folder is made", "@\\work\\new", "Keys", {}, false, "work/new/Keys", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts with no home/work folder, so no row sees another row's work files.
        fs::remove_all(home / "work");
        for (const char* file : c.before) {
            if (std::string(file).ends_with("/"))
                fs::create_directories(home / file);
            else
                Touch(home / file, "mine");
        }
        // With "@" and home at /h, "@\\work" becomes "/h\\work", and the text passed on is
        // "/h\\work\\Keys".
        const std::string line8 =
            c.line8.starts_with("@") ? home.string() + c.line8.substr(1) : c.line8;
        const WorkDirRemake r = RemakeOwnWorkDir(line8 + "\\" + c.name, c.name, set, user);
        EXPECT_EQ(r.error.has_value(), c.refused);
        if (r.error) {
            EXPECT_TRUE(r.error->starts_with("error, the work directory \"")) << *r.error;
            if (c.name.find_first_of("\n\t") == std::string::npos) {
                EXPECT_NE(r.error->find(c.name), std::string::npos) << *r.error;
            }
        } else {
            EXPECT_TRUE(r.problems.empty());
            // Both sides are normalised, so that redundant parts in either spelling do not fail
            // the comparison.
            EXPECT_EQ(r.path.lexically_normal(), (home / c.workDir).lexically_normal());
            EXPECT_EQ(Names(home / c.workDir), std::vector<std::string>{WorkDirMarkerName});
        }
        for (const char* file : c.kept)
            EXPECT_TRUE(fs::is_regular_file(home / file)) << file;
        for (const char* file : c.before) {
            if (c.refused) {
                EXPECT_TRUE(fs::exists(home / file)) << file;
            }
        }
    }
}

// Folders of the system are only asked about, never handed to the wipe (a failure here must
// not cost the machine its /usr).
TEST_F(Place, SystemFoldersAreRefused) {
    struct Case {
        const char* what;
        std::string text; // line 8 + "\\" + key-set name
        const char* name;
    };
    const Case cases[] = {
        {"empty line 8 names a folder at the top", "\\usr", "usr"},
        {"empty line 8, another one", "\\etc", "etc"},
        {"line 8 is \"/\"", "/\\bin", "bin"},
        {"line 8 is \"\\\"", "\\\\lib", "lib"},
        {"the top folder itself", "\\..", ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empty text before the separator would put the folder at the top of the filesystem.
        // Either the conversion fails with an "error, " message, or the path it gives must be
        // refused and named in the refusal. The check only asks and deletes nothing.
        TextPathResult dir = ExactTextPath(c.text, root);
        if (!dir.ok()) {
            EXPECT_TRUE(dir.error.starts_with("error, ")) << dir.error;
            continue;
        }
        std::optional<std::string> refusal = WorkDirRemovalRefusal(c.name, dir.path, folders);
        ASSERT_TRUE(refusal.has_value()) << dir.path;
        EXPECT_NE(refusal->find(dir.path.string()), std::string::npos) << *refusal;
    }
}

// As the rows show, the set "My Keys" owns "key" plus a number with no leading zero plus an
// extension of up to four characters, and also "My Keys.ahk" and restart.ahk. Letter case must
// match exactly.
TEST(GeneratedWorkFile, OnlyTheProgramsOwnNames) {
    struct Case {
        const char* what;
        const char* file;
        bool generated;
    };
    const Case cases[] = {
        {"a key script", "key1.ahk", true},
        {"a high key number", "key2000.bat", true},
        {"the start script", "My Keys.ahk", true},
        {"restart.ahk", "restart.ahk", true},
        {"an extension of four characters", "key3.abcd", true},
        {"an extension of five", "key3.abcde", false},
        {"no number", "key.ahk", false},
        {"a leading zero", "key01.ahk", false},
        {"letters after the number", "key1x.ahk", false},
        {"another case", "KEY1.ahk", false},
        {"no extension", "key1", false},
        {"another set's start script", "Other.ahk", false},
        {"the user's file", "notes.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsGeneratedWorkFile(c.file, "My Keys"), c.generated);
    }
}

TEST_F(Place, MissingParentsAreMade) {
    // Neither "new" nor "deeper" exists beforehand, so the remake must create every missing
    // parent.
    const fs::path work = root / "new" / "deeper" / "Keys";
    EXPECT_TRUE(RecreateWorkDir(work).empty());
    EXPECT_TRUE(fs::is_directory(work));
}

} // namespace
} // namespace tolvane
